#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ombrix {

// Text helpers of the uninstaller. Texts are UTF-16; upper-casing maps one code unit to one,
// so positions found in an upper-cased text are positions in the original.

// Characters outside ASCII; ToUpperChar handles ASCII inline, as almost every text is ASCII.
char16_t ToUpperNonAscii(char16_t c);

inline char16_t ToUpperChar(char16_t c) {
    if (c < 0x80) {
        return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c;
    }
    return ToUpperNonAscii(c);
}

std::u16string ToUpper(std::u16string_view text);
// Upper-cases text into out, reusing out's storage (one buffer serves many lines); text must
// not be a view into out.
void ToUpperInto(std::u16string_view text, std::u16string& out);
// Blanks and tabs off both ends.
std::u16string Trim(std::u16string_view text);
// The same, as a view into text.
std::u16string_view TrimView(std::u16string_view text);
bool IsBlank(std::u16string_view text);

bool ContainsNoCase(std::u16string_view text, std::u16string_view part);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix);
bool EndsWithNoCase(std::u16string_view text, std::u16string_view suffix);

// Replaces %1 and %2 in one pass (a replacement text is not searched again).
std::u16string FormatMessageText(std::u16string_view text, std::u16string_view first,
                                 std::u16string_view second = {});

// The lenient number reader: leading blanks skipped, an optional sign, digits and an optional
// fraction up to the first other character; no number reads as 0.
double ReadNumber(std::u16string_view text);
// Rounds half to even into a 16-bit integer; nothing when the value does not fit.
std::optional<std::int16_t> ToInt16(double value);
std::optional<std::int32_t> ToInt32(double value);

std::u16string FromUtf8(std::string_view bytes); // invalid sequences become U+FFFD
std::string ToUtf8(std::u16string_view text);    // lone surrogates become U+FFFD
std::u16string FromAscii(std::string_view text);
std::u16string ToDecimal(long long value);

} // namespace ombrix
