// OmbrixUninstall: the program entry. Everything else happens in the core (StartUninstaller),
// which reaches Windows through the Win32 classes bundled here.
#include "core/StartUninstaller.h"
#include "win32/OwnerWindow.h"
#include "win32/Win32Dialogs.h"
#include "win32/Win32FileSystem.h"
#include "win32/Win32Fonts.h"
#include "win32/Win32ProcessControl.h"
#include "win32/Win32Registry.h"
#include "win32/Win32RestartManager.h"
#include "win32/Win32SystemInfo.h"
#include "win32/Win32TaskScheduler.h"
#include "win32/Win32UserContext.h"
#include "win32/WindowsHeaders.h"
#include "win32/WorkerFileSystem.h"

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
    using namespace ombrix::win32;
    OwnerWindow owner;
    Win32SystemInfo system;
    // The engine's file calls run on a worker thread of their own, so that this thread keeps
    // the windows painting, moving and answering while one of them takes long.
    Win32FileSystem filesOnWorker;
    WorkerFileSystem files(filesOnWorker);
    Win32ProcessControl processes(instance, owner);
    Win32Dialogs dialogs(instance, owner);
    Win32TaskScheduler tasks;
    Win32UserContext users(files);
    Win32Registry registry;
    Win32Fonts fonts;
    Win32RestartManager restartManager;
    ombrix::WindowsSystem windows{system, files,    processes, dialogs,       tasks,
                                  users,  registry, fonts,     restartManager};
    const int code = ombrix::StartUninstaller(windows);
    if (SUCCEEDED(com))
        CoUninitialize();
    return code;
}
