#pragma once

#include "core/EngineContext.h"

#include <string>

namespace ombrix {

// Starts a program as "open" does, unelevated: its folder as working folder; a console or DOS
// program hidden. With WaitForExit the windows keep responding until it ends.
void RunProgram(EngineContext& ctx, const std::u16string& commandLine, WaitMode wait);

// The command line that runs another uninstall of this kind ("OMBRIXUN" in it) through this
// very program, with its definition file and switches: never the copy it names.
std::u16string CommandLineForThisProgram(const std::u16string& commandLine,
                                         const std::u16string& runningProgram);

// The <RUNPROGRAMS> items in file order.
void RunListedPrograms(EngineContext& ctx);

} // namespace ombrix
