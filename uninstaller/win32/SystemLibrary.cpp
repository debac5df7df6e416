#include "win32/SystemLibrary.h"

#include <string>

namespace ombrix::win32 {

FARPROC SystemLibraryFunction(const wchar_t* library, const char* function) {
    HMODULE module = GetModuleHandleW(library);
    if (module == nullptr) {
        wchar_t folder[MAX_PATH];
        const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
        if (length == 0 || length >= MAX_PATH)
            return nullptr;
        const std::wstring path = std::wstring(folder, length) + L"\\" + library;
        // Stays loaded for the rest of the run, like an imported library.
        module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    return module != nullptr ? GetProcAddress(module, function) : nullptr;
}

} // namespace ombrix::win32
