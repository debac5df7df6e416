/*
 * Switches the calling thread's WOW64 file-system redirection off and back on. Off keeps the
 * system's cookie in cookie_ and On hands it back, so an On belongs after an Off on the same
 * thread.
 */
#include "win32/ThreadRedirection.h"

#include "win32/Win32Calls.h"

namespace ombrix::win32 {

Status ThreadRedirection::Set(Redirection redirection) {
    // Asked for by name: 32-bit Windows has neither call.
    using Disable = BOOL(WINAPI*)(PVOID*);
    using Revert = BOOL(WINAPI*)(PVOID);
    // kernel32.dll is loaded in every Win32 process; this handle adds no reference to release.
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (redirection == Redirection::Off) {
        auto disable = reinterpret_cast<Disable>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "Wow64DisableWow64FsRedirection")));
        if (disable == nullptr)
            return Status::Failure(ERROR_CALL_NOT_IMPLEMENTED);
        return FromBool(disable(&cookie_));
    }
    auto revert = reinterpret_cast<Revert>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "Wow64RevertWow64FsRedirection")));
    if (revert == nullptr)
        return Status::Failure(ERROR_CALL_NOT_IMPLEMENTED);
    return FromBool(revert(cookie_));
}

} // namespace ombrix::win32
