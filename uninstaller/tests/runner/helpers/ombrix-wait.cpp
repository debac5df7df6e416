// ombrix-wait: the stand-in for a running program of the installed application. The case runner
// copies it to the program's path and starts it there. It keeps a top-level window (so it can be
// asked to close) and runs until it is closed or ended. Prints "running" once its window exists.
#include "HelperIo.h"

#include <windows.h>

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int wmain() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"OmbrixCaseRunningProgram";
    RegisterClassW(&windowClass);
    wchar_t path[4096] = {};
    GetModuleFileNameW(nullptr, path, 4096);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, path, WS_OVERLAPPEDWINDOW, 0, 0,
                                  200, 100, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr)
        return 1;
    helper::Out(L"running");
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
