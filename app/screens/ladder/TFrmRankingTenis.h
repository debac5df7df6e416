#pragma once

#include "screens/common/ListFiller.h"
#include "screens/common/PhotoList.h"
#include "screens/common/Screen.h"

#include <QByteArray>
#include <QVector>
#include <functional>
#include <memory>

class BoundList;
class ListRow;
class Query;
class QLabel;
class RoundPhotoCache;

// The ladder's ranking: every ranked member in position order with photo, name and challenge
// status ("MARCADO DESAFIO", or the days left to challenge). Read once per showing.
class TFrmRankingTenis : public Screen {
    Q_OBJECT
public:
    explicit TFrmRankingTenis(Screen* opener);

    BoundList* Lista = nullptr;
    QLabel* ImgPadrao = nullptr;
    QLabel* Circle = nullptr;

    // One ranked member as the list shows him.
    struct Entry {
        QByteArray photo; // empty: the default picture
        int position = 0;
        QString name;
        QString status;
    };
    // The ranking query's rows, the countdown counted to `today`.
    static QVector<Entry> entries(Query& query, const QDate& today);
    // Fills the filler's list with the entries (the first screenful at once); `done` runs after
    // the last row.
    static void fill(ListFiller& filler, QVector<Entry> entries,
                     std::function<void()> done = nullptr);

protected:
    void onShow() override { DialogoShow(); }

private:
    void DialogoShow();
    void loadRanking();
    static void fillRow(ListRow* row, const Entry& entry, RoundPhotoCache& photos);

    PhotoList list_;
};
