// ombrix-wait: the stand-in for a running program of the installed application. The case runner
// copies it to the program's path and starts it there. It keeps a top-level window (so it can be
// asked to close) and runs until it is closed or ended. Prints "running" once its window exists.
//
// Started with arguments (a case names its copy as the program that opens some kind of document,
// such as the browser), it only writes them, one a line in UTF-8, to its own path + ".args.txt"
// and ends: the case checks there what it was opened with.
#include "HelperIo.h"

#include <string>
#include <windows.h>

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool WriteArguments(int argc, wchar_t** argv) {
    wchar_t self[4096] = {};
    GetModuleFileNameW(nullptr, self, 4096);
    const std::wstring path = std::wstring(self) + L".args.txt";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::string text;
    for (int i = 1; i < argc; ++i)
        text += helper::ToUtf8(argv[i]) + "\n";
    DWORD written = 0;
    const bool ok =
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != FALSE;
    CloseHandle(file);
    return ok;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 1)
        return WriteArguments(argc, argv) ? 0 : 1;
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
