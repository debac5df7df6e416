#pragma once

#include "core/UninstallerState.h"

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

// UninstallSettingsFile and the switch flags.
CommandLineSwitches ParseSwitches(std::u16string_view arguments);

} // namespace ombrix
