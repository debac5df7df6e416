/*
 * Turns the raw bytes of a text file into UTF-16 lines plus a code page number, and turns lines
 * back into bytes in that same encoding. Reading goes from the file system through the byte-order
 * mark check to one decoder and then to the line splitter; writing joins the lines first and
 * encodes the whole text afterwards. The code page number is the link between the two directions,
 * so a caller keeps it from the read and passes it to the write. ANSI conversion is handed in as a
 * callable, with a built-in Windows-1252 table behind it when that is empty or fails.
 */
#include "core/TextFile.h"

#include "core/Text.h"

namespace ombrix {

namespace {

// Windows-1252 bytes 0x80..0x9F; the five undefined ones map to themselves, as Windows does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Expects the mark to be cut off already. An odd last byte is dropped, and surrogates are copied
// unpaired or not, without a check.
std::u16string DecodeUtf16(std::span<const std::uint8_t> bytes, bool bigEndian) {
    std::u16string out;
    out.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned hi = bigEndian ? bytes[i] : bytes[i + 1];
        const unsigned lo = bigEndian ? bytes[i + 1] : bytes[i];
        out += static_cast<char16_t>((hi << 8) | lo);
    }
    return out;
}

std::u16string DecodeUtf32(std::span<const std::uint8_t> bytes, bool bigEndian) {
    std::u16string out;
    out.reserve(bytes.size() / 4);
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        char32_t cp = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            // The most significant byte has to be shifted in first: that is offset 0 for
            // big-endian and offset 3 for little-endian.
            const std::size_t at = bigEndian ? i + k : i + 3 - k;
            cp = (cp << 8) | bytes[at];
        }
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += char16_t{0xFFFD};
        } else if (cp >= 0x10000) {
            // A code point above U+FFFF becomes a surrogate pair: 0x1F600 leaves 0xF600, whose
            // upper bits 0x3D give 0xD83D and whose low ten bits 0x200 give 0xDE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

bool StartsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> mark) {
    if (bytes.size() < mark.size()) {
        return false;
    }
    std::size_t i = 0;
    for (auto b : mark) {
        if (bytes[i++] != b) {
            return false;
        }
    }
    return true;
}

} // namespace

std::u16string DecodeWindows1252(std::span<const std::uint8_t> bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (auto b : bytes) {
        out += (b >= 0x80 && b <= 0x9F) ? kCp1252High[b - 0x80] : static_cast<char16_t>(b);
    }
    return out;
}

DecodedText DecodeTextBytes(std::span<const std::uint8_t> bytes, const AnsiDecoder& ansi) {
    // This test must come before the UTF-16 one, because FF FE is also the start of the UTF-32
    // little-endian mark. In the other order such a file would be read as UTF-16 beginning with a
    // NUL.
    if (StartsWith(bytes, {0xFF, 0xFE, 0x00, 0x00})) {
        return {DecodeUtf32(bytes.subspan(4), false), kCodePageUtf32Le};
    }
    if (StartsWith(bytes, {0xFF, 0xFE})) {
        return {DecodeUtf16(bytes.subspan(2), false), kCodePageUtf16Le};
    }
    if (StartsWith(bytes, {0xFE, 0xFF})) {
        return {DecodeUtf16(bytes.subspan(2), true), kCodePageUtf16Be};
    }
    if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        const auto rest = bytes.subspan(3);
        return {
            FromUtf8(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size())),
            kCodePageUtf8};
    }
    if (StartsWith(bytes, {0x00, 0x00, 0xFE, 0xFF})) {
        return {DecodeUtf32(bytes.subspan(4), true), kCodePageUtf32Be};
    }
    // Calling an empty std::function throws, hence the test before the call.
    if (ansi) {
        auto decoded = ansi(bytes);
        if (decoded.ok()) {
            return {std::move(decoded).value(), kCodePageAnsi};
        }
    }
    return {DecodeWindows1252(bytes), kCodePageAnsi};
}

// Empty text gives no lines, while blank lines inside the text are kept: "a\r\n\r\nb" gives "a",
// "" and "b". A CR that no LF follows stays part of its line.
std::vector<std::u16string> SplitLines(std::u16string_view text) {
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find(u'\n', start);
        if (lf == std::u16string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        std::size_t end = lf;
        // The comparison with start keeps a line that is empty before its LF from looking at the
        // character in front of it, which at the beginning of the text does not exist.
        if (end > start && text[end - 1] == u'\r') {
            --end;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = lf + 1;
    }
    return lines;
}

std::vector<std::uint8_t> EncodeUtf16LeWithMark(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 + text.size() * 2);
    bytes.push_back(0xFF);
    bytes.push_back(0xFE);
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return bytes;
}

namespace {

// Works on single code units, so a surrogate pair comes out as two question marks.
std::vector<std::uint8_t> EncodeWindows1252(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size());
    for (char16_t c : text) {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            bytes.push_back(static_cast<std::uint8_t>(c));
            continue;
        }
        std::uint8_t mapped = '?';
        // Searches by decoding each candidate byte, which keeps both directions on the one table:
        // 0x20AC is found at 0x80.
        for (unsigned b = 0x80; b < 0xA0; ++b) {
            const std::uint8_t one[] = {static_cast<std::uint8_t>(b)};
            const std::u16string decoded = DecodeWindows1252(one);
            if (decoded.size() == 1 && decoded[0] == c) {
                mapped = static_cast<std::uint8_t>(b);
                break;
            }
        }
        bytes.push_back(mapped);
    }
    return bytes;
}

// Writes the low size bytes of unit. For 0xFEFF with size 2, big-endian shifts by 8 and then 0 and
// gives FE FF; little-endian gives FF FE. The same value therefore serves as the mark in either
// order.
void PushUnit(std::vector<std::uint8_t>& bytes, std::uint32_t unit, int size, bool big) {
    for (int i = 0; i < size; ++i) {
        const int shift = 8 * (big ? size - 1 - i : i);
        bytes.push_back(static_cast<std::uint8_t>((unit >> shift) & 0xFF));
    }
}

} // namespace

std::vector<std::uint8_t> EncodeText(std::u16string_view text, std::uint32_t codePage,
                                     const AnsiEncoder& ansi) {
    std::vector<std::uint8_t> bytes;
    switch (codePage) {
    case kCodePageUtf16Le:
    case kCodePageUtf16Be: {
        const bool big = codePage == kCodePageUtf16Be;
        PushUnit(bytes, 0xFEFF, 2, big);
        for (char16_t c : text) {
            PushUnit(bytes, c, 2, big);
        }
        return bytes;
    }
    case kCodePageUtf32Le:
    case kCodePageUtf32Be: {
        const bool big = codePage == kCodePageUtf32Be;
        PushUnit(bytes, 0xFEFF, 4, big);
        for (std::size_t i = 0; i < text.size(); ++i) {
            std::uint32_t cp = text[i];
            // A valid pair is joined into one code point and its second half skipped: 0xD83D
            // 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without its partner
            // falls to the next branch.
            if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] < 0xE000) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                ++i;
            } else if (cp >= 0xD800 && cp < 0xE000) {
                cp = 0xFFFD;
            }
            PushUnit(bytes, cp, 4, big);
        }
        return bytes;
    }
    case kCodePageUtf8: {
        bytes = {0xEF, 0xBB, 0xBF};
        const std::string utf8 = ToUtf8(text);
        bytes.insert(bytes.end(), utf8.begin(), utf8.end());
        return bytes;
    }
    // Takes kCodePageAnsi and also any number not listed above.
    default:
        if (ansi) {
            auto encoded = ansi(text);
            if (encoded.ok()) {
                return std::move(encoded).value();
            }
        }
        return EncodeWindows1252(text);
    }
}

// The closing CR LF adds no line when SplitLines reads the text again; an empty list gives empty
// text.
std::u16string JoinLines(const std::vector<std::u16string>& lines) {
    std::u16string text;
    for (const auto& line : lines) {
        text += line;
        text += u"\r\n";
    }
    return text;
}

TextFile ParseTextFile(std::span<const std::uint8_t> bytes, const AnsiDecoder& ansi) {
    auto decoded = DecodeTextBytes(bytes, ansi);
    return {SplitLines(decoded.text), decoded.codePage};
}

Result<TextFile> ReadTextFile(FileSystem& fs, SystemInfo& system, const std::u16string& path,
                              std::size_t maxBytes) {
    auto bytes = fs.ReadFileBytes(path, maxBytes);
    if (!bytes.ok()) {
        return bytes.status();
    }
    // Holds system by reference, which is enough because the decoder is used only before this
    // function returns.
    const AnsiDecoder ansi = [&system](std::span<const std::uint8_t> raw) {
        return system.DecodeAnsi(raw);
    };
    return ParseTextFile(bytes.value(), ansi);
}

Status WriteTextFile(FileSystem& fs, SystemInfo& system, const std::u16string& path,
                     const std::vector<std::u16string>& lines, std::uint32_t codePage) {
    const AnsiEncoder ansi = [&system](std::u16string_view text) {
        return system.EncodeAnsi(text);
    };
    return fs.WriteFileBytes(path, EncodeText(JoinLines(lines), codePage, ansi));
}

} // namespace ombrix
