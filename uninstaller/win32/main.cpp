// OmbrixUninstall: the program entry. Everything else happens in the core (StartUninstaller),
// which reaches Windows through Win32System.
#include "core/StartUninstaller.h"
#include "win32/Win32System.h"
#include "win32/WindowsHeaders.h"

#include <objbase.h>

namespace {

// The program is copied to and started from the temporary folder; libraries loaded later (by
// the system on our behalf too) must come from the system folder, never from beside the program.
// Asked for by name: Windows 7 without its loader update lacks the call.
void RestrictLibrarySearchToSystemFolder() {
    using SetDirectories = BOOL(WINAPI*)(DWORD);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    auto set = reinterpret_cast<SetDirectories>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (set != nullptr)
        set(LOAD_LIBRARY_SEARCH_SYSTEM32);
    else
        SetDllDirectoryW(L""); // at least not the current folder
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    RestrictLibrarySearchToSystemFolder();
    // The shell's folders and the picture decoder want COM on this (the window) thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ombrix::win32::Win32System windows(instance);
    const int code = ombrix::StartUninstaller(windows);
    if (SUCCEEDED(com))
        CoUninitialize();
    return code;
}
