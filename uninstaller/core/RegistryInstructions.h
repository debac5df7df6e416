#pragma once

#include "core/EngineContext.h"

#include <string>
#include <string_view>

namespace ombrix {

struct RegistryKeyPath {
    RegistryRoot root = RegistryRoot::LocalMachine;
    std::u16string path;
};

// The root named in a key text (HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT,
// HKEY_USERS, tested in that order) and the path after it; a key naming none lies under
// HKEY_LOCAL_MACHINE with its whole text as path.
RegistryKeyPath ParseRegistryKey(std::u16string_view key);

// Creates keys, sets values, deletes values, in file order (skipped with "/NR").
void ApplyRegistryInstructions(EngineContext& ctx);
// Deletes keys from the last instruction to the first; the system's uninstall entry also with
// "/NR".
void DeleteRegistryKeys(EngineContext& ctx);

// A value's text: a string as it stands, a DWORD in decimal.
std::u16string RegistryValueText(const RegistryValue& value);

// The SharedDLLs reference count of a library: true when the count says the file goes (the
// value is gone then); false when other programs still use it (the count is one less).
[[nodiscard]] bool ReleaseSharedLibrary(EngineContext& ctx, const std::u16string& path,
                                        RegistryAccessView view);

} // namespace ombrix
