/*
 * Registers or unregisters one component in the way its bitness asks for. A process cannot load a
 * library of the other bitness, so a 64-bit component goes through a separate regsvr32.exe. The
 * redirection scope lasts until the function returns, whichever way it does.
 */
#include "core/ComponentRegistration.h"

#include "core/FileRedirection.h"

namespace ombrix {

bool RegisterComponent(WindowsSystem& os, UninstallerState& state, const std::u16string& path,
                       ComponentBits bits, ComponentAction action) {
    const RedirectionScope redirection(
        os, state, bits == ComponentBits::Bits64 ? Redirection::Off : Redirection::On);
    if (bits == ComponentBits::Bits32) {
        const char* entry =
            action == ComponentAction::Register ? "DllRegisterServer" : "DllUnregisterServer";
        return os.processes.CallLibraryEntry(path, entry, kRegistrationTimeoutMs).ok();
    }
    const std::u16string regsvr32 = state.folders.system + u"\\regsvr32.exe";
    // Checked under the scope above, so with redirection off the test looks at the same file that
    // is started below.
    if (!FileExists(os.files, regsvr32)) {
        return false;
    }
    ProcessLaunch launch;
    launch.program = regsvr32;
    launch.arguments =
        std::u16string(action == ComponentAction::Register ? u"/s \"" : u"/u /s \"") + path +
        u"\"";
    launch.workingFolder = state.folders.system;
    launch.wait = WaitMode::WaitForExit;
    launch.window = WindowMode::Hidden;
    auto outcome = os.processes.StartProcess(launch);
    return outcome.ok() && outcome.value().exitCode == 0u;
}

} // namespace ombrix
