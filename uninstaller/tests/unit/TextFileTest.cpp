/*
 * Checks how file bytes become a code page and lines, and how text is written back. Encode builds
 * the bytes for the reading tests without EncodeText, passing UTF-32 through CodePoints and
 * Utf32Bytes, so a mistake in EncodeText cannot hide one in ParseTextFile. The read-failure test
 * goes through FakeWindows with an injected error, and the last test closes the circle by parsing
 * what EncodeText wrote.
 */
#include "core/TextFile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace ombrix::test {
namespace {

// UTF-32 with its mark, code points written as they stand (invalid ones too).
std::vector<std::uint8_t> Utf32Bytes(std::u32string_view points, bool big) {
    // The little-endian mark starts with FF FE, which is also the whole UTF-16 mark; just the two
    // zero bytes tell them apart.
    std::vector<std::uint8_t> out = big ? std::vector<std::uint8_t>{0, 0, 0xFE, 0xFF}
                                        : std::vector<std::uint8_t>{0xFF, 0xFE, 0, 0};
    for (char32_t c : points) {
        for (int i = 0; i < 4; ++i) {
            // For U+1F600 the big-endian shifts 24, 16, 8, 0 give 00 01 F6 00; the little-endian
            // ones give 00 F6 01 00.
            const int shift = big ? 24 - 8 * i : 8 * i;
            out.push_back(static_cast<std::uint8_t>(c >> shift));
        }
    }
    return out;
}

// The code points of well-formed UTF-16.
std::u32string CodePoints(const std::u16string& text) {
    std::u32string points;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        // The second unit is taken as a low surrogate unchecked, hence the need for well-formed
        // input. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            points += 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else {
            points += c;
        }
    }
    return points;
}

std::vector<std::uint8_t> Encode(const std::u16string& text, std::uint32_t codePage) {
    std::vector<std::uint8_t> out;
    const auto push16 = [&](char16_t c, bool big) {
        out.push_back(static_cast<std::uint8_t>(big ? c >> 8 : c & 0xFF));
        out.push_back(static_cast<std::uint8_t>(big ? c & 0xFF : c >> 8));
    };
    switch (codePage) {
    case kCodePageUtf16Le:
        out = {0xFF, 0xFE};
        for (char16_t c : text)
            push16(c, false);
        break;
    case kCodePageUtf16Be:
        out = {0xFE, 0xFF};
        for (char16_t c : text)
            push16(c, true);
        break;
    case kCodePageUtf32Le:
    case kCodePageUtf32Be:
        out = Utf32Bytes(CodePoints(text), codePage == kCodePageUtf32Be);
        break;
    case kCodePageUtf8: {
        out = {0xEF, 0xBB, 0xBF};
        const std::string u = ToUtf8(text);
        out.insert(out.end(), u.begin(), u.end());
        break;
    }
    default: // Windows-1252
        // Keeps the low byte alone, so the text may hold just characters whose code equals their
        // Windows-1252 byte.
        for (char16_t c : text)
            out.push_back(c == u'é' ? 0xE9 : static_cast<std::uint8_t>(c));
    }
    return out;
}

TEST(TextFile, EveryByteOrderMarkReadsTheSameLines) {
    // Mixes CRLF with a bare LF, and ends in a line end that must not produce a fourth, empty
    // line.
    const std::u16string text = u"<PROGRAMINFO>\r\nNAME:Café\nVERSION:2.0\r\n";
    for (std::uint32_t cp : {kCodePageUtf16Le, kCodePageUtf16Be, kCodePageUtf32Le,
                             kCodePageUtf32Be, kCodePageUtf8, kCodePageAnsi}) {
        SCOPED_TRACE(cp);
        const auto file = ParseTextFile(Encode(text, cp));
        // The ANSI bytes carry no mark, so kCodePageAnsi is what a file without one has to report.
        EXPECT_EQ(file.codePage, cp);
        EXPECT_EQ(file.lines, Lines({u"<PROGRAMINFO>", u"NAME:Café", u"VERSION:2.0"}));
    }
    // Beyond the Basic Multilingual Plane: surrogate pairs in UTF-16, four bytes in UTF-8.
    const std::u16string wide = u"NAME:\U0001F600 \U00020BB7\r\nX\U0010FFFF";
    // kCodePageAnsi is left out because Windows-1252 has no bytes for these characters.
    for (std::uint32_t cp :
         {kCodePageUtf16Le, kCodePageUtf16Be, kCodePageUtf32Le, kCodePageUtf32Be, kCodePageUtf8}) {
        SCOPED_TRACE(cp);
        EXPECT_EQ(ParseTextFile(Encode(wide, cp)).lines,
                  Lines({u"NAME:\U0001F600 \U00020BB7", u"X\U0010FFFF"}));
    }
}

TEST(TextFile, Utf32CodePointsThatUtf16CannotCarryBecomeReplacementCharacters) {
    for (bool big : {false, true}) {
        SCOPED_TRACE(big);
        // Surrogate code points on their own, beyond U+10FFFF, and a cut-off last unit.
        const char32_t points[] = {0xD800, U'a', 0xDFFF, 0x110000, U'b', 0xFFFFFFFF, 0x10FFFF};
        auto bytes = Utf32Bytes({points, std::size(points)}, big);
        // Two bytes of a four-byte unit: no "A" and no extra replacement character may come from
        // them.
        bytes.insert(bytes.end(), {0x41, 0x00});
        const auto file = ParseTextFile(bytes);
        EXPECT_EQ(file.codePage, big ? kCodePageUtf32Be : kCodePageUtf32Le);
        // Seven whole units give seven characters: the four invalid ones become one U+FFFD each,
        // and U+10FFFF, the highest valid code point, survives.
        EXPECT_EQ(file.lines, Lines({u"\uFFFDa\uFFFD\uFFFDb\uFFFD\U0010FFFF"}));
    }
}

TEST(TextFile, ShortFilesAndOddBytes) {
    EXPECT_EQ(ParseTextFile(std::vector<std::uint8_t>{0xFF, 0xFE}).codePage, kCodePageUtf16Le);
    const auto threeBytes = ParseTextFile(std::vector<std::uint8_t>{0xFF, 0xFE, 0x00});
    EXPECT_EQ(threeBytes.codePage, kCodePageUtf16Le); // too short for UTF-32
    EXPECT_TRUE(ParseTextFile(std::vector<std::uint8_t>{}).lines.empty());
    // C3 opens a two-byte UTF-8 sequence that the end of the file cuts off; it must show up as
    // U+FFFD, not vanish.
    const auto bad = ParseTextFile(std::vector<std::uint8_t>{0xEF, 0xBB, 0xBF, 'a', 0xC3});
    EXPECT_EQ(bad.lines, Lines({u"a\uFFFD"}));
    // Byte 80 tells Windows-1252, where it is the euro sign, from Latin-1, where it is a control
    // character.
    const auto ansi = ParseTextFile(std::vector<std::uint8_t>{0x80, 'x'});
    EXPECT_EQ(ansi.lines, Lines({u"\u20ACx"}));
}

TEST(TextFile, LineEnds) {
    EXPECT_EQ(SplitLines(u"a\r\nb\nc"), Lines({u"a", u"b", u"c"}));
    // An empty line in the middle counts, while the final line end adds none.
    EXPECT_EQ(SplitLines(u"a\r\n\r\nb\r\n"), Lines({u"a", u"", u"b"}));
    // A carriage return by itself stays part of the line.
    EXPECT_EQ(SplitLines(u"a\rb"), Lines({u"a\rb"}));
}

TEST(TextFile, ReadFailureCarriesTheErrorCode) {
    FakeWindows os;
    auto missing = ReadTextFile(os, os, u"C:\\nothing.txt", 100);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), kErrorFileNotFound);
    os.AddTextFile(u"C:\\x.txt", u"line");
    // The injected error hits the first read; the read after it succeeds, and finds the file
    // although the path differs in case.
    os.Fail(FakeWindows::Call::ReadFileBytes, kErrorSharingViolation, 1);
    EXPECT_EQ(ReadTextFile(os, os, u"C:\\x.txt", 100).error(), kErrorSharingViolation);
    EXPECT_EQ(ReadTextFile(os, os, u"c:\\X.TXT", 100).value().lines, Lines({u"line"}));
}

TEST(TextFile, CompanionFilesWrittenInTheReadEncodingReadBack) {
    const std::u16string text = u"C:\\Données\\a.dll<64BIT>\r\nNAME 😀\r\n";
    for (std::uint32_t codePage : {kCodePageUtf16Le, kCodePageUtf16Be, kCodePageUtf32Le,
                                   kCodePageUtf32Be, kCodePageUtf8, kCodePageAnsi}) {
        const auto bytes = EncodeText(text, codePage);
        const auto read = ParseTextFile(bytes);
        EXPECT_EQ(read.codePage, codePage);
        // The emoji is one code point but two UTF-16 units, and each unit becomes its own question
        // mark.
        const std::u16string expected =
            codePage == kCodePageAnsi ? u"NAME ??" : u"NAME 😀"; // Windows-1252 lacks the emoji
        EXPECT_EQ(read.lines, Lines({u"C:\\Données\\a.dll<64BIT>", expected.c_str()})) << codePage;
    }
    // The last line gets a line end too, which SplitLines does not turn into an extra line.
    EXPECT_EQ(JoinLines(Lines({u"a", u"b"})), u"a\r\nb\r\n");
    EXPECT_EQ(EncodeText(u"€", kCodePageAnsi), (std::vector<std::uint8_t>{0x80}));
}

} // namespace
} // namespace ombrix::test
