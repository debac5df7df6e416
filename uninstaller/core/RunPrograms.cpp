/*
 * Starts the programs an uninstall lists, in their stored order. RunListedPrograms points entries
 * for another uninstall at the running program, then hands each command line to the companions,
 * when they act for the logged-on user, or to RunProgram. Start results are dropped, so a program
 * that fails to start does not stop the rest.
 */
#include "core/RunPrograms.h"

#include "core/CommandLine.h"
#include "core/PathRules.h"
#include "core/Text.h"
#include "core/WellKnownFolders.h"

namespace ombrix {

void RunProgram(EngineContext& ctx, const std::u16string& commandLine, WaitMode wait) {
    const ProgramAndArguments split = SplitProgramAndArguments(commandLine);
    if (split.program.empty()) {
        return;
    }
    ProcessLaunch launch;
    launch.program = split.program;
    launch.arguments = split.arguments;
    launch.workingFolder = std::u16string(ParentOf(split.program));
    launch.verb = LaunchVerb::Open;
    launch.wait = wait;
    const std::u16string upper = ToUpper(split.program);
    for (auto extension : {u".EXE", u".COM", u".BAT", u".PIF"}) {
        // The extension may stand anywhere in the path; the first one found triggers a single look
        // at the real file type.
        if (upper.find(extension) == std::u16string::npos) {
            continue;
        }
        const ExecutableKind kind = ctx.os.processes.ExecutableType(split.program);
        if (kind == ExecutableKind::Console || kind == ExecutableKind::Dos) {
            launch.window = WindowMode::Hidden;
        }
        break;
    }
    (void)ctx.os.processes.StartProcess(launch);
}

std::u16string CommandLineForThisProgram(const std::u16string& commandLine,
                                         const std::u16string& runningProgram) {
    // For "C:\A\OMBRIXUN.EXE" /x in quotes, the rest begins after .EXE with the closing quote,
    // which is dropped to leave the arguments. Without .EXE no arguments are carried over.
    const std::size_t exe = ToUpper(commandLine).find(u".EXE");
    std::u16string rest =
        exe == std::u16string::npos ? std::u16string() : commandLine.substr(exe + 4);
    if (!rest.empty() && rest.front() == u'"') {
        rest.erase(0, 1); // the closing quote of a quoted program path
    }
    // The program path is quoted: the temporary folder may hold blanks.
    return u"\"" + runningProgram + u"\"" + rest + u" /PP /RUNFROMUN";
}

void RunListedPrograms(EngineContext& ctx) {
    for (const auto& item : ctx.state.model.runPrograms) {
        std::u16string commandLine = item.commandLine;
        if (ContainsNoCase(commandLine, u"OMBRIXUN")) {
            commandLine =
                CommandLineForThisProgram(commandLine, RunningProgramPath(ctx.state.folders));
        }
        const WaitMode wait = item.wait ? WaitMode::WaitForExit : WaitMode::NoWait;
        // Noted before the start, so it is set even when the start fails.
        if (!item.wait) {
            ctx.state.removal.noWaitRan = true;
        }
        if (item.runAsLoggedOnUser && ctx.companions.ActsForLoggedOnUser(ctx.state)) {
            ctx.companions.RunAsLoggedOnUser(ctx.state, commandLine, wait);
            continue;
        }
        RunProgram(ctx, commandLine, wait);
    }
}

} // namespace ombrix
