#pragma once

#include "core/QuestionWindowEvents.h"
#include "core/UninstallerState.h"

namespace ombrix {

// The work that follows start-up: privilege checks, patch order, the removal engine and the
// after-restart mode. StartUninstaller calls these at the points where that work begins;
// each may end the process through ExitUninstaller.
class UninstallSteps {
public:
    virtual ~UninstallSteps() = default;

    // Platform and privilege checks before the question is shown; may end the program.
    virtual void CheckPlatformAndRights(UninstallerState& state) = 0;
    // Patch order (ADDEDAUTORUNUNINSTALLTO: is not blank). When it refuses, it has shown its
    // message already and returns false.
    [[nodiscard]] virtual bool PatchOrderAllows(UninstallerState& state) = 0;
    // The uninstall itself. window is null in silent mode. Ends the process.
    virtual void RunUninstall(UninstallerState& state, QuestionWindowControl* window) = 0;
    // "/PROCREG:" after-restart processing. Ends the process.
    virtual void RunAfterRestartProcessing(UninstallerState& state) = 0;
    // The running program file has to stay (it is not scheduled for deletion at restart).
    [[nodiscard]] virtual bool ProgramFileMustStay(const UninstallerState& state) = 0;
};

} // namespace ombrix
