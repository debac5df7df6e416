/*
 * Hands the uninstall's steps on to the companions and the removal engine, with the shared state
 * carrying results between them. Only the patch-order step decides something here.
 */
#include "core/EngineSteps.h"

#include "core/PatchOrder.h"
#include "core/RemovalEngine.h"
#include "core/UserMessages.h"

namespace ombrix {

void EngineSteps::CheckPlatformAndRights(UninstallerState& state) {
    companions_.CheckPlatformAndRights(state);
}

bool EngineSteps::PatchOrderAllows(UninstallerState& state) {
    const PatchOrderAnswer answer =
        CanRemovePatchNow(os_, state, state.model.misc.addedAutorunUninstallTo);
    // A refusal is shown to the user here, so the caller only has to act on false.
    if (!answer.allowed) {
        (void)ShowNotice(os_, state, PlainNotice(PatchRefusalText(state, answer)));
    }
    return answer.allowed;
}

void EngineSteps::RunUninstall(UninstallerState& state, QuestionWindowControl* window) {
    // The engine lives only for this call; what later steps need must be in the state.
    RemovalEngine(os_, state, companions_).RunUninstall(window);
}

void EngineSteps::RunAfterRestartProcessing(UninstallerState& state) {
    companions_.ProcessAfterRestart(state);
}

bool EngineSteps::ProgramFileMustStay(const UninstallerState& state) {
    return state.keepProgramFile;
}

} // namespace ombrix
