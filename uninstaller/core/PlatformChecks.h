#pragma once

#include "core/UninstallerState.h"
#include "core/WindowsSystem.h"

#include <string>

namespace ombrix {

inline constexpr char16_t k64BitRequiredText[] =
    u"Error: This program was installed under a 64-bit OS, but this uninstaller could not detect "
    u"running under a 64-bit OS, specifically under WOW64. This program cannot be uninstalled.";

// "A\A\u", as the console's user name can come, becomes "A\u".
std::u16string NormalisedAccountName(std::u16string_view name);

// Who runs the uninstall and who is logged on (Windows NT): the administrator and elevation
// tests, the process account and the console user with whether that user is an administrator.
void GatherIdentityFacts(WindowsSystem& os, UninstallerState& state);

// The checks before the question is shown, in their order: a 64-bit installation needs 64-bit
// Windows; administrator rights or an elevated process where the definition file asks; and an
// administrator acting for another, standard user either takes that user's identity for the
// per-user work or is refused. Refusals show their notice and end the program with code 2.
void CheckPlatformAndRights(WindowsSystem& os, UninstallerState& state);

} // namespace ombrix
