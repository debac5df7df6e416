/*
 * Asks gdi32 about font files and adds or removes them as font resources. Both queries go through
 * Description, so a font counts as loaded exactly when its description can be read.
 */
#include "win32/Win32Fonts.h"

#include "win32/Win32Calls.h"

namespace ombrix::win32 {

namespace {

// gdi32's GetFontResourceInfoW has no import library entry: asked for by name. Type 1 (the
// font's description) answers only for a loaded font file.
Result<std::u16string> Description(const std::u16string& path) {
    using ResourceInfo = BOOL(WINAPI*)(LPCWSTR, LPDWORD, LPVOID, DWORD);
    // GetModuleHandleW takes no reference, so there is nothing to free afterwards.
    HMODULE gdi = GetModuleHandleW(L"gdi32.dll");
    auto info = reinterpret_cast<ResourceInfo>(reinterpret_cast<void*>(
        gdi != nullptr ? GetProcAddress(gdi, "GetFontResourceInfoW") : nullptr));
    if (info == nullptr)
        return Status::Failure(ERROR_PROC_NOT_FOUND);
    wchar_t description[LF_FULLFACESIZE * 4] = {};
    // The size is in bytes, while wcsnlen below counts characters and stops at the buffer's end if
    // no null comes first.
    DWORD size = sizeof(description);
    if (info(WidePtr(path), &size, description, 1) == FALSE || size == 0)
        return LastError();
    return Utf16(std::wstring_view(description, wcsnlen(description, LF_FULLFACESIZE * 4)));
}

} // namespace

bool Win32Fonts::FontResourceLoaded(const std::u16string& path) {
    return Description(path).ok();
}

Result<std::u16string> Win32Fonts::FontResourceDescription(const std::u16string& path) {
    return Description(path);
}

Status Win32Fonts::AddFontResource(const std::u16string& path) {
    // AddFontResourceW returns the number of fonts added, so zero is the failure and is given a
    // fixed error code.
    return AddFontResourceW(WidePtr(path)) > 0 ? Status::Success()
                                               : Status::Failure(ERROR_INVALID_DATA);
}

Status Win32Fonts::RemoveFontResource(const std::u16string& path) {
    return FromBool(RemoveFontResourceW(WidePtr(path)));
}

} // namespace ombrix::win32
