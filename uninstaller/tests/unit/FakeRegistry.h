#pragma once

#include "core/Registry.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace ombrix::test {

// An in-memory registry with the two views of 64-bit Windows (one view otherwise). Keys and
// value names compare ignoring case.
class FakeRegistry : public Registry {
public:
    bool wow64 = false; // two views; the default one is the 32-bit view
    // The user a thread impersonates: HKEY_CURRENT_USER is that user's hive while it is not
    // empty, else the process account's.
    std::function<std::u16string()> currentUser;

    // The value, if present.
    std::optional<RegistryValue> Value(const RegistryKey& key, const std::u16string& name) const;
    // The key is there: made, given a value, or holding a subkey.
    bool KeyExists(const RegistryKey& key) const;
    void FailWrites(std::uint32_t code) { failWrites_ = code; }
    std::string Dump() const;

    Status SetValue(const RegistryKey& key, const std::u16string& name,
                    const RegistryValue& value) override;
    Result<RegistryValue> QueryValue(const RegistryKey& key, const std::u16string& name) override;
    Status DeleteValue(const RegistryKey& key, const std::u16string& name) override;
    Status CreateKey(const RegistryKey& key) override;
    Status SetExistingValue(const RegistryKey& key, const std::u16string& name,
                            const RegistryValue& value) override;
    Status DeleteKey(const RegistryKey& parent, const std::u16string& leaf) override;

private:
    std::u16string KeyOf(const RegistryKey& key) const;
    bool HasSubkeys(const std::u16string& id) const;

    // key -> value name (upper case) -> value
    std::map<std::u16string, std::map<std::u16string, RegistryValue>> keys_;
    std::optional<std::uint32_t> failWrites_;
};

} // namespace ombrix::test
