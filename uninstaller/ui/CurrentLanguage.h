#pragma once

#include "ui/MessageTable.h"

#include <cstdint>
#include <string>

namespace ombrix {

// The language the uninstaller speaks, with its font data and messages.
struct CurrentLanguage {
    std::u16string name;
    std::int32_t series = 0;
    std::u16string font;
    std::u16string alternativeFont; // empty unless the font field holds a comma
    std::int16_t fontClass = 0;
    std::int16_t charset = 1;
    bool english = false;
    MessageTable messages;
};

} // namespace ombrix
