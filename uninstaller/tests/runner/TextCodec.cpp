/*
 * Converts text by way of UTF-32: the decoders turn bytes into code points, the encoders write
 * code points out again. Encode goes from the runner's UTF-8 to a named encoding, and DecodeByMark
 * goes back, choosing the decoder by the first bytes. The functions keep no state and report no
 * errors; what cannot be represented is replaced, by U+FFFD when decoding UTF-8 and by a question
 * mark when encoding to Windows-1252.
 */
#include "TextCodec.h"

#include <array>

namespace textcodec {
namespace {

// Windows-1252 bytes 0x80..0x9F; 0 where the code page leaves the byte undefined.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Appends one code point, as two bytes or as a surrogate pair of four. U+1F600 less 0x10000 is
// 0xF600: the upper ten bits 0x3D give 0xD83D, the lower ten 0x200 give 0xDE00.
void PutUtf16(std::string& out, char32_t c, bool bigEndian) {
    auto unit = [&](char16_t u) {
        const char low = static_cast<char>(u & 0xFF);
        const char high = static_cast<char>(u >> 8);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    if (c >= 0x10000) {
        c -= 0x10000;
        unit(static_cast<char16_t>(0xD800 + (c >> 10)));
        unit(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        return;
    }
    unit(static_cast<char16_t>(c));
}

std::string EncodeUtf16(std::u32string_view text, bool bigEndian) {
    // The mark is written even for an empty text, which thus becomes two bytes.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char32_t c : text)
        PutUtf16(out, c, bigEndian);
    return out;
}

std::u32string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u32string out;
    // The bound makes sure that a whole unit is there; a single odd byte at the end is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        char32_t unit = bigEndian ? (a << 8 | b) : (b << 8 | a);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const auto c = static_cast<unsigned char>(bytes[i + 2]);
            const auto d = static_cast<unsigned char>(bytes[i + 3]);
            const char32_t low = bigEndian ? (c << 8 | d) : (d << 8 | c);
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            // The pair took four bytes: two are skipped here, two by the loop.
            i += 2;
        }
        out += unit;
    }
    return out;
}

} // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes follow; -1 marks a continuation byte (0x80 to 0xBF)
        // standing where a lead is due.
        int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
        // A stray byte or a sequence cut off by the end of the text costs one U+FFFD, and decoding
        // goes on with the very next byte.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        // The mask removes the length bits of the lead. For E2 82 AC, extra is 2 and the mask
        // 0x0F: 0x2, then 0x82, then 0x20AC, the euro sign.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            c = (c << 6) |
                (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3Fu);
        out += c;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Encode handles any name it does not compare against as "ansi", so an unknown name has to be
// caught here beforehand.
bool KnownEncoding(std::string_view name) {
    return name == "utf8" || name == "utf8bom" || name == "utf16le" || name == "utf16be" ||
           name == "ansi";
}

std::string Encode(std::string_view utf8, std::string_view encoding) {
    if (encoding == "utf8")
        return std::string(utf8);
    if (encoding == "utf8bom")
        return "\xEF\xBB\xBF" + std::string(utf8);
    const std::u32string text = DecodeUtf8(utf8);
    if (encoding == "utf16le" || encoding == "utf16be")
        return EncodeUtf16(text, encoding == "utf16be");
    std::string out;
    for (char32_t c : text) {
        // In these two ranges the Windows-1252 byte equals the code point; only 0x80 to 0x9F needs
        // the table.
        if (c < 0x80 || (c >= 0xA0 && c < 0x100)) {
            out += static_cast<char>(c);
            continue;
        }
        char byte = '?';
        // The index gives the byte: U+20AC is entry 0 and becomes 0x80, U+2122 is entry 25 and
        // becomes 0x99. The zero entries cannot match, as code points below 0x80 were handled
        // above.
        for (std::size_t k = 0; k < kCp1252High.size(); ++k)
            if (kCp1252High[k] == c)
                byte = static_cast<char>(0x80 + k);
        out += byte;
    }
    return out;
}

std::string DecodeByMark(std::string_view bytes) {
    // The mark itself is cut off, so it does not turn up as a character in the result.
    if (bytes.starts_with("\xFF\xFE"))
        return EncodeUtf8(DecodeUtf16(bytes.substr(2), false));
    if (bytes.starts_with("\xFE\xFF"))
        return EncodeUtf8(DecodeUtf16(bytes.substr(2), true));
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return std::string(bytes.substr(3));
    std::u32string text;
    for (char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        text += byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char32_t{byte};
    }
    return EncodeUtf8(text);
}

std::string WithCrLf(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Looking at the previous input character keeps an existing CR LF from getting a second
        // CR: "a\nb\r\n" becomes "a\r\nb\r\n". A CR without LF stays as it is.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

} // namespace textcodec
