#pragma once

#include "screens/common/Screen.h"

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

    // Fills a list with the ranking query's rows, the countdown counted to `today`.
    static void fillRanking(BoundList* list, Query& query, const QDate& today);

protected:
    void onShow() override { DialogoShow(); }

private:
    void DialogoShow();
    void loadRanking();
    static void fillRow(ListRow* row, const Query& q, const QDate& today, RoundPhotoCache& photos);
};
