// Opening a court-day schedule on the large club (5,000 members, 500,000 bookings): the slot
// query through the data module alone, and the query plus filling the schedule's list as the
// screen does it (hour and status texts, four names, four photos decoded and cut round).
//
//   bench-schedule-opening [--iterations N]
//
// Keeps its own copy of the large club (database vt_bench_sched, members with real PNG
// photos) and builds it only when missing. Uses VORELIA_DB_HOST/PORT/ADMIN_USER/ADMIN_PASSWORD.
#include "LargeClub.h"
#include "PlainConnection.h"
#include "TestDatabase.h"
#include "data/TDM.h"
#include "screens/booking/AgendaHorario.h"
#include "screens/common/BoundList.h"
#include "session/SessionState.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString benchDatabase = QStringLiteral("vt_bench_sched");

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A member photo of a typical phone upload size, as PNG.
QByteArray samplePhoto() {
    QImage image(160, 160, QImage::Format_RGB32);
    QPainter p(&image);
    for (int y = 0; y < 160; y += 8) {
        for (int x = 0; x < 160; x += 8) {
            p.fillRect(x, y, 8, 8, QColor((x * 7) % 255, (y * 5) % 255, (x + y) % 255));
        }
    }
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

struct Figures {
    double queryUs = 0;
    double openUs = 0;
    int rows = 0;
};

Figures measure(TDM& dm, BoundList* list, int court, const QDate& day, BookingVariant variant,
                int iterations) {
    Query& q = dm.QueryAgendaHorario;
    const auto open = [&] {
        q.close();
        q.setDate(QStringLiteral("DATA"), day);
        q.setInteger(QStringLiteral("QUADRA"), court);
        if (!q.open()) {
            std::fprintf(stderr, "schedule query: %s\n", qPrintable(q.lastError().text));
            std::exit(1);
        }
    };
    for (int i = 0; i < 10; ++i) {
        open();
        AgendaHorario::fillSlots(list, q, variant);
    }
    std::vector<double> query;
    std::vector<double> full;
    QElapsedTimer t;
    for (int i = 0; i < iterations; ++i) {
        t.start();
        open();
        query.push_back(static_cast<double>(t.nsecsElapsed()) / 1000.0);
        t.start();
        open();
        AgendaHorario::fillSlots(list, q, variant);
        QApplication::processEvents();
        full.push_back(static_cast<double>(t.nsecsElapsed()) / 1000.0);
    }
    return {median(query), median(full), q.rowCount()};
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int iterations = 100;
    const qsizetype it = app.arguments().indexOf(QStringLiteral("--iterations"));
    if (it > 0 && it + 1 < app.arguments().size()) {
        iterations = std::max(10, app.arguments()[it + 1].toInt());
    }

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
    if (!LargeClub::ensure(db, LargeClub::Regenerate::IfMissing, storePhotos)) {
        return 1;
    }

    for (int k = 0; k < 15; ++k) {
        session().HorasPadrao[static_cast<size_t>(k)] = QStringLiteral("%1:00 - %2:00")
                                                            .arg(7 + k, 2, 10, QLatin1Char('0'))
                                                            .arg(8 + k, 2, 10, QLatin1Char('0'));
    }
    TDM dm(db.appSettings());
    QWidget window;
    window.resize(360, 543);
    auto* list = new BoundList(&window, 180);
    list->resize(360, 486);
    window.show();

    // The busiest court-days of a tennis court and of a beach court in the middle of the data.
    const QDate day(2024, 1, 2);
    std::printf("opening a court-day schedule on the large club, %d runs each (median)\n",
                iterations);
    for (const auto& [court, variant, name] : {std::tuple{3, BookingVariant::Tennis, "tennis"},
                                               std::tuple{14, BookingVariant::Group, "group"}}) {
        list->setRowHeight(variant == BookingVariant::Tennis ? 180 : 250);
        const Figures f = measure(dm, list, court, day, variant, iterations);
        std::printf("  %-6s court %d, %s: %d slots; query %.0f us; query + list with photos "
                    "%.0f us (%.2f x the query alone)\n",
                    name, court, qPrintable(day.toString(Qt::ISODate)), f.rows, f.queryUs,
                    f.openUs, f.openUs / f.queryUs);
    }
    return 0;
}
