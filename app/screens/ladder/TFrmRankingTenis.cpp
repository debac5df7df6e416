/*
 * Shows the ladder ranking, one row per ranked member. On showing, a delayed load runs the query,
 * turns its rows into entries with the challenge status already worked out, and passes them to the
 * list filler. Drawing a row therefore needs neither the query nor the ladder rules. A failed read
 * ends in a message whose callback closes the screen.
 */
#include "TFrmRankingTenis.h"

#include "data/QueryCatalogue.h"
#include "data/TDM.h"
#include "resources/Pictures.h"
#include "rules/LadderRules.h"
#include "screens/common/BoundList.h"
#include "screens/common/ListRow.h"
#include "screens/common/PhotoList.h"
#include "screens/common/RoundPhotoCache.h"
#include "screens/common/Theme.h"
#include "session/DeviceClock.h"

#include <QLabel>

namespace {
constexpr int PhotoSize = 56;
} // namespace

TFrmRankingTenis::TFrmRankingTenis(Screen* opener)
    : Screen(opener), list_(this, 90, &DM->QueryRanking) {
    setWindowTitle(QStringLiteral("Ranking"));
    topBar()->setTitle(QStringLiteral("RANKING"));
    topBar()->setIcon(Pictures::pixmap(Pictures::Kind::Ranking, 68));

    Lista = list_.lista();
    ImgPadrao = list_.imgPadrao();
    Circle = list_.circle();
}

void TFrmRankingTenis::DialogoShow() {
    // The query itself runs inside the delayed load, so a failure is found while the wait notice
    // is up and loadRanking must hide it on both paths.
    startDelayedLoad(Lista, [this] { loadRanking(); });
}

void TFrmRankingTenis::loadRanking() {
    Query& q = DM->QueryRanking;
    q.close();
    q.setStatement(QueryCatalogue::rankingInicio() + QueryCatalogue::rankingFim());
    if (!q.open()) {
        messages().HideWait();
        messages().MessageOk(
            QStringLiteral("Atenção !"),
            QStringLiteral("Não foi possivel atualizar ranking. Tente mais tarde."),
            [this] { close(); });
        return;
    }
    // One date is taken for the whole list, so a load that crosses midnight still counts every
    // member's days from the same day.
    fill(list_.filler(), entries(q, DeviceClock::now().date()));
    messages().HideWait();
    Lista->setFocus();
}

QVector<TFrmRankingTenis::Entry> TFrmRankingTenis::entries(Query& q, const QDate& today) {
    QVector<Entry> all;
    all.reserve(q.rowCount());
    for (q.first(); !q.eof(); q.next()) {
        const int position = q.integer(QStringLiteral("BN_POSICAO"));
        const bool inChallenge = !q.isNull(QStringLiteral("BN_CODDES"));
        // A null date stays an empty optional, which lets rankingStatus tell a member without a
        // last challenge from one with a date.
        const auto lastChallenge = q.isNull(QStringLiteral("BD_ULTDES"))
                                       ? std::nullopt
                                       : std::optional<QDate>(q.date(QStringLiteral("BD_ULTDES")));
        // The values follow Entry's field order: photo, position, name, status.
        all.append(Entry{q.isNull(QStringLiteral("BM_FOTO")) ? QByteArray()
                                                             : q.blob(QStringLiteral("BM_FOTO")),
                         position, q.text(QStringLiteral("BC_NOME")),
                         LadderRules::rankingStatus(inChallenge, position, lastChallenge, today)});
    }
    q.first();
    return all;
}

void TFrmRankingTenis::fill(ListFiller& filler, QVector<Entry> entries,
                            std::function<void()> done) {
    PhotoList::fill(
        filler, PhotoSize, std::move(entries), &fillRow,
        [](const Entry& e) { return QList<QByteArray>{e.photo}; }, std::move(done));
}

void TFrmRankingTenis::fillRow(ListRow* row, const Entry& e, RoundPhotoCache& photos) {
    // The photo spans x 6 to 62 (6 + 56), leaving 6 before the texts at 68; a larger PhotoSize
    // would run into them.
    photos.place(row, QStringLiteral("Image2"), e.photo, QRect(6, 17, PhotoSize, PhotoSize));
    row->addText(QStringLiteral("Text1"), QString::number(e.position), QRect(68, 8, 52, 36),
                 Theme::TextSoft, 20);
    row->addText(QStringLiteral("Text3"), e.name, QRect(120, 12, 226, 28), Theme::Text, 11);
    row->addText(QStringLiteral("Text4"), e.status, QRect(68, 50, 280, 28), QColor(0xFF, 0, 0),
                 14);
}
