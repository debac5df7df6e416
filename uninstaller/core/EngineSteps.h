#pragma once

#include "core/UninstallCompanions.h"
#include "core/UninstallSteps.h"
#include "core/WindowsSystem.h"

namespace ombrix {

// The uninstall's steps after start-up: the companions' checks and after-restart mode, the
// patch order, and the removal engine.
class EngineSteps : public UninstallSteps {
public:
    EngineSteps(WindowsSystem& os, UninstallCompanions& companions)
        : os_(os), companions_(companions) {}

    void CheckPlatformAndRights(UninstallerState& state) override;
    bool PatchOrderAllows(UninstallerState& state) override;
    void RunUninstall(UninstallerState& state, QuestionWindowControl* window) override;
    void RunAfterRestartProcessing(UninstallerState& state) override;
    bool ProgramFileMustStay(const UninstallerState& state) override;

private:
    WindowsSystem& os_;
    UninstallCompanions& companions_;
};

} // namespace ombrix
