#include "win32/Win32Fonts.h"

#include "win32/Win32Calls.h"

namespace ombrix::win32 {

bool Win32Fonts::FontResourceLoaded(const std::u16string& path) {
    // gdi32's GetFontResourceInfoW has no import library entry: asked for by name. Type 1
    // (the font's description) answers only for a loaded font file.
    using ResourceInfo = BOOL(WINAPI*)(LPCWSTR, LPDWORD, LPVOID, DWORD);
    HMODULE gdi = GetModuleHandleW(L"gdi32.dll");
    auto info = reinterpret_cast<ResourceInfo>(reinterpret_cast<void*>(
        gdi != nullptr ? GetProcAddress(gdi, "GetFontResourceInfoW") : nullptr));
    if (info == nullptr)
        return false;
    wchar_t description[LF_FULLFACESIZE * 4] = {};
    DWORD size = sizeof(description);
    return info(WidePtr(path), &size, description, 1) != FALSE && size > 0;
}

Status Win32Fonts::RemoveFontResource(const std::u16string& path) {
    return FromBool(RemoveFontResourceW(WidePtr(path)));
}

} // namespace ombrix::win32
