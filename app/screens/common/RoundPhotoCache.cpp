#include "RoundPhotoCache.h"

#include "DecodingThreads.h"
#include "ListRow.h"
#include "Photos.h"

#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QPair>
#include <QSemaphore>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <climits>
#include <data/Query.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Key = QPair<int, QByteArray>; // diameter, the photo's bytes

// How long the list's thread looks for the decoding threads to finish before it takes what is
// left and then sleeps: a screenful's photos take a few hundred microseconds.
constexpr qint64 LookBeforeSleeping = 500'000; // ns

// Kept as images (a pixmap made from one shares its pixels), so nothing of the GUI outlives
// the application object. Used from the GUI thread only.
QCache<Key, QImage>& kept() {
    static QCache<Key, QImage> photos(RoundPhotoCache::KeptBytes);
    return photos;
}

} // namespace

// Photos decoded and cut by several threads: each takes the next photo no one has taken until
// none is left. A helper that starts late finds nothing to do; the job lives until the last
// helper is done with it.
struct RoundPhotoCache::DecodeJob {
    std::vector<QByteArray> blobs;
    std::vector<QImage> rounds;
    QImage fallback;
    int diameter = 0;
    // Where each photo is in `blobs`.
    QHash<QByteArray, qsizetype> index;
    std::atomic<size_t> next{0};
    QSemaphore finished;

    void work() {
        for (size_t i = next++; i < blobs.size(); i = next++) {
            rounds[i] = Photos::roundImage(Photos::fromBlob(blobs[i], fallback), diameter);
            finished.release();
        }
    }

    bool done() const { return finished.available() >= static_cast<int>(blobs.size()); }

    // The photo's index in the job, or -1.
    qsizetype indexOf(const QByteArray& blob) const {
        const auto it = index.constFind(blob);
        return it == index.constEnd() ? -1 : it.value();
    }
};

namespace {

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

void RoundPhotoCache::startDecoding(const QList<QByteArray>& blobs) {
    finishDecoding();
    auto job = std::make_shared<DecodeJob>();
    for (const QByteArray& blob : blobs) {
        if (!job->index.contains(blob) && !kept().contains(Key(diameter_, blob))) {
            job->index.insert(blob, static_cast<qsizetype>(job->blobs.size()));
            job->blobs.push_back(blob);
        }
    }
    const size_t count = job->blobs.size();
    if (count == 0) {
        return;
    }
    job->rounds.resize(count);
    // The default picture is made on this thread (it is drawn once and kept).
    job->fallback = Photos::defaultPicture();
    job->diameter = diameter_;
    DecodingThreads::shared().run([job] { job->work(); },
                                  static_cast<int>(std::min<size_t>(count, INT_MAX)));
    decoding_ = std::move(job);
}

void RoundPhotoCache::place(ListRow* row, const QString& name, const QByteArray& blob,
                            const QRect& where) {
    if (decoding_ != nullptr) {
        if (const qsizetype index = decoding_->indexOf(blob); index >= 0) {
            // The label is made now, in its place among the row's objects; its photo follows.
            row->addImage(name, QPixmap(), where);
            waiting_.push_back({row, name, static_cast<size_t>(index), where});
            return;
        }
    }
    row->addImage(name, photo(blob), where);
}

void RoundPhotoCache::place(ListRow* row, const QString& name, const Query& query,
                            const QString& column, const QRect& where) {
    place(row, name, query.isNull(column) ? QByteArray() : query.blob(column), where);
}

void RoundPhotoCache::finishDecoding() {
    if (decoding_ == nullptr) {
        return;
    }
    const std::shared_ptr<DecodeJob> job = std::move(decoding_);
    // With several decoding threads this thread leaves the photos to them: taking one itself
    // while they all decode makes it the last to finish. It looks for the end for a while
    // before it sleeps (a wake from sleep costs tens of microseconds), and takes what is left
    // if they have not come to it by then (busy cores). With a single decoding thread it
    // takes its share at once.
    if (DecodingThreads::shared().count() > 1) {
        QElapsedTimer looking;
        looking.start();
        while (!job->done() && looking.nsecsElapsed() < LookBeforeSleeping) {
            QThread::yieldCurrentThread();
        }
    }
    job->work();
    job->finished.acquire(static_cast<int>(job->blobs.size()));
    for (size_t i = 0; i < job->blobs.size(); ++i) {
        keep(Key(diameter_, job->blobs[i]), job->rounds[i]);
    }
    for (const Waiting& w : std::exchange(waiting_, {})) {
        w.row->addImage(w.name, QPixmap::fromImage(job->rounds[w.photo]), w.where);
    }
}

void RoundPhotoCache::forgetAll() {
    kept().clear();
}
