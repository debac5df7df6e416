/*
 * Paints a fixed 20 by 20 grid of coloured squares and encodes it in memory.
 */
#include "SamplePhoto.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

QByteArray samplePhoto() {
    QImage image(160, 160, QImage::Format_RGB32);
    QPainter p(&image);
    for (int y = 0; y < 160; y += 8) {
        for (int x = 0; x < 160; x += 8) {
            // The remainder keeps channels below 255: x = 40 gives red 280 % 255 = 25.
            p.fillRect(x, y, 8, 8, QColor((x * 7) % 255, (y * 5) % 255, (x + y) % 255));
        }
    }
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
