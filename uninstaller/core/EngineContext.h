#pragma once

#include "core/CheckedRemoval.h"
#include "core/EngineProgress.h"
#include "core/Registry.h"
#include "core/RestartOperations.h"
#include "core/UninstallCompanions.h"
#include "core/UninstallerState.h"
#include "core/WindowsSystem.h"

#include <string>

namespace ombrix {

// What every step of the removal engine works with.
struct EngineContext {
    EngineContext(WindowsSystem& boundary, UninstallerState& uninstall,
                  UninstallCompanions& others, EngineProgress& counts, CheckedRemoval& remover)
        : os(boundary), state(uninstall), companions(others), progress(counts), removal(remover) {}

    WindowsSystem& os;
    UninstallerState& state;
    UninstallCompanions& companions;
    EngineProgress& progress;
    CheckedRemoval& removal;
    bool interactive = false;

    // 64BITMODE: 1 puts the instructions into the 64-bit view; 1 and 2 put the uninstall entry
    // there.
    RegistryAccessView defaultView = RegistryAccessView::View32;
    RegistryAccessView entryView = RegistryAccessView::View32;

    // Folders in normalised form (PathRules.h); empty when unknown.
    std::u16string actualCurDir;
    std::u16string windows;
    std::u16string system;
    std::u16string wow64System;
    std::u16string fonts;
    std::u16string programFiles;
    std::u16string mirror; // the program folder's virtual-store copy: base + "\" + name

    [[nodiscard]] bool is64BitMode() const {
        return state.model.program.bitMode == 1 || state.model.program.bitMode == 2;
    }

    // ScheduleAtRestart for a deletion; the result is not examined.
    void ScheduleDeleteAtRestart(const std::u16string& path) {
        ScheduleAtRestart(os, state, path);
    }
};

} // namespace ombrix
