#pragma once

#include "core/UninstallSteps.h"
#include "core/WindowsSystem.h"

namespace ombrix {

// The steps as far as they exist today: the start-up is complete, while the privilege checks,
// the patch order, the removal engine and the after-restart mode are still to be built. Until
// then an uninstall ends as a failed one (message 17 unless silent, exit code 2), so that no
// caller takes it for a success.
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
