#pragma once

#include "core/Fonts.h"

namespace ombrix::win32 {

// Font resources of the real system (gdi32).
class Win32Fonts final : public Fonts {
public:
    bool FontResourceLoaded(const std::u16string& path) override;
    Status RemoveFontResource(const std::u16string& path) override;
    Result<std::u16string> FontResourceDescription(const std::u16string& path) override;
    Status AddFontResource(const std::u16string& path) override;
};

} // namespace ombrix::win32
