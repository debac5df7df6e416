#pragma once

#include "ListFiller.h"
#include "RoundPhotoCache.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <type_traits>

class BoundList;
class ListRow;
class QLabel;
class Query;
class Screen;
class QWidget;

// A list of members' rows with round photos filling a screen's content: the list bound to its
// query, its filler, and the hidden default picture (`ImgPadrao`) and circle the photos are cut
// with, as the rankings and the challenge agenda show them.
class PhotoList {
public:
    // Rows `rowHeight` high bound to `query`; the circle label is named `circleName`.
    PhotoList(Screen* screen, int rowHeight, Query* query,
              const QString& circleName = QStringLiteral("Circle"));

    // The hidden `ImgPadrao` label holding the default picture, which rows without a photo of a
    // member show.
    static QLabel* defaultPictureLabel(QWidget* parent);

    BoundList* lista() const { return lista_; }
    QLabel* imgPadrao() const { return imgPadrao_; }
    QLabel* circle() const { return circle_; }
    ListFiller& filler() { return *filler_; }

    // Fills `filler`'s list with `entries` (the first screenful at once), each row by `fillRow`
    // with photos cut round to `diameter` (each photo decoded once and kept for later fillings,
    // RoundPhotoCache); the photos `photosOf` names for a batch's entries are decoded together
    // while its rows are made, each put in its row (RoundPhotoCache::place) before the batch is
    // shown; `done` runs after the last row.
    template <typename Entry>
    static void fill(ListFiller& filler, int diameter, QVector<Entry> entries,
                     void (*fillRow)(ListRow*, const Entry&, RoundPhotoCache&),
                     std::type_identity_t<QList<QByteArray> (*)(const Entry&)> photosOf,
                     std::function<void()> done = nullptr) {
        auto photos = std::make_shared<RoundPhotoCache>(diameter);
        const auto count = static_cast<int>(entries.size());
        // The entries are shared by both steps (a copy of a QVector shares its items).
        const QVector<Entry> read = entries;
        filler.start(
            count,
            [entries = std::move(entries), photos, fillRow](ListRow* row, int index) {
                fillRow(row, entries[index], *photos);
            },
            std::move(done),
            [read, photos, photosOf](int from, int to) {
                QList<QByteArray> blobs;
                for (int index = from; index < to; ++index) {
                    blobs << photosOf(read[index]);
                }
                photos->startDecoding(blobs);
            },
            [photos](int, int) { photos->finishDecoding(); });
    }

private:
    BoundList* lista_;
    QLabel* imgPadrao_;
    QLabel* circle_;
    std::unique_ptr<ListFiller> filler_;
};
