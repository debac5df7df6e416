#pragma once

#include "core/CheckedRemoval.h"
#include "core/QuestionWindowEvents.h"
#include "core/UninstallCompanions.h"
#include "core/UninstallerState.h"
#include "core/WindowsSystem.h"

namespace ombrix {

inline constexpr char16_t kRedirectionNotice[] =
    u"64-Bit file redirection could not be disabled. The program will continue to uninstall, but "
    u"it may not uninstall correctly!";

// The number of steps the engine reports progress over.
inline constexpr std::uint32_t kEngineSteps = 13;

// The folders no pattern deletion may reach into: the Windows and system folders and the
// program-files folder itself.
ProtectedFolders ProtectedFoldersOf(const WellKnownFolders& folders);

// RunUninstall: the whole uninstall in its fixed order. Every step tolerates failures and goes
// on; what cannot be removed now is removed at the next restart. Ends the program: through the
// completion window when interactive, at once (or with a restart) when silent, with exit code 2
// when the uninstall failed.
class RemovalEngine {
public:
    RemovalEngine(WindowsSystem& os, UninstallerState& state, UninstallCompanions& companions)
        : os_(os), state_(state), companions_(companions) {}

    // window: the question window the uninstall runs in; null in silent mode.
    [[noreturn]] void RunUninstall(QuestionWindowControl* window);

private:
    [[noreturn]] void EngineFailure(bool interactive);

    WindowsSystem& os_;
    UninstallerState& state_;
    UninstallCompanions& companions_;
};

} // namespace ombrix
