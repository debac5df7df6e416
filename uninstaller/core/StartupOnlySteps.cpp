/*
 * Ends an uninstall at start-up: the platform check goes to the shared function, and both working
 * steps finish in ExitUninstaller without removing anything.
 */
#include "core/StartupOnlySteps.h"

#include "core/ExitUninstaller.h"
#include "core/PlatformChecks.h"
#include "core/UserMessages.h"

namespace ombrix {

void StartupOnlySteps::CheckPlatformAndRights(UninstallerState& state) {
    // The qualifier is needed: the plain name would find this method, which takes no such
    // arguments.
    ombrix::CheckPlatformAndRights(os_, state);
}

bool StartupOnlySteps::PatchOrderAllows(UninstallerState&) {
    return true;
}

void StartupOnlySteps::RunUninstall(UninstallerState& state, QuestionWindowControl*) {
    if (!state.switches.autoMode) {
        (void)ShowNotice(os_, state, PlainNotice(state.language.messages.Message(17)));
    }
    ExitUninstaller(os_, state, 2);
}

void StartupOnlySteps::RunAfterRestartProcessing(UninstallerState& state) {
    ExitUninstaller(os_, state, 0);
}

bool StartupOnlySteps::ProgramFileMustStay(const UninstallerState&) {
    return false;
}

} // namespace ombrix
