#pragma once

#include "core/UninstallSteps.h"
#include "core/WindowsSystem.h"

namespace ombrix {

// The uninstall steps of a program that is start-up and its privilege checks alone: every
// patch order allowed, no after-restart work, and an uninstall that ends as a failed one
// (message 17 unless silent, exit code 2), so that no caller takes it for a success. The
// start-up tests run over it.
class StartupOnlySteps : public UninstallSteps {
public:
    explicit StartupOnlySteps(WindowsSystem& os) : os_(os) {}

    void CheckPlatformAndRights(UninstallerState& state) override;
    bool PatchOrderAllows(UninstallerState& state) override;
    void RunUninstall(UninstallerState& state, QuestionWindowControl* window) override;
    void RunAfterRestartProcessing(UninstallerState& state) override;
    bool ProgramFileMustStay(const UninstallerState& state) override;

private:
    WindowsSystem& os_;
};

} // namespace ombrix
