#pragma once

#include "core/UninstallerState.h"

#include <optional>
#include <string>
#include <string_view>

namespace ombrix {

struct ProgramAndArguments {
    std::u16string program;
    std::u16string arguments; // trimmed
};

// A command line beginning with a double quote has the program up to the next double quote;
// otherwise the program runs to the first blank after the "." of the file name's extension
// (blanks inside folder names do not end it), or to the first blank when no extension shows.
ProgramAndArguments SplitProgramAndArguments(std::u16string_view commandLine);

// The program's arguments: the command line without the program path, trimmed. A command line
// that begins with exeName not followed by ".exe" gets ".exe" inserted after the name first.
std::u16string ReadArguments(std::u16string_view commandLine, std::u16string_view exeName);

// The switch a launcher adds when it starts its own program file elevated: that elevated
// process makes the working copy itself and never asks for elevation again. Like every switch it
// ends the definition-file path.
inline constexpr std::u16string_view kElevatedLaunchSwitch = u"/ELEVATEDLAUNCH";

// UninstallSettingsFile and the switch flags.
CommandLineSwitches ParseSwitches(std::u16string_view arguments);

// The arguments with the definition-file path replaced (kept in double quotes when it was
// quoted) and the switches after it unchanged; unchanged when they name no path.
std::u16string ReplaceSettingsFile(std::u16string_view arguments, std::u16string_view path);

// A definition-file path anchored to the folder it is relative to, the text itself kept as it is
// (a switch written into it still counts): a full path ("C:\\..." or "\\\\server\\...") stays,
// "\\x" gets the current folder's drive or share, "x" and "..\\x" the current folder, and "C:x"
// the current folder when it is on drive C. Nothing for "D:x" with the current folder on
// another drive (only the system knows that drive's current folder).
std::optional<std::u16string> AnchoredPath(std::u16string_view path,
                                           std::u16string_view currentFolder);

// The arguments without the elevated-launch switch, trimmed.
std::u16string WithoutElevatedLaunchSwitch(std::u16string_view arguments);

} // namespace ombrix
