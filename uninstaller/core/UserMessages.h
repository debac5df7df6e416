#pragma once

#include "core/UninstallerState.h"
#include "core/WindowsSystem.h"
#include "ui/FontSelection.h"
#include "ui/Notice.h"

#include <string>
#include <string_view>
#include <vector>

namespace ombrix {

inline constexpr char16_t kHelpTitle[] = u"Uninstaller Command-Line Help";

FontContext FontContextOf(const UninstallerState& state);

// Shows a notice (Notice2) in the current language; returns its result.
int ShowNotice(WindowsSystem& os, const UninstallerState& state, const NoticeRequest& request);

// The translation table as lines (decoded from RCDATA 20); nothing when it cannot be read.
std::optional<std::vector<std::u16string>> ReadTranslationTable(WindowsSystem& os);

// Chooses and loads the language (empty or "AUTO": the system's). Its errors are shown in the
// run-time's message box (title "Error", critical icon) and end the program with code 0.
void LoadLanguageOrExit(WindowsSystem& os, UninstallerState& state, std::u16string_view name);

// The help text with the product's address and the application's NAME.
std::u16string CommandLineHelpText(std::u16string_view name);
// The help box, then the end of the program (code 0).
[[noreturn]] void ShowCommandLineHelp(WindowsSystem& os, UninstallerState& state);

} // namespace ombrix
