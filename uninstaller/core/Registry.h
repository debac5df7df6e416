#pragma once

#include "core/Result.h"

#include <cstdint>
#include <string>
#include <variant>

namespace ombrix {

enum class RegistryRoot { LocalMachine, CurrentUser, ClassesRoot, Users };
// Default: as the 32-bit process sees it; View32 / View64: KEY_WOW64_32KEY / KEY_WOW64_64KEY.
enum class RegistryAccessView { Default, View32, View64 };

struct RegistryKey {
    RegistryRoot root = RegistryRoot::LocalMachine;
    std::u16string path; // below the root, without a leading "\"
    RegistryAccessView view = RegistryAccessView::Default;
};

enum class RegistryType : std::uint32_t { String = 1, ExpandString = 2, Dword = 4 };

struct RegistryValue {
    RegistryType type = RegistryType::String;
    std::variant<std::u16string, std::uint32_t> data;
    bool operator==(const RegistryValue&) const = default;
};

// Values of the registry. One area of WindowsSystem.
class Registry {
public:
    virtual ~Registry() = default;

    // RegCreateKeyExW (the key and its parents when missing) and RegSetValueExW; a text is
    // stored with its terminating zero.
    virtual Status SetValue(const RegistryKey& key, const std::u16string& name,
                            const RegistryValue& value) = 0;
    // RegOpenKeyExW and RegQueryValueExW; fails with 2 when the key or the value is missing.
    virtual Result<RegistryValue> QueryValue(const RegistryKey& key,
                                             const std::u16string& name) = 0;
    virtual Status DeleteValue(const RegistryKey& key, const std::u16string& name) = 0;

    // RegCreateKeyExW: the key and its missing parents; an existing key is success.
    virtual Status CreateKey(const RegistryKey& key) = 0;
    // RegSetValueExW on the key opened for writing, never created: fails with 2 when the key is
    // missing.
    virtual Status SetExistingValue(const RegistryKey& key, const std::u16string& name,
                                    const RegistryValue& value) = 0;
    // RegDeleteKeyExW of the leaf below the key opened for writing. Never recursive: a key with
    // subkeys stays (the call fails). An empty leaf is refused, as it would name the key itself.
    virtual Status DeleteKey(const RegistryKey& parent, const std::u16string& leaf) = 0;
};

} // namespace ombrix
