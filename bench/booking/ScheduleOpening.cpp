// Opening a court-day schedule on the large club (5,000 members, 500,000 bookings): the slot
// query through the data module alone, the query with the schedule's list shown as the screen
// shows it (up to the window's first paint of the list: hour and status texts, names, photos
// decoded and cut round), and the query with the whole list made (the later rows come on the
// next turns of the event loop). Beside it the tennis ladder's two lists on the same club: the
// ranking (200 ranked members with their photos and status lines) and the agenda of the 40 open
// challenges: the query alone, the query with the list's first paint done, and with the whole
// list made, against the tennis schedule's opening of the same run.
//
//   bench-schedule-opening [--iterations N]
//
// Keeps its own copy of the large club (database vt_bench_sched, members with real PNG
// photos) and builds it only when missing. Uses VORELIA_DB_HOST/PORT/ADMIN_USER/ADMIN_PASSWORD.
#include "Figures.h"
#include "LargeClub.h"
#include "PlainConnection.h"
#include "SamplePhoto.h"
#include "TestDatabase.h"
#include "data/QueryCatalogue.h"
#include "data/TDM.h"
#include "screens/booking/AgendaHorario.h"
#include "screens/common/BoundList.h"
#include "screens/common/ListFiller.h"
#include "screens/common/RoundPhotoCache.h"
#include "screens/common/Screen.h"
#include "screens/ladder/TFrmAgendaDesafiosTenis.h"
#include "screens/ladder/TFrmRankingTenis.h"
#include "session/SessionState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The host screen, telling when a paint of its window has been done.
class TimedScreen : public Screen {
public:
    TimedScreen() : Screen(nullptr) {}
    std::function<void()> painted;

protected:
    bool event(QEvent* e) override {
        const bool r = Screen::event(e);
        if (e->type() == QEvent::UpdateRequest && painted) {
            painted();
        }
        return r;
    }
};

const QString benchDatabase = QStringLiteral("vt_bench_sched");

using BenchFigures::median;

// The ladder on the large club: members 100001-100200 ranked 1-200 with their last challenge up
// to 44 days back, and 40 open challenges (with their second rows) from the week after the
// schedule's day on, on tennis courts 4-11. Rewritten at every run, so it needs no new club.
bool prepareLadder(TestDatabase& db) {
    QStringList sql{
        QStringLiteral("DELETE E FROM tb_desafios E JOIN tb_desafios M ON "
                       "E.BN_CODDES = M.BN_CODDES + 1 WHERE M.BC_ENCERRADO = 'N'"),
        QStringLiteral("DELETE FROM tb_desafios WHERE BC_ENCERRADO = 'N'"),
        QStringLiteral("UPDATE tb_associados SET BN_POSICAO = NULL, BD_ULTDES = NULL "
                       "WHERE BN_POSICAO IS NOT NULL"),
        QStringLiteral("UPDATE tb_associados SET BN_POSICAO = BN_CODASS - 100000, BD_ULTDES = "
                       "DATE_SUB('2024-01-02', INTERVAL BN_CODASS % 45 DAY) "
                       "WHERE BN_CODASS BETWEEN 100001 AND 100200")};
    for (int k = 0; k < 40; ++k) {
        const QDate day = QDate(2024, 1, 8).addDays(k % 14);
        const int weekday = day.dayOfWeek() % 7 + 1;
        const int court = 4 + k % 8;
        const int hour = 3 + 2 * (k % 6);
        for (int second = 0; second < 2; ++second) {
            sql << QStringLiteral("INSERT INTO tb_desafios (BD_DATA, BN_CODQUA, BN_CODHOR, "
                                  "BN_CODASS1, BN_CODASS2, BC_ENCERRADO) VALUES "
                                  "('%1', %2, %3, %4, %5, '%6')")
                       .arg(day.toString(Qt::ISODate))
                       .arg(court)
                       .arg(court * 1000 + weekday * 100 + hour + second)
                       .arg(100002 + 2 * k)
                       .arg(100001 + 2 * k)
                       .arg(second == 0 ? QStringLiteral("N") : QStringLiteral("S"));
        }
    }
    sql << QStringLiteral("ANALYZE TABLE tb_associados, tb_desafios");
    if (!db.run(sql)) {
        std::fprintf(stderr, "ladder: %s\n", qPrintable(db.lastError()));
        return false;
    }
    return true;
}

struct Opening {
    double shownUs = 0; // the query and the list's first paint done
    double wholeUs = 0; // the query and every row of the list made
    int rowsShown = 0;  // rows the list held at its first paint
};

struct ListFigures {
    double queryUs = 0;
    Opening cold; // no photo kept from before: every photo decoded and cut
    Opening warm; // opened again at once: the photos kept from the opening before
    int rows = 0;
};

// A list's opening: the query alone, the query with the list's first paint done (what the
// member sees when it opens: the window paints on a turn of the event loop, so whatever rows
// were made before that turn are paid for before the member sees anything), and the query with
// the whole list made (its later rows come on the next turns of the event loop); each opening
// warm (the round photos kept from the opening before) and cold (the kept photos forgotten
// before the clock starts), interleaved with the query alone. Every timed step starts from the
// same state: the list emptied and painted, and the query run once untimed just before, so a
// step does not pay for the one before it (a query right after the cold opening's 10 ms of
// decoding takes half as long again as one after a short step: the server and the cores wake
// from deeper sleep).
template <class Open, class Fill>
ListFigures measureList(TimedScreen& host, ListFiller& filler, BoundList* list, Open open,
                        Fill fill, int iterations) {
    const auto finish = [&filler] {
        while (filler.pending()) {
            QApplication::processEvents();
        }
    };
    const auto settle = [&] {
        list->clear();
        open();
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    };
    for (int i = 0; i < 5; ++i) {
        fill(open());
        finish();
    }
    std::vector<double> query;
    std::vector<double> shown[2];
    std::vector<double> whole[2];
    int rows = 0;
    int rowsShown[2] = {0, 0};
    QElapsedTimer t;
    double paintedAt = -1;
    int rowsAtPaint = 0;
    host.painted = [&] {
        if (paintedAt < 0) {
            paintedAt = static_cast<double>(t.nsecsElapsed()) / 1000.0;
            rowsAtPaint = list->rowCount();
        }
    };
    for (int i = 0; i < iterations; ++i) {
        settle();
        t.start();
        open();
        query.push_back(static_cast<double>(t.nsecsElapsed()) / 1000.0);
        for (const int cold : {0, 1}) {
            if (cold == 1) {
                RoundPhotoCache::forgetAll();
            }
            settle();
            paintedAt = -1;
            t.start();
            Query& q = open();
            fill(q);
            while (paintedAt < 0) {
                QApplication::processEvents();
            }
            shown[cold].push_back(paintedAt);
            rowsShown[cold] = rowsAtPaint;
            finish();
            whole[cold].push_back(static_cast<double>(t.nsecsElapsed()) / 1000.0);
            rows = q.rowCount();
        }
    }
    host.painted = nullptr;
    return {median(query),
            {median(shown[1]), median(whole[1]), rowsShown[1]},
            {median(shown[0]), median(whole[0]), rowsShown[0]},
            rows};
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int iterations = BenchFigures::iterationsOption(app.arguments(), 100, 10);

    TestDatabase db(AdminLogin::fromEnvironment(), benchDatabase,
                    QStringLiteral("vorelia_bench_schedule"));
    // Real pictures, one per member (the member's code after the picture's end makes each blob
    // distinct), so that every photo of the schedule is decoded and cut round.
    const auto storePhotos = [&db] {
        QSqlDatabase admin = openPlainConnection(db.appSettings(), QStringLiteral("photos"));
        QSqlQuery update(admin);
        if (!admin.isOpen() ||
            !update.prepare(
                QStringLiteral("UPDATE tb_associados SET BM_FOTO=CONCAT(?, BN_CODASS)")) ||
            (update.addBindValue(samplePhoto()), !update.exec())) {
            std::fprintf(stderr, "photos could not be stored\n");
            return false;
        }
        return true;
    };
    if (!LargeClub::ensure(db, LargeClub::Regenerate::IfMissing, storePhotos) ||
        !prepareLadder(db)) {
        return 1;
    }

    session().fillDiasSemana();
    for (int k = 0; k < 15; ++k) {
        session().HorasPadrao[static_cast<size_t>(k)] = QStringLiteral("%1:00 - %2:00")
                                                            .arg(7 + k, 2, 10, QLatin1Char('0'))
                                                            .arg(8 + k, 2, 10, QLatin1Char('0'));
    }
    TDM dm(db.appSettings());
    // The lists as their screens hold them: below the top bar of a phone-sized screen.
    TimedScreen host;
    auto* list = new BoundList(&host, 180);
    host.resize(360, 543);
    list->setGeometry(0, 57, 360, 486);
    host.show();
    ListFiller filler(&host, list);

    // The busiest court-days of a tennis court and of a beach court in the middle of the data.
    const QDate day(2024, 1, 2);
    std::printf("opening a court-day schedule on the large club, %d runs each (median)\n",
                iterations);
    ListFigures tennis;
    for (const auto& [court, variant, name] : {std::tuple{3, BookingVariant::Tennis, "tennis"},
                                               std::tuple{14, BookingVariant::Group, "group"}}) {
        list->setRowHeight(variant == BookingVariant::Tennis ? 180 : 250);
        const ListFigures f = measureList(
            host, filler, list,
            [&dm, court, &day]() -> Query& {
                Query& q = dm.QueryAgendaHorario;
                q.close();
                q.setDate(QStringLiteral("DATA"), day);
                q.setInteger(QStringLiteral("QUADRA"), court);
                if (!q.open()) {
                    std::fprintf(stderr, "schedule query: %s\n", qPrintable(q.lastError().text));
                    std::exit(1);
                }
                return q;
            },
            [&filler, variant](Query& q) { AgendaHorario::fill(filler, q, variant); }, iterations);
        if (variant == BookingVariant::Tennis) {
            tennis = f;
        }
        std::printf("  %-6s court %d, %s: %d slots; query %.0f us\n", name, court,
                    qPrintable(day.toString(Qt::ISODate)), f.rows, f.queryUs);
        for (const auto& [how, o] : {std::pair{"cold", f.cold}, std::pair{"warm", f.warm}}) {
            std::printf("    %s: query + list with photos shown %.0f us (%.2f x the query alone, "
                        "goal <= 2; %d rows at the first paint); query + whole list %.0f us "
                        "(%.2f x)\n",
                        how, o.shownUs, o.shownUs / f.queryUs, o.rowsShown, o.wholeUs,
                        o.wholeUs / f.queryUs);
        }
    }

    // The ladder's lists, as their screens open them.
    auto* ladderList = list;
    ladderList->setRowHeight(90);
    const ListFigures ranking = measureList(
        host, filler, ladderList,
        [&dm]() -> Query& {
            Query& q = dm.QueryRanking;
            q.close();
            q.setStatement(QueryCatalogue::rankingInicio() + QueryCatalogue::rankingFim());
            if (!q.open()) {
                std::fprintf(stderr, "ranking query: %s\n", qPrintable(q.lastError().text));
                std::exit(1);
            }
            return q;
        },
        [&filler, &day](Query& q) {
            TFrmRankingTenis::fill(filler, TFrmRankingTenis::entries(q, day));
        },
        iterations);
    ladderList->setRowHeight(180);
    const ListFigures agenda = measureList(
        host, filler, ladderList,
        [&dm, &day]() -> Query& {
            Query& q = dm.QueryAgendaDesafios;
            q.close();
            q.setText(QStringLiteral("DATA"), day.toString(QStringLiteral("yyyy/MM/dd")));
            if (!q.open()) {
                std::fprintf(stderr, "agenda query: %s\n", qPrintable(q.lastError().text));
                std::exit(1);
            }
            return q;
        },
        [&filler](Query& q) {
            TFrmAgendaDesafiosTenis::fill(filler, TFrmAgendaDesafiosTenis::entries(q));
        },
        iterations);
    for (const auto& [name, f] : {std::pair{"ranking", ranking}, std::pair{"agenda", agenda}}) {
        std::printf("  %-7s %d rows; query %.0f us\n", name, f.rows, f.queryUs);
        for (const auto& [how, o, t] :
             {std::tuple{"cold", f.cold, tennis.cold}, std::tuple{"warm", f.warm, tennis.warm}}) {
            std::printf("    %s: query + first screenful shown %.0f us (%.2f x the tennis "
                        "schedule's %s opening; %d rows at the first paint); query + whole list "
                        "%.0f us (%.2f x)\n",
                        how, o.shownUs, o.shownUs / t.shownUs, how, o.rowsShown, o.wholeUs,
                        o.wholeUs / t.shownUs);
        }
    }
    return 0;
}
