// Any bytes through the photo decoder. Whatever it takes must come out exactly as the general
// image reader shows it; everything else it leaves to the reader. Every chunk's CRC is made right
// first (as far as the chunks can be followed), or nearly every change the fuzzer makes would
// end at the first CRC check.
#include "screens/common/PngDecoder.h"

#include <QByteArray>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <libdeflate.h>

namespace {

void fixChunkChecksums(QByteArray& blob) {
    auto* bytes = reinterpret_cast<unsigned char*>(blob.data());
    const auto size = static_cast<std::size_t>(blob.size());
    std::size_t at = 8;
    while (size >= at + 12) {
        const std::uint32_t length = (std::uint32_t{bytes[at]} << 24) |
                                     (std::uint32_t{bytes[at + 1]} << 16) |
                                     (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
        if (length > size - at - 12) {
            return;
        }
        const std::uint32_t crc = libdeflate_crc32(0, bytes + at + 4, length + 4);
        unsigned char* out = bytes + at + 8 + length;
        for (int i = 0; i < 4; ++i) {
            out[i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
        }
        at += 12 + length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray blob(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    fixChunkChecksums(blob);
    const QImage direct = PngDecoder::decodeCommonAsReader(blob);
    if (direct.isNull()) {
        return 0;
    }
    QImage reader;
    if (!reader.loadFromData(blob) || reader.format() != direct.format() || reader != direct) {
        std::abort();
    }
    return 0;
}
