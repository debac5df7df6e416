#include "Photos.h"

#include "PngDecoder.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <data/Query.h>
#include <resources/Pictures.h>

QImage Photos::fromBlob(const QByteArray& blob, const QImage& defaultPicture) {
    if (blob.isEmpty()) {
        return defaultPicture;
    }
    QImage picture = PngDecoder::decodeCommonAsReader(blob);
    if (picture.isNull() && !picture.loadFromData(blob)) {
        // A blob that is no picture shows like a missing photo rather than an empty hole.
        return defaultPicture;
    }
    return picture;
}

QImage Photos::fromColumn(const Query& query, const QString& column,
                          const QImage& defaultPicture) {
    if (query.isNull(column)) {
        return defaultPicture;
    }
    return fromBlob(query.blob(column), defaultPicture);
}

namespace {

// What the circle leaves of a square picture (its coverage as alpha, edges antialiased) and the
// light ring drawn over its edge, made once per diameter: cutting a photo is then two blends of
// prepared images instead of a clip path and a stroke rasterized for every photo.
struct CircleParts {
    QImage mask;
    QImage ring;
};

QImage transparentSquare(int diameter) {
    QImage square(diameter, diameter, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    return square;
}

CircleParts circleParts(int diameter) {
    static QMutex guard;
    static QHash<int, CircleParts> made;
    {
        const QMutexLocker lock(&guard);
        if (const auto it = made.constFind(diameter); it != made.constEnd()) {
            return it.value();
        }
    }
    // Painted without the lock held: painting may hand work to Qt's worker threads and wait for
    // them, and a thread that waits must hold no lock a worker may want.
    CircleParts parts{transparentSquare(diameter), transparentSquare(diameter)};
    {
        QPainter p(&parts.mask);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(QRectF(0.5, 0.5, diameter - 1.0, diameter - 1.0));
        p.fillPath(circle, Qt::black);
    }
    {
        QPainter p(&parts.ring);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(1, 1, diameter - 2.0, diameter - 2.0));
    }
    const QMutexLocker lock(&guard);
    return made.insert(diameter, parts).value();
}

} // namespace

QImage Photos::roundImage(const QImage& picture, int diameter) {
    if (picture.isNull() || diameter <= 0) {
        return transparentSquare(qMax(0, diameter));
    }
    // The picture fills the circle like a bitmap fill: scaled to cover it, centred, cut round.
    const QImage cover = picture.scaled(diameter, diameter, Qt::KeepAspectRatioByExpanding,
                                        Qt::SmoothTransformation);
    QImage round = cover
                       .copy((cover.width() - diameter) / 2, (cover.height() - diameter) / 2,
                             diameter, diameter)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const CircleParts parts = circleParts(diameter);
    QPainter p(&round);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, parts.mask);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(0, 0, parts.ring);
    return round;
}

QPixmap Photos::roundCut(const QImage& picture, int diameter) {
    return QPixmap::fromImage(roundImage(picture, diameter));
}

QPixmap Photos::fitted(const QImage& picture, QSize size) {
    if (picture.isNull()) {
        return {};
    }
    return QPixmap::fromImage(picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QByteArray Photos::toPng(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A null picture cannot be encoded and leaves the bytes empty, which fromBlob reads back as
    // the default picture.
    picture.save(&buffer, "PNG");
    return bytes;
}

QImage Photos::defaultPicture() {
    return Pictures::image(Pictures::Kind::DefaultPhoto, 160);
}
