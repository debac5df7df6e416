#pragma once

#include <QByteArray>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

class ListRow;
class Query;

// Round photos by the photo's bytes: a photo is decoded and cut once and then kept for later
// fillings of any list (the same member in several slots, the schedule listed again after a
// booking, another court, another day), up to KeptBytes of photos and pictures, the least
// recently shown going first. Rows without a photo all share the default picture. The bytes
// are the key, so a member who changes the photo is shown the new one at once.
class RoundPhotoCache {
public:
    explicit RoundPhotoCache(int diameter) : diameter_(diameter) {}

    // The photo in `column` of the query's current row, cut round (the default picture when
    // the column is null or holds no picture).
    QPixmap photo(const Query& query, const QString& column) const;
    // The photo of a blob, cut round (the default picture for an empty blob).
    QPixmap photo(const QByteArray& blob) const;
    // Overlapping the decoding with making the rows: `startDecoding` hands the photos of `blobs`
    // that are not kept yet to the worker threads and returns at once; the rows are made
    // meanwhile, each photo put in its row with `place`; `finishDecoding` waits for them
    // (taking what the threads have not come to), keeps them and sets the photos `place` was
    // waiting for. The rows placed into must live until then.
    void startDecoding(const QList<QByteArray>& blobs);
    // The photo of a blob (the default picture for an empty one), cut round, as the image
    // `name` of `row` at `where` (ListRow::addImage): at once when it is kept or not being
    // decoded, else when `finishDecoding` is called.
    void place(ListRow* row, const QString& name, const QByteArray& blob, const QRect& where);
    void place(ListRow* row, const QString& name, const Query& query, const QString& column,
               const QRect& where);
    void finishDecoding();

    // What the kept photos may take: their bytes and their round pictures together.
    static constexpr qsizetype KeptBytes = 8 * 1024 * 1024;
    // Forgets every kept photo (the next filling decodes each anew).
    static void forgetAll();

private:
    struct DecodeJob;
    struct Waiting {
        ListRow* row;
        QString name;
        size_t photo; // index in the job
        QRect where;
    };

    int diameter_;
    std::shared_ptr<DecodeJob> decoding_;
    std::vector<Waiting> waiting_;
};
