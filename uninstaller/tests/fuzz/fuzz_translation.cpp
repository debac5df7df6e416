// Any bytes as the translation table: language lines, the choice by name and by system ids,
// the font check and the series.
#include "core/TextFile.h"
#include "ui/LanguageSupport.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    // The first bytes choose the system language and which fonts are missing.
    const auto langId = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
    const std::uint8_t fontMask = data[2];
    const auto file = ombrix::ParseTextFile(std::span<const std::uint8_t>(data + 3, size - 3));
    int calls = 0;
    const ombrix::FontAvailability available = [&](const std::u16string&) {
        return ((fontMask >> (calls++ % 8)) & 1) != 0;
    };
    for (const char16_t* name : {u"", u"ENGLISH", u"JAPANESE", u"AUTO"}) {
        ombrix::CurrentLanguage language;
        (void)ombrix::LoadLanguage(language, name, file.lines, langId, available);
    }
    return 0;
}
