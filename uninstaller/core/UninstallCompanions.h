#pragma once

#include "core/ProcessControl.h"
#include "core/UninstallerState.h"

#include <functional>
#include <string>
#include <vector>

namespace ombrix {

// The work of an uninstall that stands beside the removal engine: privilege checks and the
// logged-on user, conflicting processes, scheduled-task items, access control and user rights,
// backups, the after-restart mode, the remaining-files question, the completion window and the
// restart. The engine calls each at its place in its fixed order; the program entry composes
// the implementations.
class UninstallCompanions {
public:
    virtual ~UninstallCompanions() = default;

    // Before the question is shown; may end the program.
    virtual void CheckPlatformAndRights(UninstallerState& state) = 0;
    // "/PROCREG:": the after-restart processing. Ends the program.
    virtual void ProcessAfterRestart(UninstallerState& state) = 0;

    // Programs that hold files of the file list; state.closingProcesses while they close.
    virtual void CloseConflictingProcesses(UninstallerState& state) = 0;
    virtual void RunTaskItems(UninstallerState& state) = 0;
    virtual void ApplyAclLines(UninstallerState& state) = 0;
    virtual void ApplyRightsItems(UninstallerState& state) = 0;
    virtual void RestoreOverwrittenFiles(UninstallerState& state) = 0;
    virtual void HandleSystemFileBackups(UninstallerState& state) = 0;

    // An elevated uninstall acting for the logged-on standard user (medium-integrity mode).
    [[nodiscard]] virtual bool ActsForLoggedOnUser(const UninstallerState& state) = 0;
    // Runs the work while impersonating the logged-on user, reverting afterwards; only called
    // when ActsForLoggedOnUser.
    virtual void AsLoggedOnUser(UninstallerState& state, const std::function<void()>& work) = 0;
    // Starts the command line with the logged-on user's token.
    virtual void RunAsLoggedOnUser(UninstallerState& state, const std::u16string& commandLine,
                                   WaitMode wait) = 0;

    // The remaining-files question over the paths (blank ones stand for nothing); true: delete.
    [[nodiscard]] virtual bool
    AskRemoveRemainingFiles(UninstallerState& state, const std::vector<std::u16string>& paths) = 0;
    // The completion window of an interactive uninstall, shown modally; it ends the program.
    virtual void ShowCompletion(UninstallerState& state) = 0;
    // Restarts the computer when the system allows it; nothing happens otherwise.
    virtual void RestartComputer(UninstallerState& state) = 0;
};

} // namespace ombrix
