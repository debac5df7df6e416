#pragma once

#include <QByteArray>
#include <QHash>
#include <QPixmap>
#include <QString>

class Query;

// Round photos of one list filling, by blob: rows without a photo all show the default
// picture, which is decoded and cut once per filling instead of once per row.
class RoundPhotoCache {
public:
    explicit RoundPhotoCache(int diameter) : diameter_(diameter) {}

    // The photo in `column` of the query's current row, cut round (the default picture when
    // the column is null or holds no picture).
    QPixmap photo(const Query& query, const QString& column);
    // The photo of a blob, cut round (the default picture for an empty blob).
    QPixmap photo(const QByteArray& blob);

private:
    int diameter_;
    QHash<QByteArray, QPixmap> cache_;
};
