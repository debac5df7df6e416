#include "core/TextFile.h"

#include "core/Text.h"

namespace ombrix {

namespace {

// Windows-1252 bytes 0x80..0x9F; the five undefined ones map to themselves, as Windows does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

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
            const std::size_t at = bigEndian ? i + k : i + 3 - k;
            cp = (cp << 8) | bytes[at];
        }
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += char16_t{0xFFFD};
        } else if (cp >= 0x10000) {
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
    if (ansi) {
        auto decoded = ansi(bytes);
        if (decoded.ok()) {
            return {std::move(decoded).value(), kCodePageAnsi};
        }
    }
    return {DecodeWindows1252(bytes), kCodePageAnsi};
}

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
    const AnsiDecoder ansi = [&system](std::span<const std::uint8_t> raw) {
        return system.DecodeAnsi(raw);
    };
    return ParseTextFile(bytes.value(), ansi);
}

} // namespace ombrix
