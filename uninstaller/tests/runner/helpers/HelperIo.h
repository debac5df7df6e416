#pragma once

// Small output helpers shared by the case runner's Windows helper programs. They write UTF-8
// straight to the standard handles: msvcrt's wprintf mangles anything outside ASCII.
#include <string>
#include <string_view>
#include <windows.h>

namespace helper {

inline std::string ToUtf8(std::wstring_view text) {
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

// Backslash, line breaks and tabs escaped, so one value always stays on one output line.
inline std::wstring Escape(std::wstring_view text) {
    std::wstring out;
    for (wchar_t c : text) {
        switch (c) {
        case L'\\':
            out += L"\\\\";
            break;
        case L'\n':
            out += L"\\n";
            break;
        case L'\r':
            out += L"\\r";
            break;
        case L'\t':
            out += L"\\t";
            break;
        default:
            out += c;
        }
    }
    return out;
}

inline void Write(DWORD which, std::wstring_view text) {
    const std::string bytes = ToUtf8(text);
    DWORD written = 0;
    WriteFile(GetStdHandle(which), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
              nullptr);
}

inline void Out(std::wstring_view line) {
    Write(STD_OUTPUT_HANDLE, std::wstring(line) + L"\n");
}

inline void Err(std::wstring_view line) {
    Write(STD_ERROR_HANDLE, std::wstring(line) + L"\n");
}

// "key<TAB>escaped value"
inline void OutField(std::wstring_view key, std::wstring_view value) {
    Out(std::wstring(key) + L"\t" + Escape(value));
}

} // namespace helper
