/*
 * Declares the Windows implementation of the Registry interface. It has no fields: a call opens
 * the key it needs and closes it before returning.
 */
#pragma once

#include "core/Registry.h"

namespace ombrix::win32 {

// Values of the real registry, in the view each key names.
class Win32Registry final : public Registry {
public:
    Status SetValue(const RegistryKey& key, const std::u16string& name,
                    const RegistryValue& value) override;
    Result<RegistryValue> QueryValue(const RegistryKey& key, const std::u16string& name) override;
    Status DeleteValue(const RegistryKey& key, const std::u16string& name) override;
    Status CreateKey(const RegistryKey& key) override;
    // Fails when the key is missing, where SetValue would create it.
    Status SetExistingValue(const RegistryKey& key, const std::u16string& name,
                            const RegistryValue& value) override;
    Status DeleteKey(const RegistryKey& parent, const std::u16string& leaf) override;
};

} // namespace ombrix::win32
