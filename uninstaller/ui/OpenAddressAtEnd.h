#pragma once

#include "core/Result.h"
#include "core/UninstallerState.h"
#include "core/WindowsSystem.h"

#include <string>
#include <string_view>

namespace ombrix {

// The page written to find the default browser: TempFolder + "\" + this.
inline constexpr char16_t kBrowserProbePage[] = u"ombrixiurpa.html";

// Online: the internet state names a connection (modem, LAN or proxy) and is not in offline mode;
// when it names none, the network state decides (LAN, or either kind of wide-area link).
[[nodiscard]] bool ComputerIsOnline(WindowsSystem& os);

// The address as one argument of a program's command line: in double quotes, with any quote in
// it percent-encoded and backslashes before the closing quote doubled, so that no part of the
// address can become an argument of its own.
std::u16string AddressArgument(std::u16string_view address);

// The address from "OPENURLUNINSTALL:", when one remains and the computer is online: in the
// default browser (the program that opens an .html page), else through the shell. Does not
// wait.
void OpenAddressAtEnd(WindowsSystem& os, const UninstallerState& state);

} // namespace ombrix
