// ombrix-component.dll: stands in for a system component that the uninstaller unregisters and
// registers. Its DllRegisterServer and DllUnregisterServer append "register TAG" or
// "unregister TAG" to C:\ombrix-components.log, TAG being the text the case runner wrote into
// the copy it placed: a case reads which version of a file was registered, and in which order.
#include <string>
#include <windows.h>

extern "C" {
// The runner overwrites this text in each copy it places (at most 63 bytes, then NULs).
// Volatile, so the compiler keeps the bytes where the runner finds them.
__attribute__((used)) volatile char ombrixComponentTag[64] = "@@OMBRIX-COMPONENT-TAG@@";
}

namespace {

HRESULT Log(const char* what) {
    std::string line = what;
    line += ' ';
    for (volatile const char* c = ombrixComponentTag; *c != '\0'; ++c)
        line += *c;
    line += "\r\n";
    HANDLE file = CreateFileW(L"C:\\ombrix-components.log", FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return HRESULT_FROM_WIN32(GetLastError());
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
    return ok ? S_OK : E_FAIL;
}

} // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllRegisterServer() {
    return Log("register");
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllUnregisterServer() {
    return Log("unregister");
}
