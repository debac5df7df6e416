#include "RoundPhotoCache.h"

#include "Photos.h"

#include <QCache>
#include <QPair>
#include <data/Query.h>

namespace {

using Key = QPair<int, QByteArray>; // diameter, the photo's bytes

// Kept as images (a pixmap made from one shares its pixels), so nothing of the GUI outlives
// the application object. Used from the GUI thread only.
QCache<Key, QImage>& kept() {
    static QCache<Key, QImage> photos(RoundPhotoCache::KeptBytes);
    return photos;
}

void keep(const Key& key, const QImage& round) {
    // A photo larger than the whole budget is shown but not kept.
    kept().insert(key, new QImage(round), key.second.size() + round.sizeInBytes());
}

} // namespace

QPixmap RoundPhotoCache::photo(const Query& query, const QString& column) const {
    return photo(query.isNull(column) ? QByteArray() : query.blob(column));
}

QPixmap RoundPhotoCache::photo(const QByteArray& blob) const {
    const Key key(diameter_, blob);
    if (const QImage* known = kept().object(key)) {
        return QPixmap::fromImage(*known);
    }
    const QImage round =
        Photos::roundImage(Photos::fromBlob(blob, Photos::defaultPicture()), diameter_);
    keep(key, round);
    return QPixmap::fromImage(round);
}

void RoundPhotoCache::forgetAll() {
    kept().clear();
}
