// ombrix-lock PATH: holds the file open without delete sharing (as a program that uses it would)
// until the process is ended. Prints "locked" once the file is held.
#include "HelperIo.h"

#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        helper::Err(L"usage: ombrix-lock PATH");
        return 2;
    }
    HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        helper::Out(L"error\t" + std::to_wstring(GetLastError()));
        return 1;
    }
    helper::Out(L"locked");
    Sleep(INFINITE);
    CloseHandle(file);
    return 0;
}
