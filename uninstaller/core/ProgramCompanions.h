#pragma once

#include "core/EngineOnlyCompanions.h"

namespace ombrix {

// The companions the program composes with the removal engine: the privilege checks and the
// logged-on user, conflicting processes, task items, access-control lines and user rights, the
// backups and the after-restart mode, the remaining-files question, the completion window and
// the restart.
class ProgramCompanions : public EngineOnlyCompanions {
public:
    explicit ProgramCompanions(WindowsSystem& os) : EngineOnlyCompanions(os), os_(os) {}

    void CheckPlatformAndRights(UninstallerState& state) override;
    void CloseConflictingProcesses(UninstallerState& state) override;
    void ProcessAfterRestart(UninstallerState& state) override;
    void RestoreOverwrittenFiles(UninstallerState& state) override;
    void HandleSystemFileBackups(UninstallerState& state) override;
    void RunTaskItems(UninstallerState& state) override;
    void ApplyAclLines(UninstallerState& state) override;
    void ApplyRightsItems(UninstallerState& state) override;
    bool ActsForLoggedOnUser(const UninstallerState& state) override;
    void AsLoggedOnUser(UninstallerState& state, const std::function<void()>& work) override;
    void RunAsLoggedOnUser(UninstallerState& state, const std::u16string& commandLine,
                           WaitMode wait) override;
    bool AskRemoveRemainingFiles(UninstallerState& state,
                                 const std::vector<std::u16string>& paths) override;
    void ShowCompletion(UninstallerState& state) override;
    void RestartComputer(UninstallerState& state) override;

private:
    WindowsSystem& os_;
};

} // namespace ombrix
