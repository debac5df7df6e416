#pragma once

#include "ui/FontTarget.h"
#include "win32/GdiObject.h"
#include "win32/WindowsHeaders.h"

namespace ombrix::win32 {

enum class FontWeight { Normal, Bold };

// The font of one window or control. The font object lives as long as this; the control keeps
// using it through WM_SETFONT.
class WindowFont final : public FontTarget {
public:
    WindowFont(HWND window, FontWeight weight) : window_(window), weight_(weight) {}

    std::u16string SetFont(std::uint16_t charset, const std::u16string& face, int size) override;
    [[nodiscard]] HFONT Handle() const { return font_.Get(); }

private:
    HWND window_;
    FontWeight weight_;
    int size_ = 8;
    GdiObject<HFONT> font_;
};

} // namespace ombrix::win32
