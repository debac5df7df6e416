#include "core/ProgramCompanions.h"

#include "core/RestartComputer.h"
#include "ui/UninstallComplete.h"
#include "ui/UninstallRemainingFiles.h"

namespace ombrix {

bool ProgramCompanions::AskRemoveRemainingFiles(UninstallerState& state,
                                                const std::vector<std::u16string>& paths) {
    return ombrix::AskRemoveRemainingFiles(os_, state, paths);
}

void ProgramCompanions::ShowCompletion(UninstallerState& state) {
    UninstallComplete(os_, state, state.rebootState).Show();
}

void ProgramCompanions::RestartComputer(UninstallerState& state) {
    ombrix::RestartComputer(os_, state);
}

} // namespace ombrix
