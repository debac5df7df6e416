#include "win32/WindowFont.h"

#include "win32/WideText.h"

namespace ombrix::win32 {

namespace {

GdiObject<HFONT> MakeFont(const std::wstring& face, int size, FontWeight weight,
                          std::uint16_t charset) {
    LOGFONTW font{};
    // Point size at the 96 dots per inch the windows are laid out for.
    font.lfHeight = -MulDiv(size, 96, 72);
    font.lfWeight = weight == FontWeight::Bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = static_cast<BYTE>(charset);
    font.lfQuality = DEFAULT_QUALITY;
    wcsncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return GdiObject<HFONT>(CreateFontIndirectW(&font));
}

std::wstring FaceOf(HWND window, HFONT font) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t actual[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, actual);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return actual;
}

} // namespace

std::u16string WindowFont::SetFont(std::uint16_t charset, const std::u16string& face, int size) {
    if (size > 0)
        size_ = size;
    const std::wstring requested = Wide(face);
    GdiObject<HFONT> created = MakeFont(requested, size_, weight_, charset);
    if (created.Get() == nullptr)
        return {};
    // Faces are named in upper case in places ("TAHOMA"); some font mappers find the face
    // that way but not its bold member. The face's own spelling finds both.
    const std::wstring actual = FaceOf(window_, created.Get());
    if (actual != requested &&
        CompareStringOrdinal(actual.c_str(), -1, requested.c_str(), -1, TRUE) == CSTR_EQUAL) {
        GdiObject<HFONT> respelled = MakeFont(actual, size_, weight_, charset);
        if (respelled.Get() != nullptr)
            created = std::move(respelled);
    }
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(created.Get()), TRUE);
    font_ = std::move(created);
    return Utf16(FaceOf(window_, font_.Get()));
}

} // namespace ombrix::win32
