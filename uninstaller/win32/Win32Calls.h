#pragma once

// Small helpers the Windows layer's classes share to turn Win32 results into the core's.
#include "core/Result.h"
#include "win32/WideText.h"
#include "win32/WindowsHeaders.h"

#include <string>

namespace ombrix::win32 {

inline Status LastError() {
    return Status::Failure(GetLastError());
}

inline Status FromBool(BOOL ok) {
    return ok ? Status::Success() : LastError();
}

// The core's UTF-16 text as a wide C string, valid while the text lives.
inline const wchar_t* WidePtr(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

// Calls a "fill this buffer" function, growing the buffer when the text does not fit.
template <typename Fill> Result<std::u16string> ReadText(Fill fill, DWORD initial = MAX_PATH + 1) {
    std::wstring buffer(initial, L'\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD length = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return Result<std::u16string>::Failure(GetLastError());
        if (length < buffer.size()) {
            buffer.resize(length);
            return Utf16(buffer);
        }
        buffer.assign(length + 1, L'\0');
    }
    return Result<std::u16string>::Failure(ERROR_INSUFFICIENT_BUFFER);
}

} // namespace ombrix::win32
