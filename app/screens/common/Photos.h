#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>

class Query;

// Member photos and club logos from blob columns.
namespace Photos {
// The picture of a blob: the default picture when the blob is empty (null column) or is not a
// picture the decoder knows (PNG, JPEG, ...).
QImage fromBlob(const QByteArray& blob, const QImage& defaultPicture);
// Same, read from a column of the query's current row (null column -> default picture).
QImage fromColumn(const Query& query, const QString& column, const QImage& defaultPicture);
// The picture cut round, filling a circle of the given diameter (the circle shape's fill) with
// a light ring at its edge; a null picture gives a transparent square.
QPixmap roundCut(const QImage& picture, int diameter);
// The same as an image; it touches no pixmap, so it may be made off the GUI thread.
QImage roundImage(const QImage& picture, int diameter);
// The picture scaled into the given size, keeping its proportions.
QPixmap fitted(const QImage& picture, QSize size);
// The picture encoded as PNG, as photos are written back.
QByteArray toPng(const QImage& picture);
// The default picture shown for a member without photo (and a club without logo).
QImage defaultPicture();
} // namespace Photos
