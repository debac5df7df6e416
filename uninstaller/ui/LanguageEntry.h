#pragma once

#include <cstdint>
#include <string>

namespace ombrix {

// One "ADDLANGUAGE:" line of the translation table.
struct LanguageEntry {
    std::u16string name;
    std::u16string primaryIds; // hexadecimal, comma-separated
    std::u16string subIds;     // hexadecimal, comma-separated, may be empty
    std::u16string font;       // "face" or "face,alternative"
    std::int16_t fontClass = 0;
    std::int16_t charset = 1;
    std::int32_t series = 0;

    bool operator==(const LanguageEntry&) const = default;
};

} // namespace ombrix
