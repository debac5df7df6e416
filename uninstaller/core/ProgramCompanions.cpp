/*
 * Connects the removal engine to the parts of the program that do the surrounding work, by passing
 * each call on with the system interface and the shared state. Results travel mainly through
 * UninstallerState, so the order in which the engine calls these methods matters: the identity
 * settled by CheckPlatformAndRights is what the logged-on user methods later depend on.
 */
#include "core/ProgramCompanions.h"

#include "core/AfterRestart.h"
#include "core/Backups.h"
#include "core/CommandLine.h"
#include "core/ConflictingProcesses.h"
#include "core/LoggedOnUser.h"
#include "core/PathRules.h"
#include "core/PlatformChecks.h"
#include "core/RestartComputer.h"
#include "core/SecurityItems.h"
#include "core/TaskItems.h"
#include "ui/UninstallComplete.h"
#include "ui/UninstallRemainingFiles.h"

namespace ombrix {

void ProgramCompanions::CheckPlatformAndRights(UninstallerState& state) {
    // The namespace is needed here and below: without it the name finds the member itself, which
    // doesn't take os_, and the call would not compile.
    ombrix::CheckPlatformAndRights(os_, state);
}

void ProgramCompanions::CloseConflictingProcesses(UninstallerState& state) {
    (void)ombrix::CloseConflictingProcesses(os_, state, state.removal.noWaitRan);
}

void ProgramCompanions::ProcessAfterRestart(UninstallerState& state) {
    ombrix::ProcessAfterRestart(os_, state);
}

void ProgramCompanions::RestoreOverwrittenFiles(UninstallerState& state) {
    ombrix::RestoreOverwrittenFiles(os_, state);
}

void ProgramCompanions::HandleSystemFileBackups(UninstallerState& state) {
    ombrix::HandleSystemFileBackups(os_, state);
}

void ProgramCompanions::RunTaskItems(UninstallerState& state) {
    CarryOutTaskItems(os_, state);
}

void ProgramCompanions::ApplyAclLines(UninstallerState& state) {
    ombrix::ApplyAclLines(os_, state);
}

void ProgramCompanions::ApplyRightsItems(UninstallerState& state) {
    ombrix::ApplyRightsItems(os_, state);
}

// CheckPlatformAndRights settles this flag, so ask only after it has run.
bool ProgramCompanions::ActsForLoggedOnUser(const UninstallerState& state) {
    return state.identity.actingForLoggedOnUser;
}

void ProgramCompanions::AsLoggedOnUser(UninstallerState& state,
                                       const std::function<void()>& work) {
    // The object needs its name. An unnamed temporary would be destroyed at the semicolon, before
    // work() runs. As a local it lasts until work() returns or throws.
    const ImpersonationScope impersonation(os_, state);
    work();
}

void ProgramCompanions::RunAsLoggedOnUser(UninstallerState& state,
                                          const std::u16string& commandLine, WaitMode wait) {
    const ProgramAndArguments split = SplitProgramAndArguments(commandLine);
    ProcessLaunch launch;
    launch.program = split.program;
    launch.arguments = split.arguments;
    // For "C:\App\t.exe" the program starts in "C:\App"; a program without a folder gives an empty
    // working folder. Verb and window keep their defaults, and the result is dropped, so the
    // caller doesn't learn of a failed start.
    launch.workingFolder = std::u16string(ParentOf(split.program));
    launch.wait = wait;
    (void)ombrix::RunAsLoggedOnUser(os_, state, launch);
}

bool ProgramCompanions::AskRemoveRemainingFiles(UninstallerState& state,
                                                const std::vector<std::u16string>& paths) {
    return ombrix::AskRemoveRemainingFiles(os_, state, paths);
}

void ProgramCompanions::ShowCompletion(UninstallerState& state) {
    // The window receives rebootState as it is at this moment, so whatever may call for a restart
    // has to be recorded before.
    UninstallComplete(os_, state, state.rebootState).Show();
}

void ProgramCompanions::RestartComputer(UninstallerState& state) {
    ombrix::RestartComputer(os_, state);
}

} // namespace ombrix
