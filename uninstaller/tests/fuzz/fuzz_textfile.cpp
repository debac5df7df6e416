// Any bytes through the text-file reader: mark detection, decoding, line splitting.
#include "core/Text.h"
#include "core/TextFile.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto file = ombrix::ParseTextFile(bytes);
    for (const auto& line : file.lines) {
        (void)ombrix::ToUtf8(line);
        (void)ombrix::ReadNumber(line);
    }
    return 0;
}
