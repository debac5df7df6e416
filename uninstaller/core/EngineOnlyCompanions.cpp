/*
 * Ends the process with code 0 in place of after-restart work.
 */
#include "core/EngineOnlyCompanions.h"

#include "core/ExitUninstaller.h"

namespace ombrix {

void EngineOnlyCompanions::ProcessAfterRestart(UninstallerState& state) {
    ExitUninstaller(os_, state, 0);
}

} // namespace ombrix
