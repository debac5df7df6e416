// Decoding a member's photo and cutting it round, as the photo lists do for every photo they have
// not kept: the same PNG (160 x 160, the schedule benchmark's photo, each blob made distinct by
// bytes after its end) through Qt's image reader and through the direct decoder of the common
// PNG kind, and the round cut the lists show (42 px). One thread, medians of the runs.
//
//   bench-photo-decoding [--iterations N]
#include "Figures.h"
#include "SamplePhoto.h"
#include "screens/common/Photos.h"
#include "screens/common/PngDecoder.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Median microseconds of `run` over `iterations` runs of 100 calls each.
double medianUs(int iterations, const std::function<void(int)>& run) {
    std::vector<double> times;
    for (int i = 0; i < iterations; ++i) {
        QElapsedTimer t;
        t.start();
        for (int k = 0; k < 100; ++k) {
            run(i * 100 + k);
        }
        times.push_back(static_cast<double>(t.nsecsElapsed()) / 1000.0 / 100);
    }
    return BenchFigures::median(std::move(times));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int iterations = BenchFigures::iterationsOption(app.arguments(), 50, 5);
    const QByteArray photo = samplePhoto();
    std::vector<QByteArray> blobs;
    for (int i = 0; i < 64; ++i) {
        blobs.push_back(photo + QByteArray::number(100001 + i));
    }
    const auto blob = [&blobs](int i) {
        return blobs[static_cast<size_t>(i) % blobs.size()];
    };
    const QImage decoded = PngDecoder::decodeCommonAsReader(blobs[0]);
    if (decoded.isNull()) {
        std::fprintf(stderr, "the sample photo is not of the common kind\n");
        return 1;
    }
    const double reader = medianUs(iterations, [&blob](int i) {
        QImage picture;
        picture.loadFromData(blob(i));
    });
    const double direct =
        medianUs(iterations, [&blob](int i) { (void)PngDecoder::decodeCommonAsReader(blob(i)); });
    const double cut =
        medianUs(iterations, [&decoded](int) { (void)Photos::roundImage(decoded, 42); });
    std::printf("a %lld-byte 160 x 160 PNG photo, %d runs of 100 (median)\n",
                static_cast<long long>(photo.size()), iterations);
    std::printf("  decoded by the image reader: %.1f us\n", reader);
    std::printf("  decoded directly:            %.1f us (%.2f x the reader)\n", direct,
                direct / reader);
    std::printf("  cut round (42 px):           %.1f us\n", cut);
    return 0;
}
