// Member photos decode to the pixels the general image reader gives, whichever way they take:
// the common PNG kind inflated and unfiltered directly, every other file through the reader, and
// a damaged file to the default picture as before.
#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>
#include <libdeflate.h>
#include <png.h>
#include <screens/common/Photos.h>
#include <screens/common/PngDecoder.h>
#include <vector>

namespace {

// The defaults are the common kind, 8-bit RGB without interlacing or extra chunks; a test changes
// just the field it is about.
struct PngKind {
    int colorType = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    int filter = PNG_ALL_FILTERS;
    bool interlaced = false;
    bool transparencyChunk = false;
    bool gammaChunk = false;
};

// libpng hands over its output in pieces; the io pointer is the QByteArray that writePng
// registers.
void appendBytes(png_structp png, png_bytep data, size_t length) {
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}

// Given to libpng because its default flush would treat the io pointer as a FILE, which it is not
// here.
void flushNothing(png_structp) {}

// `picture` written as a PNG of the given kind by libpng itself (the app's own writer makes only
// some kinds, and never chooses the filter or interlacing).
QByteArray writePng(const QImage& picture, const PngKind& kind) {
    // A colour type other than RGB and RGBA counts as one grey channel, so a palette or
    // grey-with-alpha kind would need its own case here.
    const int channels = kind.colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                         : kind.colorType == PNG_COLOR_TYPE_RGB     ? 3
                                                                    : 1;
    const int bytesPerSample = kind.depth / 8;
    std::vector<std::vector<png_byte>> rows(static_cast<size_t>(picture.height()));
    for (int y = 0; y < picture.height(); ++y) {
        auto& row = rows[static_cast<size_t>(y)];
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            const int samples[4] = {qRed(p), qGreen(p), qBlue(p), qAlpha(p)};
            for (int c = 0; c < channels; ++c) {
                const int value = channels == 1 ? qGray(p) : samples[c];
                for (int b = 0; b < bytesPerSample; ++b) {
                    row.push_back(static_cast<png_byte>(value)); // 16 bits: v * 257
                }
            }
        }
    }
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width()),
                 static_cast<png_uint_32>(picture.height()), kind.depth, kind.colorType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, kind.filter);
    // Marks black as the transparent colour. Like the gamma, it must be set before png_write_info,
    // which writes these chunks.
    if (kind.transparencyChunk) {
        png_color_16 transparent{};
        transparent.red = transparent.green = transparent.blue = transparent.gray = 0;
        png_set_tRNS(png, info, nullptr, 0, &transparent);
    }
    if (kind.gammaChunk) {
        png_set_gAMA(png, info, 1.0 / 1.8);
    }
    png_write_info(png, info);
    // Collected only after the rows are complete, since a row's buffer may move while bytes are
    // still being added to it.
    std::vector<png_bytep> pointers;
    for (auto& row : rows) {
        pointers.push_back(row.data());
    }
    // Writes all passes itself when the picture is interlaced, so the rows are handed over once in
    // either case.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A PNG put together chunk by chunk, for the files no writer makes: each chunk with its length
// and CRC, the pixels' rows (each its filter byte and bytes) compressed into one stream.
QByteArray bigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        // The shifts are 24, 16, 8 and 0, so 258 becomes the bytes 0, 0, 1, 2.
        bytes[i] = static_cast<char>(value >> (24 - 8 * i));
    }
    return bytes;
}

QByteArray chunk(const QByteArray& type, const QByteArray& data) {
    // The CRC covers the type and the data but not the length, and the length counts the data
    // alone. A caller can thus pass wrong data and still get a chunk that is right in itself.
    const QByteArray body = type + data;
    return bigEndian(static_cast<quint32>(data.size())) + body +
           bigEndian(libdeflate_crc32(0, body.constData(), static_cast<size_t>(body.size())));
}

QByteArray zlibStream(const QByteArray& raw) {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
    // The bound is the largest size the compressed stream can have, so compression cannot run out
    // of room; the buffer is then cut to the size really used.
    QByteArray out(static_cast<qsizetype>(libdeflate_zlib_compress_bound(
                       compressor, static_cast<size_t>(raw.size()))),
                   '\0');
    out.resize(static_cast<qsizetype>(
        libdeflate_zlib_compress(compressor, raw.constData(), static_cast<size_t>(raw.size()),
                                 out.data(), static_cast<size_t>(out.size()))));
    libdeflate_free_compressor(compressor);
    return out;
}

const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);

// A 3 x 2 RGB picture's header, and its rows with the given filter bytes.
QByteArray header() {
    // Width and height take four bytes each, then come depth 8, colour type 2 (RGB) and zeros for
    // compression, filter method and no interlacing. The explicit length keeps the zero bytes, at
    // which a plain C string would end.
    return chunk("IHDR", bigEndian(3) + bigEndian(2) + QByteArray("\x08\x02\x00\x00\x00", 5));
}

// A row is one filter byte and 3 pixels of 3 bytes, so 10 bytes, and the whole picture is 20. The
// tests for missing and surplus rows cut at 10 for that reason.
QByteArray rows(char firstFilter, char secondFilter) {
    QByteArray raw;
    raw += firstFilter;
    raw += QByteArray("\x10\x20\x30\x40\x50\x60\x70\x80\x90", 9);
    raw += secondFilter;
    raw += QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9);
    return raw;
}

// Noise with flat patches and gradients, so that every filter has something to do.
QImage samplePicture(int width, int height, bool alpha, quint32 seed) {
    // The seed is fixed by the caller, so a failing picture comes out the same on the next run.
    QRandomGenerator random(seed);
    QImage picture(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int a = alpha ? static_cast<int>(random.bounded(256)) : 255;
            picture.setPixel(x, y,
                             (x / 5 + y / 3) % 3 == 0
                                 ? qRgba(x * 7 % 256, y * 5 % 256, (x + y) % 256, a)
                                 : qRgba(static_cast<int>(random.bounded(256)),
                                         static_cast<int>(random.bounded(256)),
                                         static_cast<int>(random.bounded(256)), a));
        }
    }
    return picture;
}

// What the general reader makes of a blob, as Photos::fromBlob shows it.
QImage byReader(const QByteArray& blob, const QImage& fallback) {
    // The reader detects the format from the bytes; a blob it cannot load gives the fallback.
    QImage picture;
    return picture.loadFromData(blob) ? picture : fallback;
}

QImage fallbackPicture() {
    // 4 x 4 is a size no tested picture has, so the fallback cannot be mistaken for a decoded
    // photo.
    QImage fallback(4, 4, QImage::Format_ARGB32);
    fallback.fill(Qt::blue);
    return fallback;
}

} // namespace

class tst_PhotoDecoding : public QObject {
    Q_OBJECT
private slots:
    void theCommonKindDecodesDirectlyToTheReadersPixels_data() {
        QTest::addColumn<int>("colorType");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QSize>("size");
        // Each single filter is forced on the writer in turn; "mixed" leaves the choice for each
        // row to libpng.
        const std::pair<int, const char*> filters[] = {
            {PNG_FILTER_NONE, "none"},   {PNG_FILTER_SUB, "sub"},     {PNG_FILTER_UP, "up"},
            {PNG_FILTER_AVG, "average"}, {PNG_FILTER_PAETH, "paeth"}, {PNG_ALL_FILTERS, "mixed"}};
        for (const auto& [colorType, colorName] :
             {std::pair{PNG_COLOR_TYPE_RGB, "RGB"}, std::pair{PNG_COLOR_TYPE_RGB_ALPHA, "RGBA"}}) {
            for (const auto& [filter, filterName] : filters) {
                // A 1 x 1 picture has no neighbour to the left or above, so the filters predict
                // from zeros; 7 x 3 gives short rows of 21 or 28 bytes.
                for (const QSize size : {QSize(1, 1), QSize(7, 3), QSize(160, 160)}) {
                    QTest::addRow("%s %s %dx%d", colorName, filterName, size.width(),
                                  size.height())
                        << colorType << filter << size;
                }
            }
        }
    }
    void theCommonKindDecodesDirectlyToTheReadersPixels() {
        QFETCH(int, colorType);
        QFETCH(int, filter);
        QFETCH(QSize, size);
        const bool alpha = colorType == PNG_COLOR_TYPE_RGB_ALPHA;
        PngKind kind;
        kind.colorType = colorType;
        kind.filter = filter;
        const QByteArray blob =
            writePng(samplePicture(size.width(), size.height(), alpha, 7), kind);
        const QImage direct = PngDecoder::decodeCommonAsReader(blob);
        // Without this check a refusal by the direct decoder would show up only as a difference
        // between pictures.
        QVERIFY(!direct.isNull());
        const QImage reader = byReader(blob, fallbackPicture());
        // Compared before the pixels, so that a wrong format is reported as such and not just as
        // unequal images.
        QCOMPARE(direct.format(), reader.format());
        QCOMPARE(direct, reader);
        // The app's entry point must give the same picture as both ways taken separately.
        QCOMPARE(Photos::fromBlob(blob, fallbackPicture()), reader);
    }

    void everyOtherFileGoesToTheReader_data() {
        QTest::addColumn<QByteArray>("blob");
        // Whether the direct decoder is expected to take the file itself. Some rows say true: they
        // are unusual files that it still has to accept.
        QTest::addColumn<bool>("direct");
        const QImage opaque = samplePicture(40, 30, false, 11);
        // Every variant is written from the same picture and differs from the common kind in one
        // property, so a refusal can be put down to that property.
        const auto png = [&opaque](PngKind kind) {
            return writePng(opaque, kind);
        };
        PngKind gray;
        gray.colorType = PNG_COLOR_TYPE_GRAY;
        PngKind deep;
        deep.depth = 16;
        PngKind interlaced;
        interlaced.interlaced = true;
        PngKind keyed;
        keyed.transparencyChunk = true;
        PngKind gamma;
        gamma.gammaChunk = true;
        QTest::newRow("grey") << png(gray) << false;
        QTest::newRow("16 bits a sample") << png(deep) << false;
        QTest::newRow("interlaced") << png(interlaced) << false;
        QTest::newRow("transparent colour") << png(keyed) << false;
        QTest::newRow("palette (the app's writer)")
            << Photos::toPng(opaque.convertToFormat(QImage::Format_Indexed8)) << false;
        // Built by a lambda called on the spot. The loss in JPEG does not matter, since both sides
        // of the comparison decode the same bytes.
        QTest::newRow("JPEG") << [&opaque] {
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            opaque.save(&buffer, "JPEG");
            return jpeg;
        }() << false;
        QTest::newRow("gamma chunk") << png(gamma) << false;
        // The file is complete up to its end chunk, and what follows that chunk must not make the
        // decoder refuse it.
        QTest::newRow("bytes after the end") << png(PngKind{}) + "100042" << true;

        const QByteArray whole = png(PngKind{});
        // The chunk's data starts right after its four-letter type.
        const qsizetype pixels = whole.indexOf("IDAT") + 4;
        QByteArray damaged = whole;
        // Changes one byte inside the compressed data and leaves the length and the stored CRC
        // alone, so the CRC no longer fits.
        damaged[pixels + 20] = static_cast<char>(damaged[pixels + 20] ^ 0x5A);
        QTest::newRow("damaged pixels (checksum of the chunk)") << damaged << false;
        // The chunk's length still promises all the data, but the file ends 30 bytes into it.
        QTest::newRow("cut in the pixels") << whole.left(pixels + 30) << false;
        // An empty chunk is 12 bytes: length, type and CRC, four each. Cutting them removes
        // exactly the end chunk and leaves the pixels whole.
        QTest::newRow("cut before the end chunk") << whole.left(whole.size() - 12) << false;
        QTest::newRow("signature only") << whole.left(8) << false;

        // The first row uses filter 1 (sub), the second filter 4 (Paeth), which also reads the row
        // above.
        const QByteArray pixels2 = zlibStream(rows(1, 4));
        const QByteArray end = chunk("IEND", {});
        QTest::newRow("put together (sub and Paeth rows)")
            << pngSignature + header() + chunk("IDAT", pixels2) + end << true;
        QTest::newRow("a text chunk")
            << pngSignature + header() + chunk("tEXt", "Comment\0photo") + chunk("IDAT", pixels2) +
                   end
            << true;
        // Six bytes are two palette entries of three. An RGB picture may carry such a palette, but
        // the direct decoder leaves the file to the reader.
        QTest::newRow("a suggested palette")
            << pngSignature + header() + chunk("PLTE", QByteArray(6, '\x7f')) +
                   chunk("IDAT", pixels2) + end
            << false;
        // The chunks hold bytes 0 to 4, 5 to 11 and the rest of a single stream, so the decoder
        // has to join them before inflating.
        QTest::newRow("the pixels in three chunks")
            << pngSignature + header() + chunk("IDAT", pixels2.left(5)) +
                   chunk("IDAT", pixels2.mid(5, 7)) + chunk("IDAT", pixels2.mid(12)) + end
            << true;
        // The same stream in two parts, but PNG requires its pixel chunks to follow each other
        // without another chunk between them.
        QTest::newRow("pixel chunks apart")
            << pngSignature + header() + chunk("IDAT", pixels2.left(5)) +
                   chunk("tEXt", "Comment\0photo") + chunk("IDAT", pixels2.mid(5)) + end
            << false;
        // PNG defines filters 0 to 4. The bad byte is compressed along with the rest, so both
        // checksums are right and only a check of the filter byte itself can refuse the file.
        QTest::newRow("a filter type PNG does not have")
            << pngSignature + header() + chunk("IDAT", zlibStream(rows(1, 5))) + end << false;
        // The stream is valid but inflates to 10 bytes where the header calls for 20.
        QTest::newRow("one row short")
            << pngSignature + header() + chunk("IDAT", zlibStream(rows(0, 0).left(10))) + end
            << false;
        // Here it inflates to 30 bytes, 10 more than the header calls for.
        QTest::newRow("a row too many")
            << pngSignature + header() +
                   chunk("IDAT", zlibStream(rows(0, 0) + rows(0, 0).left(10))) + end
            << false;
        // The two extra bytes are inside the chunk and covered by its length and CRC; only the end
        // of the zlib stream gives them away.
        QTest::newRow("bytes after the stream in its chunk")
            << pngSignature + header() + chunk("IDAT", pixels2 + "xx") + end << false;
        QByteArray badSum = pixels2;
        // The last byte belongs to the checksum that closes the zlib stream. The chunk is built
        // afterwards, so its CRC fits the altered data.
        badSum[badSum.size() - 1] = static_cast<char>(badSum[badSum.size() - 1] ^ 1);
        QTest::newRow("the stream's checksum wrong (chunk CRC right)")
            << pngSignature + header() + chunk("IDAT", badSum) + end << false;
        // The capital first letter marks a chunk as critical, so a decoder that does not know it
        // may not skip it as it would a text chunk.
        QTest::newRow("an unknown critical chunk")
            << pngSignature + header() + chunk("QXYZ", "1") + chunk("IDAT", pixels2) + end
            << false;
        QByteArray badText = chunk("tEXt", "Comment\0photo");
        // The last byte of a chunk is part of its CRC, so the text itself is intact. The chunk's
        // CRC counts even though the pixels do not depend on it.
        badText[badText.size() - 1] = static_cast<char>(badText[badText.size() - 1] ^ 1);
        QTest::newRow("a damaged text chunk")
            << pngSignature + header() + badText + chunk("IDAT", pixels2) + end << false;
        // The bracket comes right after Z in ASCII, between the capital and the small letters, so
        // a check for one range from A to z would let it pass.
        QTest::newRow("a chunk name that is not letters")
            << pngSignature + header() + chunk("tE[t", "Comment\0photo") + chunk("IDAT", pixels2) +
                   end
            << false;
        QTest::newRow("no pixels") << pngSignature + header() + end << false;
    }
    void everyOtherFileGoesToTheReader() {
        QFETCH(QByteArray, blob);
        QFETCH(bool, direct);
        // Checks only which way the file takes; the pixels are compared below through
        // Photos::fromBlob.
        QCOMPARE(!PngDecoder::decodeCommon(blob).isNull(), direct);
        const QImage fallback = fallbackPicture();
        // The expected picture comes from the reader at run time, so a damaged file may give a
        // partial picture or the fallback, as long as the app shows the same.
        const QImage expected = byReader(blob, fallback);
        const QImage shown = Photos::fromBlob(blob, fallback);
        QCOMPARE(shown.format(), expected.format());
        QCOMPARE(shown, expected);
    }
};

QTEST_MAIN(tst_PhotoDecoding)
#include "tst_PhotoDecoding.moc"
