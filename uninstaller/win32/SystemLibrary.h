#pragma once

#include "win32/WindowsHeaders.h"

namespace ombrix::win32 {

// A function of a library outside the system's known set, loaded by its full path in the system
// folder: the program runs from the temporary folder, where a planted library of the same name
// must never be picked up. Null when the library or the function is missing.
FARPROC SystemLibraryFunction(const wchar_t* library, const char* function);

template <typename Function>
Function SystemFunction(const wchar_t* library, const char* function) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(SystemLibraryFunction(library, function)));
}

} // namespace ombrix::win32
