/*
 * Turns stored image bytes into pictures and back, and shapes pictures for display. Reading goes
 * from a query column through the blob decoder, and every way it can fail ends in the caller's
 * default picture. Nothing is kept between calls.
 */
#include "Photos.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <data/Query.h>
#include <resources/Pictures.h>

QImage Photos::fromBlob(const QByteArray& blob, const QImage& defaultPicture) {
    if (blob.isEmpty()) {
        return defaultPicture;
    }
    QImage picture;
    if (!picture.loadFromData(blob)) {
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

QPixmap Photos::roundCut(const QImage& picture, int diameter) {
    QPixmap round(diameter, diameter);
    round.fill(Qt::transparent);
    if (picture.isNull()) {
        return round;
    }
    // The picture fills the circle like a bitmap fill: scaled to cover it, centred, cut round.
    const QImage cover = picture.scaled(diameter, diameter, Qt::KeepAspectRatioByExpanding,
                                        Qt::SmoothTransformation);
    QPainter p(&round);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    // The half-pixel inset keeps the smoothed edge inside the pixmap: for diameter 42 the circle
    // runs from 0.5 to 41.5.
    circle.addEllipse(QRectF(0.5, 0.5, diameter - 1.0, diameter - 1.0));
    p.setClipPath(circle);
    // The overhang is split evenly: a 200 x 100 picture cut to 50 is scaled to 100 x 50 and drawn
    // at x = -25, y = 0.
    p.drawImage(QPoint((diameter - cover.width()) / 2, (diameter - cover.height()) / 2), cover);
    // The ring's outer edge lies at 0.25, outside the clip at 0.5, so the clip would shave it.
    p.setClipping(false);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(1, 1, diameter - 2.0, diameter - 2.0));
    return round;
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
