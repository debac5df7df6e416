#include "core/RestartOperations.h"

#include "core/Text.h"

namespace ombrix {

namespace {

constexpr std::uint32_t kPlatformWindowsNt = 2;

std::u16string ShortOrLong(WindowsSystem& os, const std::u16string& path) {
    auto shortPath = os.files.ShortPathName(path);
    return shortPath.ok() && !shortPath.value().empty() ? shortPath.value() : path;
}

} // namespace

bool IsAccessError(const Status& status) {
    switch (status.error()) {
    case 5:  // access denied
    case 12: // invalid access
    case 19: // write protected
    case 29: // write fault
    case 32: // sharing violation: another program holds the file open
    case 33: // lock violation
    case 65: // network access denied
        return true;
    default:
        return false;
    }
}

void RaiseRebootState(UninstallerState& state, int level) {
    if (state.rebootState < level) {
        state.rebootState = level;
    }
}

void ScheduleAtRestart(WindowsSystem& os, const UninstallerState& state,
                       const std::u16string& path, const std::u16string& target) {
    const WindowsVersion& version = state.platform.version;
    if (version.platformId != kPlatformWindowsNt) {
        return;
    }
    const std::u16string source = ShortOrLong(os, path);
    if (target.empty()) {
        (void)os.files.ScheduleDeleteAtRestart(source);
        return;
    }
    std::u16string destination = target;
    const std::u16string& system = state.folders.system;
    if (state.platform.is64BitWindows && !state.redirectionOff && !system.empty() &&
        !state.folders.wow64System.empty()) {
        // The operation runs at restart without redirection: name the 32-bit system folder the
        // way the 64-bit system sees it.
        const std::size_t at = ToUpper(destination).find(ToUpper(system));
        if (at != std::u16string::npos) {
            destination.replace(at, system.size(), state.folders.wow64System);
        }
    }
    if (version.major == 5 && version.minor == 0) {
        destination = ShortOrLong(os, destination); // Windows 2000 wants both short
    }
    (void)os.files.ScheduleReplaceAtRestart(source, destination);
}

} // namespace ombrix
