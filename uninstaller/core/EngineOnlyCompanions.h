#pragma once

#include "core/UninstallCompanions.h"
#include "core/WindowsSystem.h"

namespace ombrix {

// The removal engine on its own: no privilege checks, no processes closed, no task items, no
// access-control lines or user rights, no backups restored, no after-restart work, nobody acted
// for; remaining files stay, no completion window, no restart. The engine's tests run over it,
// and the program composes the real companions in its place as they join.
class EngineOnlyCompanions : public UninstallCompanions {
public:
    explicit EngineOnlyCompanions(WindowsSystem& os) : os_(os) {}

    void CheckPlatformAndRights(UninstallerState&) override {}
    void ProcessAfterRestart(UninstallerState& state) override;
    void CloseConflictingProcesses(UninstallerState&) override {}
    void RunTaskItems(UninstallerState&) override {}
    void ApplyAclLines(UninstallerState&) override {}
    void ApplyRightsItems(UninstallerState&) override {}
    void RestoreOverwrittenFiles(UninstallerState&) override {}
    void HandleSystemFileBackups(UninstallerState&) override {}
    bool ActsForLoggedOnUser(const UninstallerState&) override { return false; }
    void AsLoggedOnUser(UninstallerState&, const std::function<void()>& work) override { work(); }
    void RunAsLoggedOnUser(UninstallerState&, const std::u16string&, WaitMode) override {}
    bool AskRemoveRemainingFiles(UninstallerState&, const std::vector<std::u16string>&) override {
        return false;
    }
    void ShowCompletion(UninstallerState&) override {}
    void RestartComputer(UninstallerState&) override {}

private:
    WindowsSystem& os_;
};

} // namespace ombrix
