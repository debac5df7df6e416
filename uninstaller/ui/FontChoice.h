#pragma once

#include <cstdint>
#include <string>

namespace ombrix {

// The font one control gets: face, the face to fall back to, character set and point size.
// A size of 0 keeps the control's current size.
struct FontChoice {
    std::u16string face;
    std::u16string alternative;
    std::uint16_t charset = 1;
    int size = 0;
    // Only English and font-less languages check the face the control really got (ApplyFont).
    bool verifyFace = false;

    bool operator==(const FontChoice&) const = default;
};

} // namespace ombrix
