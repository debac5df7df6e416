#include "PngDecoder.h"

#include <QImageReader>
#include <cstdlib>
#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <new>
#include <vector>

namespace {

quint32 bigEndian32(const unsigned char* p) {
    return (quint32{p[0]} << 24) | (quint32{p[1]} << 16) | (quint32{p[2]} << 8) | quint32{p[3]};
}

bool isType(const unsigned char* type, const char (&name)[5]) {
    return std::memcmp(type, name, 4) == 0;
}

// One chunk of the file: its type and its data.
struct Chunk {
    const unsigned char* type = nullptr;
    const unsigned char* data = nullptr;
    size_t length = 0;
};

// The chunks of a file, one after another; next() is false at the end of the bytes or at a chunk
// that runs past them, is not named in letters or whose CRC does not match.
class Chunks {
public:
    Chunks(const unsigned char* bytes, size_t size) : bytes_(bytes), size_(size), at_(8) {}

    bool next(Chunk& chunk) {
        if (size_ - at_ < 12) {
            return false;
        }
        const quint32 length = bigEndian32(bytes_ + at_);
        if (length > 0x7FFFFFFFu || size_ - at_ - 12 < length) {
            return false;
        }
        chunk.type = bytes_ + at_ + 4;
        // A chunk's name is four ASCII letters.
        for (int i = 0; i < 4; ++i) {
            const unsigned char c = static_cast<unsigned char>(chunk.type[i] | 0x20);
            if (c < 'a' || c > 'z') {
                return false;
            }
        }
        chunk.data = chunk.type + 4;
        chunk.length = length;
        const quint32 crc = bigEndian32(chunk.data + length);
        if (libdeflate_crc32(0, chunk.type, length + 4) != crc) {
            return false;
        }
        at_ += 12 + length;
        return true;
    }

private:
    const unsigned char* bytes_;
    size_t size_;
    size_t at_;
};

int paeth(int left, int up, int upLeft) {
    const int p = left + up - upLeft;
    const int pa = std::abs(p - left);
    const int pb = std::abs(p - up);
    const int pc = std::abs(p - upLeft);
    if (pa <= pb && pa <= pc) {
        return left;
    }
    return pb <= pc ? up : upLeft;
}

// row[i] += prior[i] for every byte, eight at a time: each byte's sum without the carry into
// the next byte.
void addBytes(unsigned char* row, const unsigned char* prior, size_t bytes) {
    constexpr quint64 low7 = 0x7F7F7F7F7F7F7F7FULL;
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        quint64 a = 0;
        quint64 b = 0;
        std::memcpy(&a, row + i, 8);
        std::memcpy(&b, prior + i, 8);
        const quint64 sum = ((a & low7) + (b & low7)) ^ ((a ^ b) & ~low7);
        std::memcpy(row + i, &sum, 8);
    }
    for (; i < bytes; ++i) {
        row[i] = static_cast<unsigned char>(row[i] + prior[i]);
    }
}

// One row's filter undone: `row` holds the filtered bytes and gets the pixels; `prior` is the
// row above as pixels (zeros above the first row). False for a filter type PNG does not have.
// The filters that add the pixel to the left keep it in registers: going through memory for
// each byte waits on the store just made.
template <int Bpp>
bool unfilter(int filter, unsigned char* row, const unsigned char* prior, size_t bytes) {
    switch (filter) {
    case 0:
        return true;
    case 1: {
        unsigned char left[Bpp] = {};
        for (size_t i = 0; i < bytes; i += Bpp) {
            for (int c = 0; c < Bpp; ++c) {
                left[c] = static_cast<unsigned char>(left[c] + row[i + c]);
                row[i + c] = left[c];
            }
        }
        return true;
    }
    case 2:
        addBytes(row, prior, bytes);
        return true;
    case 3: {
        unsigned char left[Bpp] = {};
        for (size_t i = 0; i < bytes; i += Bpp) {
            for (int c = 0; c < Bpp; ++c) {
                left[c] = static_cast<unsigned char>(row[i + c] + ((left[c] + prior[i + c]) >> 1));
                row[i + c] = left[c];
            }
        }
        return true;
    }
    case 4: {
        int left[Bpp] = {};
        int upLeft[Bpp] = {};
        for (size_t i = 0; i < bytes; i += Bpp) {
            for (int c = 0; c < Bpp; ++c) {
                const int up = prior[i + c];
                left[c] = static_cast<unsigned char>(row[i + c] + paeth(left[c], up, upLeft[c]));
                upLeft[c] = up;
                row[i + c] = static_cast<unsigned char>(left[c]);
            }
        }
        return true;
    }
    default:
        return false;
    }
}

// Every row's filter undone in place: each row is its filter byte and its bytes.
template <int Bpp> bool unfilterAll(unsigned char* rows, size_t rowBytes, int height) {
    static const unsigned char zeros[4 * 32767] = {};
    const unsigned char* prior = zeros;
    for (int y = 0; y < height; ++y) {
        unsigned char* row = rows + 1;
        if (!unfilter<Bpp>(rows[0], row, prior, rowBytes)) {
            return false;
        }
        prior = row;
        rows += rowBytes + 1;
    }
    return true;
}

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// The picture of a PNG of the common kind as a view of `rows`, the inflated rows with their filter
// bytes, kept by the calling thread for its next photo; null for anything else.
QImage decodeView(const QByteArray& blob, std::vector<unsigned char>& rows) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto* bytes = reinterpret_cast<const unsigned char*>(blob.constData());
    const auto size = static_cast<size_t>(blob.size());
    if (size < 8 || std::memcmp(bytes, signature, 8) != 0) {
        return {};
    }
    Chunks chunks(bytes, size);
    Chunk chunk;
    // The header: 8 bits a channel, RGB or RGBA, the one compression and filter method, not
    // interlaced.
    if (!chunks.next(chunk) || !isType(chunk.type, "IHDR") || chunk.length != 13) {
        return {};
    }
    const quint32 width = bigEndian32(chunk.data);
    const quint32 height = bigEndian32(chunk.data + 4);
    const int depth = chunk.data[8];
    const int color = chunk.data[9];
    if (width == 0 || height == 0 || width > 32767 || height > 32767 || depth != 8 ||
        (color != 2 && color != 6) || chunk.data[10] != 0 || chunk.data[11] != 0 ||
        chunk.data[12] != 0) {
        return {};
    }
    const int channels = color == 2 ? 3 : 4;
    const qint64 limit = static_cast<qint64>(QImageReader::allocationLimit()) * 1024 * 1024;
    if (limit > 0 && static_cast<qint64>(width) * height * 4 > limit) {
        return {};
    }
    // The pixels' chunks follow one another; the others may be any ancillary chunk but a
    // transparency or colour-space chunk (which change what the pixels mean: the general reader
    // corrects for them). Any other critical chunk, even a palette suggested for RGB, is left to
    // the reader. A stream in one chunk is inflated where it lies; one in several is joined first.
    const unsigned char* compressed = nullptr;
    size_t compressedSize = 0;
    QByteArray joined;
    int pixelChunks = 0;
    bool pixelsEnded = false;
    bool ended = false;
    while (!ended && chunks.next(chunk)) {
        const unsigned char* type = chunk.type;
        if (isType(type, "IDAT")) {
            if (pixelsEnded) {
                return {};
            }
            if (++pixelChunks == 1) {
                compressed = chunk.data;
                compressedSize = chunk.length;
            } else {
                if (pixelChunks == 2) {
                    joined.append(reinterpret_cast<const char*>(compressed),
                                  static_cast<qsizetype>(compressedSize));
                }
                joined.append(reinterpret_cast<const char*>(chunk.data),
                              static_cast<qsizetype>(chunk.length));
            }
            continue;
        }
        pixelsEnded = pixelChunks > 0;
        if (isType(type, "IEND")) {
            ended = true;
        } else if (isType(type, "tRNS") || isType(type, "gAMA") || isType(type, "cHRM") ||
                   isType(type, "iCCP") || isType(type, "sRGB")) {
            return {};
        } else if ((type[0] & 0x20) == 0) {
            return {};
        }
    }
    // A file cut before its end chunk, or with a damaged chunk, is left to the general reader.
    if (!ended || pixelChunks == 0) {
        return {};
    }
    if (pixelChunks > 1) {
        compressed = reinterpret_cast<const unsigned char*>(joined.constData());
        compressedSize = static_cast<size_t>(joined.size());
    }
    const size_t rowBytes = static_cast<size_t>(width) * channels;
    const size_t inflatedSize = (rowBytes + 1) * height;
    static thread_local std::unique_ptr<libdeflate_decompressor, FreeDecompressor> inflater(
        libdeflate_alloc_decompressor());
    if (!inflater) {
        return {};
    }
    try {
        rows.resize(inflatedSize);
    } catch (const std::bad_alloc&) {
        return {};
    }
    // The stream must give exactly the rows and end with the pixels' chunks; its checksum is
    // checked too.
    size_t read = 0;
    if (libdeflate_zlib_decompress_ex(inflater.get(), compressed, compressedSize, rows.data(),
                                      inflatedSize, &read, nullptr) != LIBDEFLATE_SUCCESS ||
        read != compressedSize) {
        return {};
    }
    const bool unfiltered = channels == 3
                                ? unfilterAll<3>(rows.data(), rowBytes, static_cast<int>(height))
                                : unfilterAll<4>(rows.data(), rowBytes, static_cast<int>(height));
    if (!unfiltered) {
        return {};
    }
    // The pixels start after each row's filter byte.
    return QImage(rows.data() + 1, static_cast<int>(width), static_cast<int>(height),
                  static_cast<qsizetype>(rowBytes + 1),
                  channels == 3 ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
}

// The inflated rows of the calling thread's last photo are kept for its next one, up to the size
// of a large photo, so that a list's photos take no new memory each.
constexpr size_t KeptRowBytes = 1024 * 1024;

template <class Use> QImage decodeWith(const QByteArray& blob, Use use) {
    static thread_local std::vector<unsigned char> rows;
    const QImage view = decodeView(blob, rows);
    QImage image = view.isNull() ? QImage() : use(view);
    if (rows.capacity() > KeptRowBytes) {
        std::vector<unsigned char>().swap(rows);
    }
    return image;
}

} // namespace

QImage PngDecoder::decodeCommon(const QByteArray& blob) {
    return decodeWith(blob, [](const QImage& view) { return view.copy(); });
}

QImage PngDecoder::decodeCommonAsReader(const QByteArray& blob) {
    return decodeWith(blob, [](const QImage& view) {
        // Three bytes a pixel convert from the rows as they lie; the conversion of four-byte
        // pixels wants each row on a four-byte boundary, so those rows are copied first.
        return view.format() == QImage::Format_RGB888
                   ? view.convertToFormat(QImage::Format_RGB32)
                   : view.copy().convertToFormat(QImage::Format_ARGB32);
    });
}
