#pragma once

#include <string>
#include <string_view>

// Conversions between the UTF-8 the runner works in and the encodings the cases ask for.
namespace textcodec {

[[nodiscard]] std::u32string DecodeUtf8(std::string_view text);
[[nodiscard]] std::string EncodeUtf8(std::u32string_view text);

// The encodings of case files: "utf8", "utf8bom", "utf16le" (with mark), "utf16be" (with mark),
// "ansi" (Windows-1252, the prefix's ANSI code page).
[[nodiscard]] bool KnownEncoding(std::string_view name);
[[nodiscard]] std::string Encode(std::string_view utf8, std::string_view encoding);

// Decodes a file's bytes by their byte-order mark (UTF-16 LE/BE, UTF-8), else as Windows-1252.
[[nodiscard]] std::string DecodeByMark(std::string_view bytes);

// LF (and CR LF) line ends become CR LF.
[[nodiscard]] std::string WithCrLf(std::string_view text);

} // namespace textcodec
