#pragma once

#include "core/Result.h"

#include <string>

namespace ombrix {

// Font resources the system has loaded from files. One area of WindowsSystem.
class Fonts {
public:
    virtual ~Fonts() = default;

    // GetFontResourceInfoW: the system has the font file loaded.
    virtual bool FontResourceLoaded(const std::u16string& path) = 0;
    virtual Status RemoveFontResource(const std::u16string& path) = 0; // RemoveFontResourceW
    // GetFontResourceInfoW (type 1): the description of a loaded font file; fails for a font
    // that is not loaded.
    virtual Result<std::u16string> FontResourceDescription(const std::u16string& path) = 0;
    virtual Status AddFontResource(const std::u16string& path) = 0; // AddFontResourceW
};

} // namespace ombrix
