/*
 * Supplies text helpers for UTF-16 strings: trimming, comparison without regard to case,
 * placeholder filling, number reading and conversion to and from UTF-8. Case handling maps one
 * code unit to one code unit without consulting a locale, so lengths never change and comparisons
 * can go unit by unit. Numbers take two steps: ReadNumber accepts whatever it is given, and
 * ToInt16 or ToInt32 then decides whether the value fits. The UTF-8 conversions do not fail
 * either, but put U+FFFD in place of malformed input.
 */
#include "core/Text.h"

#include <cmath>

namespace ombrix {

namespace {

// Line breaks and other Unicode spaces do not count, so trimming leaves them in place.
bool IsTrimmed(char16_t c) {
    return c == u' ' || c == u'\t';
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

// Characters outside the ranges handled here come back unchanged, among them everything below
// 0xE0.
char16_t ToUpperNonAscii(char16_t c) {
    if (c < 0xE0) {
        return c;
    }
    if (c <= 0xFE) {
        // 0xF7 is the division sign, which sits in the middle of the lower-case letters.
        return c == 0xF7 ? c : static_cast<char16_t>(c - 0x20);
    }
    if (c == 0xFF) {
        return 0x178;
    }
    if (c >= 0x100 && c <= 0x17F) {
        // Latin Extended-A: pairs, upper case first; two runs pair the other way round.
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // These have no partner in the pairing. Without the exception, the parity rule would turn
        // 0x131 into 0x130, 0x149 into 0x148 and 0x17F into 0x17E.
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F || c == 0x130) {
            return c;
        }
        // In these runs the upper case is odd, so 0x13A becomes 0x139; elsewhere it is even, so
        // 0x101 becomes 0x100.
        if (oddUpper) {
            return (c % 2 == 0) ? static_cast<char16_t>(c - 1) : c;
        }
        return (c % 2 == 1) ? static_cast<char16_t>(c - 1) : c;
    }
    if (c >= 0x3B1 && c <= 0x3C9) {
        // 0x3C2 is the final sigma, which shares its capital with the ordinary one; subtracting
        // 0x20 would give the unassigned 0x3A2.
        return c == 0x3C2 ? char16_t{0x3A3} : static_cast<char16_t>(c - 0x20);
    }
    if (c >= 0x430 && c <= 0x44F) {
        return static_cast<char16_t>(c - 0x20);
    }
    if (c >= 0x450 && c <= 0x45F) {
        return static_cast<char16_t>(c - 0x50);
    }
    if (c >= 0xFF41 && c <= 0xFF5A) {
        return static_cast<char16_t>(c - 0x20);
    }
    return c;
}

std::u16string ToUpper(std::u16string_view text) {
    std::u16string out;
    ToUpperInto(text, out);
    return out;
}

// Reuses the storage out already has, which spares repeated calls an allocation.
void ToUpperInto(std::u16string_view text, std::u16string& out) {
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out[i] = ToUpperChar(text[i]);
    }
}

std::u16string Trim(std::u16string_view text) {
    return std::u16string(TrimView(text));
}

// The result points into the caller's text and must not outlive it. Text made only of blanks gives
// an empty view.
std::u16string_view TrimView(std::u16string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsTrimmed(text[begin])) {
        ++begin;
    }
    while (end > begin && IsTrimmed(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

bool IsBlank(std::u16string_view text) {
    for (char16_t c : text) {
        if (!IsTrimmed(c)) {
            return false;
        }
    }
    return true;
}

// An empty part is found in any text.
bool ContainsNoCase(std::u16string_view text, std::u16string_view part) {
    return ToUpper(text).find(ToUpper(part)) != std::u16string::npos;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ToUpperChar(a[i]) != ToUpperChar(b[i])) {
            return false;
        }
    }
    return true;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::u16string_view text, std::u16string_view suffix) {
    return text.size() >= suffix.size() &&
           EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// Works in a single pass, so a "%2" inside the inserted first text is not replaced in turn. A
// percent sign not followed by 1 or 2 is copied as it is.
std::u16string FormatMessageText(std::u16string_view text, std::u16string_view first,
                                 std::u16string_view second) {
    std::u16string out;
    out.reserve(text.size() + first.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() &&
            (text[i + 1] == u'1' || text[i + 1] == u'2')) {
            out += text[i + 1] == u'1' ? first : second;
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

// Reads as far as the text looks like a number and ignores the rest: "12.5abc" gives 12.5 and
// "abc" gives 0. The decimal sign is a point whatever the locale, and exponents are not
// understood.
double ReadNumber(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsTrimmed(text[i])) {
        ++i;
    }
    double sign = 1.0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        sign = text[i] == u'-' ? -1.0 : 1.0;
        ++i;
    }
    double value = 0.0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        value = value * 10.0 + (text[i] - u'0');
        ++i;
    }
    if (i < text.size() && text[i] == u'.') {
        ++i;
        double scale = 0.1;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
            value += (text[i] - u'0') * scale;
            scale /= 10.0;
            ++i;
        }
    }
    return sign * value;
}

namespace {

std::optional<double> RoundHalfEven(double value, double low, double high) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    const double rounded = std::nearbyint(value); // the default mode rounds half to even
    if (rounded < low || rounded > high) {
        return std::nullopt;
    }
    return rounded;
}

} // namespace

std::optional<std::int16_t> ToInt16(double value) {
    auto rounded = RoundHalfEven(value, -32768.0, 32767.0);
    if (!rounded) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(*rounded);
}

std::optional<std::int32_t> ToInt32(double value) {
    auto rounded = RoundHalfEven(value, -2147483648.0, 2147483647.0);
    if (!rounded) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*rounded);
}

std::u16string FromUtf8(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    const auto at = [&](std::size_t k) {
        return static_cast<unsigned char>(bytes[k]);
    };
    while (i < bytes.size()) {
        const unsigned char b = at(i);
        int length = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            // minimum is the smallest code point that needs this length; it exposes overlong forms
            // later.
            length = 2, cp = b & 0x1F, minimum = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3, cp = b & 0x0F, minimum = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4, cp = b & 0x07, minimum = 0x10000;
        } else {
            out += char16_t{0xFFFD};
            ++i;
            continue;
        }
        int taken = 1;
        // Stops in front of a byte that is not a continuation, so that byte is read afresh: E2 41
        // gives U+FFFD and then "A".
        while (taken < length && i + static_cast<std::size_t>(taken) < bytes.size() &&
               (at(i + static_cast<std::size_t>(taken)) & 0xC0) == 0x80) {
            cp = (cp << 6) | (at(i + static_cast<std::size_t>(taken)) & 0x3F);
            ++taken;
        }
        i += static_cast<std::size_t>(taken);
        // Refuses cut-off sequences, overlong forms such as C0 80, values beyond Unicode and
        // encoded surrogates, with one U+FFFD for the bytes taken.
        if (taken < length || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += char16_t{0xFFFD};
            continue;
        }
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, which gives D83D and DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate counts only with a low one right behind it, and both are consumed
        // together; a lone half becomes U+FFFD, since UTF-8 cannot carry it.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string FromAscii(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char c : text) {
        // Going through unsigned char prevents sign extension where char is signed: 0xE9 becomes
        // 0x00E9, not 0xFFE9.
        out += static_cast<char16_t>(static_cast<unsigned char>(c));
    }
    return out;
}

std::u16string ToDecimal(long long value) {
    return FromAscii(std::to_string(value));
}

} // namespace ombrix
