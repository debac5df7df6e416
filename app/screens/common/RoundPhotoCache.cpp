/*
 * Cuts each distinct blob round once and then hands out the stored pixmap, keyed by the blob's
 * bytes. A null column becomes an empty blob, so it shares the entry of the empty ones.
 */
#include "RoundPhotoCache.h"

#include "Photos.h"

#include <data/Query.h>

QPixmap RoundPhotoCache::photo(const Query& query, const QString& column) {
    return photo(query.isNull(column) ? QByteArray() : query.blob(column));
}

QPixmap RoundPhotoCache::photo(const QByteArray& blob) {
    const auto it = cache_.constFind(blob);
    if (it != cache_.constEnd()) {
        return it.value();
    }
    const QPixmap round =
        Photos::roundCut(Photos::fromBlob(blob, Photos::defaultPicture()), diameter_);
    cache_.insert(blob, round);
    return round;
}
