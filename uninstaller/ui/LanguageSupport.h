#pragma once

#include "ui/CurrentLanguage.h"
#include "ui/LanguageEntry.h"
#include "ui/LanguageStatus.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix {

inline constexpr char16_t kLanguageNoSeriesText[] =
    u"Error: A language translation could not be loaded.";
inline constexpr char16_t kLanguageNoneText[] =
    u"Error: No languages could be found for use. This will end.";
inline constexpr char16_t kLanguageUnreadableText[] =
    u"Error: No languages could be found for use.";
std::u16string LanguageCorruptedText(std::u16string_view name);

// The translation table resource (RCDATA 20).
inline constexpr int kTranslationResourceId = 20;

// Whether a font face is installed.
using FontAvailability = std::function<bool(const std::u16string& face)>;

struct LanguageList {
    std::vector<LanguageEntry> entries;
    std::optional<std::u16string> error; // the error text that ends the program
};

// The "ADDLANGUAGE:" lines at the start of the table.
LanguageList ReadLanguageLines(const std::vector<std::u16string>& lines);

// Index of the entry the system's language id chooses (the first entry when none fits).
std::size_t ChooseLanguageBySystem(const std::vector<LanguageEntry>& entries,
                                   std::uint16_t systemLangId);

// Chooses and loads a language into current: by name (empty or "AUTO": the system's), then the
// font check, then the series of messages. Messages the series lacks keep their texts. A failure
// carries the error text that ends the program.
LanguageStatus LoadLanguage(CurrentLanguage& current, std::u16string_view name,
                            const std::vector<std::u16string>& tableLines,
                            std::uint16_t systemLangId, const FontAvailability& fontAvailable);

} // namespace ombrix
