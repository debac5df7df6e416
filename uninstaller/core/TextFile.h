#pragma once

#include "core/FileSystem.h"
#include "core/Result.h"
#include "core/SystemInfo.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix {

// Code page numbers the reader reports; writers of companion files use them again.
inline constexpr std::uint32_t kCodePageAnsi = 0;
inline constexpr std::uint32_t kCodePageUtf16Le = 1200;
inline constexpr std::uint32_t kCodePageUtf16Be = 1201;
inline constexpr std::uint32_t kCodePageUtf32Le = 12000;
inline constexpr std::uint32_t kCodePageUtf32Be = 12001;
inline constexpr std::uint32_t kCodePageUtf8 = 65001;

// Converts bytes of the system ANSI code page; an empty decoder or a failing one means
// Windows-1252.
using AnsiDecoder = std::function<Result<std::u16string>(std::span<const std::uint8_t>)>;

// Converts text to the system ANSI code page; an empty encoder or a failing one means
// Windows-1252 (characters it lacks become "?").
using AnsiEncoder = std::function<Result<std::vector<std::uint8_t>>(std::u16string_view)>;

struct DecodedText {
    std::u16string text;
    std::uint32_t codePage = kCodePageAnsi;
};

// A text file read line by line, with the encoding its byte-order mark named.
struct TextFile {
    std::vector<std::u16string> lines;
    std::uint32_t codePage = kCodePageAnsi;
};

// Takes the encoding from the byte-order mark, removes the mark and converts the rest.
DecodedText DecodeTextBytes(std::span<const std::uint8_t> bytes, const AnsiDecoder& ansi = {});
std::u16string DecodeWindows1252(std::span<const std::uint8_t> bytes);
// Lines end at CR LF or a lone LF; a final line break does not start another line.
std::vector<std::u16string> SplitLines(std::u16string_view text);
// UTF-16 little-endian bytes with the mark FF FE (what the translation resource holds).
std::vector<std::uint8_t> EncodeUtf16LeWithMark(std::u16string_view text);
// The text in the code page the reader reported, with that page's byte-order mark (none for
// ANSI), so that a companion file reads back the way its model was read.
std::vector<std::uint8_t> EncodeText(std::u16string_view text, std::uint32_t codePage,
                                     const AnsiEncoder& ansi = {});
// Lines joined with CR LF, each ended by one.
std::u16string JoinLines(const std::vector<std::u16string>& lines);

TextFile ParseTextFile(std::span<const std::uint8_t> bytes, const AnsiDecoder& ansi = {});
// Fails with kErrorFileTooLarge when the file holds more than maxBytes.
Result<TextFile> ReadTextFile(FileSystem& fs, SystemInfo& system, const std::u16string& path,
                              std::size_t maxBytes);

// Writes the lines, each ended by CR LF, in the code page given (EncodeText): a companion file
// in the encoding its model was read in.
Status WriteTextFile(FileSystem& fs, SystemInfo& system, const std::u16string& path,
                     const std::vector<std::u16string>& lines, std::uint32_t codePage);

} // namespace ombrix
