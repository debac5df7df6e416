#include "PngDecoder.h"

#include <QImageReader>
#include <csetjmp>
#include <cstring>
#include <png.h>

namespace {

struct Source {
    const unsigned char* bytes;
    size_t size;
    size_t at;
};

void readFromBlob(png_structp png, png_bytep out, size_t length) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (source->size - source->at < length) {
        png_error(png, "truncated");
    }
    std::memcpy(out, source->bytes + source->at, length);
    source->at += length;
}

// A damaged file ends the decoding quietly: the caller falls back to the general reader, which
// decides what is shown.
[[noreturn]] void stop(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// Everything libpng may jump out of lives here, with no object of its own that has a
// destructor; the image written into belongs to the caller.
bool decode(png_structp png, png_infop info, Source* source, QImage* image) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_read_fn(png, source, readFromBlob);
    // The zlib stream's own checksum is not checked: every chunk's CRC, which covers the same
    // bytes, still is, so a damaged photo is still refused.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int color = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &color, &interlace, nullptr, nullptr);
    // A transparency chunk changes what the pixels mean, and the general reader corrects for
    // the colour-space chunks.
    constexpr png_uint_32 otherMeaning =
        PNG_INFO_tRNS | PNG_INFO_gAMA | PNG_INFO_cHRM | PNG_INFO_iCCP | PNG_INFO_sRGB;
    if (depth != 8 || interlace != PNG_INTERLACE_NONE ||
        (color != PNG_COLOR_TYPE_RGB && color != PNG_COLOR_TYPE_RGB_ALPHA) ||
        png_get_valid(png, info, otherMeaning) != 0) {
        return false;
    }
    const int channels = color == PNG_COLOR_TYPE_RGB ? 3 : 4;
    const qint64 limit = static_cast<qint64>(QImageReader::allocationLimit()) * 1024 * 1024;
    if (width > 32767 || height > 32767 ||
        (limit > 0 && static_cast<qint64>(width) * height * 4 > limit)) {
        return false;
    }
    *image = QImage(static_cast<int>(width), static_cast<int>(height),
                    channels == 3 ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
    if (image->isNull() || png_get_rowbytes(png, info) != width * static_cast<size_t>(channels)) {
        return false;
    }
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, image->scanLine(static_cast<int>(y)), nullptr);
    }
    // The chunks after the pixels are read too, so a file cut short is refused as the general
    // reader refuses it.
    png_read_end(png, nullptr);
    return true;
}

} // namespace

QImage PngDecoder::decodeCommon(const QByteArray& blob) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (blob.size() < 8 || std::memcmp(blob.constData(), signature, 8) != 0) {
        return {};
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stop, ignoreWarning);
    if (png == nullptr) {
        return {};
    }
    png_infop info = png_create_info_struct(png);
    QImage image;
    Source source{reinterpret_cast<const unsigned char*>(blob.constData()),
                  static_cast<size_t>(blob.size()), 0};
    const bool decoded = info != nullptr && decode(png, info, &source, &image);
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    return decoded ? image : QImage();
}

QImage PngDecoder::decodeCommonAsReader(const QByteArray& blob) {
    const QImage image = decodeCommon(blob);
    if (image.isNull()) {
        return image;
    }
    return image.convertToFormat(image.format() == QImage::Format_RGB888 ? QImage::Format_RGB32
                                                                         : QImage::Format_ARGB32);
}
