// QueryAgendaHorario for one court-day of a large club (5,000 members, 500,000 bookings), through
// the data module and as the same SQL run bare with QSqlQuery, plus the server's plan.
//
//   bench_agenda [--regenerate] [--iterations N]
//
// Also the booking ranking against the statement it replaced (same rows, both timed) and the
// plans of the queries of the members', complaint and ranking screens.
//
// Uses the server of VORELIA_DB_HOST/PORT/ADMIN_USER/ADMIN_PASSWORD when set, otherwise starts a
// private server of its own. The large club is kept in database vt_bench_large and built
// again only when missing (or with --regenerate).
#include "Figures.h"
#include "LargeClub.h"
#include "PlainConnection.h"
#include "PrivateServer.h"
#include "TestDatabase.h"
#include "data/QueryCatalogue.h"
#include "data/TDM.h"
#include "screens/common/Photos.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

namespace {

const QString benchDatabase = QStringLiteral("vt_bench_large");

using BenchFigures::median;

// A failure is printed and the benchmark goes on, since nothing later depends on a plan. Parameter
// names come without the colon, which is added when binding. EXPLAIN does not carry the statement
// out, so one that changes data can be given throwaway values.
void printPlan(QSqlDatabase& db, const QString& title, const QString& statement,
               const QList<QPair<QString, QVariant>>& params) {
    QSqlQuery q(db);
    const QString explained = QStringLiteral("EXPLAIN ") + statement;
    if (!q.prepare(explained)) {
        std::printf("EXPLAIN %s failed: %s\n", qPrintable(title),
                    qPrintable(q.lastError().text()));
        return;
    }
    for (const auto& [name, value] : params) {
        q.bindValue(u':' + name, value);
    }
    if (!q.exec()) {
        std::printf("EXPLAIN %s failed: %s\n", qPrintable(title),
                    qPrintable(q.lastError().text()));
        return;
    }
    std::printf("\nEXPLAIN %s\n  %-6s %-14s %-8s %-34s %8s  %s\n", qPrintable(title), "table",
                "select_type", "type", "key", "rows", "Extra");
    bool fullScan = false;
    while (q.next()) {
        const QSqlRecord r = q.record();
        const QString table = r.value(QStringLiteral("table")).toString();
        const QString type = r.value(QStringLiteral("type")).toString();
        std::printf("  %-6s %-14s %-8s %-34s %8s  %s\n", qPrintable(table),
                    qPrintable(r.value(QStringLiteral("select_type")).toString()),
                    qPrintable(type), qPrintable(r.value(QStringLiteral("key")).toString()),
                    qPrintable(r.value(QStringLiteral("rows")).toString()),
                    qPrintable(r.value(QStringLiteral("Extra")).toString()));
        // Type ALL reads every row. Names in angle brackets, such as <derived2>, are the server's
        // own intermediate results; scanning those is normal and does not count as a full scan of
        // a table.
        if (type == QStringLiteral("ALL") && !table.startsWith(u'<')) {
            fullScan = true;
        }
    }
    std::printf("  full scan of a table: %s\n", fullScan ? "YES" : "no");
}

// The booking ranking as the app ran it before: one union of the bookings per player place,
// the photos in the same statement.
QString rankingBaseline() {
    // The same FROM and WHERE serves all four player places, so :MODALIDADE occurs four times in
    // the finished statement. CURDATE() follows the session's timestamp: with the clock at
    // 2024-01-02, the first day counted is 2023-11-04.
    const QString place =
        QStringLiteral(" FROM tb_reservas R INNER JOIN tb_quadras Q ON Q.BN_CODQUA=R.BN_CODQUA"
                       " INNER JOIN tb_modalidades M ON M.BN_CODMOD=Q.BN_CODMOD"
                       " WHERE R.BD_DATA>DATE_SUB(CURDATE(),INTERVAL 60 DAY) AND"
                       " M.BN_CODMOD=:MODALIDADE");
    // UNION drops equal rows and BN_CODRES keeps bookings apart, so a member named twice in one
    // booking counts once. Booking 7 with members 5, 5, 9 and an empty place gives (7,5), (7,9)
    // and (7,NULL); the join with tb_associados then drops the NULL group.
    return QStringLiteral("SELECT A.BC_NOME AS NOME,A.BM_FOTO AS FOTO,T.TOTAL FROM"
                          " (SELECT P.BN_CODASS,COUNT(*) AS TOTAL FROM"
                          " (SELECT R.BN_CODRES,R.BN_CODASS1 AS BN_CODASS") +
           place + QStringLiteral(" UNION SELECT R.BN_CODRES,R.BN_CODASS2") + place +
           QStringLiteral(" UNION SELECT R.BN_CODRES,R.BN_CODASS3") + place +
           QStringLiteral(" UNION SELECT R.BN_CODRES,R.BN_CODASS4") + place +
           QStringLiteral(") P GROUP BY P.BN_CODASS) T"
                          " INNER JOIN tb_associados A ON A.BN_CODASS=T.BN_CODASS"
                          " WHERE A.BC_CATEGORIA='1' ORDER BY T.TOTAL DESC");
}

// Today's counting with the photos of every ranked member in the same statement, as the screen
// read them before the photos came a page at a time: what sending the photos costs.
QString rankingWithPhotos() {
    QString statement = QueryCatalogue::rankingMarcacao();
    const QString columns = QStringLiteral("T.BN_CODASS,A.BC_NOME AS NOME,T.TOTAL");
    // replace() leaves the statement unchanged when the text is not found, so without this check a
    // new column list in the catalogue would lead to timing the wrong statement unnoticed.
    if (!statement.contains(columns)) {
        std::fprintf(stderr, "the ranking's columns changed: update rankingWithPhotos()\n");
        std::exit(1);
    }
    return statement.replace(columns,
                             QStringLiteral("A.BC_NOME AS NOME,A.BM_FOTO AS FOTO,T.TOTAL"));
}

// The hash stands in for the photo, so rows can be sorted and compared as short texts while a
// difference in the picture still shows.
QString rowText(const QString& name, qint64 total, const QByteArray& photo) {
    return QStringLiteral("%1|%2|%3")
        .arg(name)
        .arg(total)
        .arg(QString::fromLatin1(
            QCryptographicHash::hash(photo, QCryptographicHash::Sha1).toHex()));
}

// Name, total and photo of every row, sorted: equal totals may come in any order.
QStringList rankingRows(Query& r) {
    QStringList rows;
    for (r.first(); !r.eof(); r.next()) {
        rows << rowText(r.text(QStringLiteral("NOME")), r.int64(QStringLiteral("TOTAL")),
                        r.blob(QStringLiteral("FOTO")));
    }
    rows.sort();
    return rows;
}

// Opens the photo page `page` of the ranking the counts query stands on (its keys in list
// order) and returns the photos by key.
QHash<int, QByteArray> photoPage(Query& photos, const QVector<int>& keys, int page) {
    // `page` counts from 0 and must exist, so the keys cannot be empty; both callers check this
    // first. With 3 photos a page and 7 keys, page 2 has first = 6 and last = 6.
    const int per = QueryCatalogue::rankingFotosPorPagina;
    const int first = page * per;
    const int last = std::min(static_cast<int>(keys.size()), first + per) - 1;
    photos.close();
    // The statement has a fixed number of placeholders, and each is given a value. On a short last
    // page the remaining ones repeat the last key: in that example keys[6] is bound three times.
    // Repeats do no harm, as the result is kept by member code.
    for (int i = 0; i < per; ++i) {
        photos.setInteger(QStringLiteral("ASSOCIADO%1").arg(i + 1),
                          keys[std::min(first + i, last)]);
    }
    if (!photos.open()) {
        std::fprintf(stderr, "photos: %s\n", qPrintable(photos.lastError().text));
        std::exit(1);
    }
    QHash<int, QByteArray> byKey;
    for (photos.first(); !photos.eof(); photos.next()) {
        byKey.insert(photos.integer(QStringLiteral("BN_CODASS")),
                     photos.blob(QStringLiteral("FOTO")));
    }
    return byKey;
}

// The ranking as the screen now reads it: counts and names, then every page of photos; the
// same rows as rankingRows. Also checks that the totals come highest first.
QStringList pagedRankingRows(Query& counts, Query& photos, bool& ordered) {
    // The counts query is walked twice, first for the keys and then for the rows, so it has to
    // stay open while the photo query fetches the pages in between.
    QVector<int> keys;
    for (counts.first(); !counts.eof(); counts.next()) {
        keys.append(counts.integer(QStringLiteral("BN_CODASS")));
    }
    QHash<int, QByteArray> byKey;
    const int per = QueryCatalogue::rankingFotosPorPagina;
    for (int page = 0; page * per < keys.size(); ++page) {
        byKey.insert(photoPage(photos, keys, page));
    }
    QStringList rows;
    ordered = true;
    // The highest possible value lets the first row pass. Equal totals are in order too, and the
    // check must happen in this loop because the sort below loses the server's order.
    qint64 previous = std::numeric_limits<qint64>::max();
    for (counts.first(); !counts.eof(); counts.next()) {
        const qint64 total = counts.int64(QStringLiteral("TOTAL"));
        ordered = ordered && total <= previous;
        previous = total;
        // A member whose photo came with no page gets an empty array here, so the row differs from
        // the baseline's if that one has a photo.
        rows << rowText(counts.text(QStringLiteral("NOME")), total,
                        byKey.value(counts.integer(QStringLiteral("BN_CODASS"))));
    }
    rows.sort();
    return rows;
}

// Session counters of the server's handlers, to diff around one statement.
QHash<QString, qint64> handlerCounters(QSqlDatabase& db) {
    // The counters belong to the session, so they must be read on the same connection that runs
    // the measured statement.
    QHash<QString, qint64> counters;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SHOW SESSION STATUS WHERE Variable_name LIKE 'Handler_%'"));
    while (q.next()) {
        counters.insert(q.value(0).toString(), q.value(1).toLongLong());
    }
    return counters;
}

// Where the server spends `statement`'s work: its own execution time (ANALYZE) and the handler
// calls one run makes.
void rankingOnTheServer(QSqlDatabase& db, const char* label, const QString& statement) {
    QSqlQuery q(db);
    std::vector<double> times;
    // ANALYZE runs only as a plain statement: the sport goes in as the literal 1.
    QString analyzed = statement;
    analyzed.replace(QStringLiteral(":MODALIDADE"), QStringLiteral("1"));
    analyzed.prepend(QStringLiteral("ANALYZE FORMAT=JSON "));
    for (int i = 0; i < 5; ++i) {
        if (!q.exec(analyzed) || !q.next()) {
            std::printf("ANALYZE %s failed: %s\n", label, qPrintable(q.lastError().text()));
            return;
        }
        const QJsonObject plan = QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object();
        times.push_back(plan.value(QStringLiteral("query_block"))
                            .toObject()
                            .value(QStringLiteral("r_total_time_ms"))
                            .toDouble());
    }
    // The ANALYZE runs above raise the counters as well, so the first reading comes after them and
    // the difference covers the single run in between.
    const QHash<QString, qint64> before = handlerCounters(db);
    q.prepare(statement);
    q.bindValue(QStringLiteral(":MODALIDADE"), 1);
    q.exec();
    // Reads to the last row, so that the counted run is a complete one.
    while (q.next()) {
    }
    const QHash<QString, qint64> after = handlerCounters(db);
    std::printf("  %s on the server alone (ANALYZE)  median %8.1f ms\n", label, median(times));
    std::printf("    handler calls of one run:");
    for (const char* name : {"Handler_read_next", "Handler_read_key", "Handler_tmp_write",
                             "Handler_tmp_update", "Handler_read_rnd_next"}) {
        const QString key = QString::fromLatin1(name);
        // name + 8 skips the prefix Handler_, so Handler_read_key prints as read_key. A counter
        // the server did not report reads as 0.
        std::printf(" %s %lld", name + 8, static_cast<long long>(after[key] - before[key]));
    }
    std::printf("\n");
}

// A photo as the profile editor stores it: a 240 x 240 PNG of a photograph's texture.
QByteArray realisticPhoto(int seed) {
    QImage picture(240, 240, QImage::Format_RGB32);
    QRandomGenerator rnd(static_cast<quint32>(seed));
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Noise of 0 to 23 keeps the PNG from shrinking as a smooth gradient would. Red and
            // green can pass 255: x = 239 with grain 23 gives 262, which wraps to 6. The seed
            // fixes the picture, so each run decodes the same one.
            const int grain = rnd.bounded(24);
            picture.setPixel(x, y, qRgb((x + grain) % 256, (y + grain) % 256, (x + y) / 2 % 256));
        }
    }
    return Photos::toPng(picture);
}

// What decoding the photos costs the app: a page of them against all ranked members'.
void photoDecoding(int members) {
    // One photo is encoded before the clock starts and then decoded over and over. It is made here
    // because the photos stored for the members are random bytes that hold no image.
    const QByteArray photo = realisticPhoto(7);
    const auto decode = [&photo](int count) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < count; ++i) {
            if (Photos::fromBlob(photo, QImage()).isNull()) {
                std::fprintf(stderr, "the benchmark's photo does not decode\n");
                std::exit(1);
            }
        }
        return t.nsecsElapsed() / 1e6;
    };
    decode(16); // warm-up
    const double page = decode(QueryCatalogue::rankingFotosPorPagina);
    const double all = decode(members);
    std::printf("\nPhotos decoded by the app (240 x 240 PNG of %lld KB)\n",
                static_cast<long long>(photo.size() / 1024));
    std::printf("  a page of %d                              %8.1f ms\n",
                QueryCatalogue::rankingFotosPorPagina, page);
    std::printf("  all %d ranked members                   %8.1f ms\n", members, all);
}

// QueryRankingMarcacao and the first page of QueryFotosRanking through the data module, against
// the statement of before (one union per place, photos in it), the same ranking counted from
// every booking of the window, and the kept counts with every photo in the same statement,
// interleaved, for tennis over the 60 days to 2024-01-02 (4,900 members); all
// must give the same rows.
bool rankingAgainstBaseline(TDM& dm, QSqlDatabase& bare, int iterations) {
    // Both connections need this clock: the data module's is set here, the bare one's in main
    // before the call. Without it CURDATE() would be the real day and the 60-day window would move
    // from run to run.
    if (!dm.ConexaoServidor.setSessionInit(
            {QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2024-01-02 12:00:00')")})) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.ConexaoServidor.lastError().text));
        return false;
    }
    Query& r = dm.QueryRankingMarcacao;
    Query& photos = dm.QueryFotosRanking;
    const QString current = QueryCatalogue::rankingMarcacao();
    const QString withPhotos = rankingWithPhotos();
    const QString baseline = rankingBaseline();
    const QString counting = QueryCatalogue::rankingMarcacaoContandoReservas();
    // One Query serves all four statements, so opening the next one replaces the rows of the last.
    // The time covers open() alone; setting the statement and the sport stays outside. A failure
    // ends the program.
    const auto run = [&r](const QString& statement) {
        r.close();
        r.setStatement(statement);
        r.setInteger(QStringLiteral("MODALIDADE"), 1);
        QElapsedTimer t;
        t.start();
        if (!r.open()) {
            std::fprintf(stderr, "ranking: %s\n", qPrintable(r.lastError().text));
            std::exit(1);
        }
        return t.nsecsElapsed() / 1e6;
    };
    // Counts and names, then the photos of the first page: what the screen waits for before it
    // shows the first screenful.
    QVector<int> keys;
    double firstPage = 0;
    // Gives two times: the counts' as its result, the photo page's in firstPage. Collecting the
    // keys between them is in neither. With no ranked member there is no page to fetch, and
    // photoPage() must not be called with empty keys.
    const auto runNow = [&] {
        const double counts = run(current);
        keys.clear();
        for (r.first(); !r.eof(); r.next()) {
            keys.append(r.integer(QStringLiteral("BN_CODASS")));
        }
        QElapsedTimer t;
        t.start();
        if (!keys.isEmpty()) {
            photoPage(photos, keys, 0);
        }
        firstPage = t.nsecsElapsed() / 1e6;
        return counts;
    };
    // An untimed round comes first: it collects the rows to compare and warms the server's caches
    // for the timed runs. Each result must be read before the next run(), which reuses the same
    // query.
    run(current);
    bool ordered = false;
    const QStringList now = pagedRankingRows(r, photos, ordered);
    run(withPhotos);
    const QStringList inOne = rankingRows(r);
    run(baseline);
    const QStringList before = rankingRows(r);
    run(counting);
    bool countedOrdered = false;
    // This statement also gives BN_CODASS, so its photos can be read page by page like those of
    // the current one.
    const QStringList counted = pagedRankingRows(r, photos, countedOrdered);
    // A thirtieth of the iterations, but five at least: the default 300 gives 10 runs, while 10 /
    // 30 is 0 and becomes 5.
    const int runs = std::max(5, iterations / 30);
    std::vector<double> countTimes;
    std::vector<double> pageTimes;
    std::vector<double> nowTimes;
    std::vector<double> withPhotosTimes;
    std::vector<double> baselineTimes;
    std::vector<double> countingTimes;
    for (int i = 0; i < runs; ++i) {
        const double counts = runNow();
        countTimes.push_back(counts);
        pageTimes.push_back(firstPage);
        nowTimes.push_back(counts + firstPage);
        withPhotosTimes.push_back(run(withPhotos));
        baselineTimes.push_back(run(baseline));
        countingTimes.push_back(run(counting));
    }
    // The data module's query gets its own statement back after the variants tried on it.
    r.setStatement(current);
    // The median of the sums per round, which can differ from the sum of the two medians printed
    // separately.
    const double mn = median(nowTimes);
    const double mb = median(baselineTimes);
    qint64 photoBytes = 0;
    {
        // Adds up the photos of category 1, the one the baseline ranks. For 4,900 such members
        // with 2,048 bytes each that is about 10.0 MB.
        QSqlQuery size(bare);
        size.exec(QStringLiteral("SELECT SUM(LENGTH(BM_FOTO)) FROM tb_associados"
                                 " WHERE BC_CATEGORIA='1'"));
        if (size.next()) {
            photoBytes = size.value(0).toLongLong();
        }
    }
    std::printf("\nQueryRankingMarcacao, tennis, 60 days to 2024-01-02 (%d members), %d runs each,"
                " interleaved\n",
                static_cast<int>(now.size()), runs);
    std::printf("  before: a union per player place, photos in it  median %8.1f ms\n", mb);
    std::printf("  counting every booking of the window (no photos) median %8.1f ms\n",
                median(countingTimes));
    std::printf("  now, with every photo in the same statement     median %8.1f ms\n",
                median(withPhotosTimes));
    std::printf("  now: counts and names (QueryRankingMarcacao)     median %8.1f ms\n",
                median(countTimes));
    std::printf("  now: first page of %d photos (QueryFotosRanking) median %8.1f ms\n",
                QueryCatalogue::rankingFotosPorPagina, median(pageTimes));
    std::printf(
        "  now: what the screen waits for (both)           median %8.1f ms (goal <= 150)\n", mn);
    std::printf("  ratio now/before                                       %8.3f (150 of 2,100"
                " ms: 0.071)\n",
                mn / mb);
    std::printf("  photos of the ranked members: %.1f MB in one statement before, %d a page now\n",
                static_cast<double>(photoBytes) / 1e6, QueryCatalogue::rankingFotosPorPagina);
    rankingOnTheServer(bare, "kept counts", current);
    rankingOnTheServer(bare, "counting every booking", counting);
    // Every variant is held against the baseline. The rows were sorted for comparing, so the order
    // of the totals is checked apart, for the two results read in pages.
    const bool same =
        now == before && inOne == before && counted == before && ordered && countedOrdered;
    std::printf("  same rows (names, totals, photos; highest total first): %s\n",
                same ? "yes" : "NO");
    photoDecoding(static_cast<int>(now.size()));
    return same;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool regenerate = args.contains(QStringLiteral("--regenerate"));
    // 300 when the option is absent; a number below 10, or text that is not a number, becomes 10.
    const int iterations = BenchFigures::iterationsOption(args, 300, 10);

    // Declared before everything that connects to it: locals are destroyed in reverse order, so a
    // private server goes away only after the database objects. It stays null when the environment
    // names a server.
    std::unique_ptr<PrivateServer> own;
    AdminLogin admin;
    if (AdminLogin::environmentComplete()) {
        admin = AdminLogin::fromEnvironment();
    } else {
        own = std::make_unique<PrivateServer>();
        std::printf("no VORELIA_DB_* server given: starting a private one\n");
        if (!own->start()) {
            std::fprintf(stderr, "%s\n", qPrintable(own->errorText()));
            return 1;
        }
        admin = own->admin();
    }

    TestDatabase db(admin, benchDatabase, QStringLiteral("vorelia_bench"));
    // Has to succeed before the connections below are opened, because it also sets up the login
    // the app uses.
    if (!LargeClub::ensure(db, regenerate ? LargeClub::Regenerate::Always
                                          : LargeClub::Regenerate::IfMissing)) {
        return 1;
    }
    std::printf(
        "members %s, bookings %s\n",
        qPrintable(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tb_associados")).toString()),
        qPrintable(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tb_reservas")).toString()));

    // A court-day in the middle of the bookings: a tennis court on a Tuesday.
    const QDate day(2024, 1, 2);
    // Court 3 is among the 12 tennis courts and Tuesday is weekday 3, so its timetable codes are
    // 3301 to 3315. The day lies 731 days after the first of the 1,461.
    const int court = 3;
    const QString statement = QueryCatalogue::agendaHorario();

    TDM dm(db.appSettings());
    Query& q = dm.QueryAgendaHorario;
    QSqlDatabase bare = openPlainConnection(db.appSettings(), QStringLiteral("bare"));
    if (!bare.isOpen()) {
        std::fprintf(stderr, "bare connection: %s\n", qPrintable(bare.lastError().text()));
        return 1;
    }

    int rowsTdm = 0;
    int rowsBare = 0;
    // Closes first, so that each call opens the query anew with its parameters. A failure ends the
    // program, since a time without rows would spoil the medians.
    const auto viaTdm = [&] {
        q.close();
        q.setDate(QStringLiteral("DATA"), day);
        q.setInteger(QStringLiteral("QUADRA"), court);
        if (!q.open()) {
            std::fprintf(stderr, "TDM: %s\n", qPrintable(q.lastError().text));
            std::exit(1);
        }
        rowsTdm = q.rowCount();
    };
    // The yardstick for the data module: the same statement is prepared, bound and run from
    // scratch on each call.
    const auto viaBare = [&] {
        QSqlQuery b(bare);
        b.setForwardOnly(true);
        b.prepare(statement);
        b.bindValue(QStringLiteral(":DATA"), day);
        b.bindValue(QStringLiteral(":QUADRA"), court);
        if (!b.exec()) {
            std::fprintf(stderr, "bare: %s\n", qPrintable(b.lastError().text()));
            std::exit(1);
        }
        const int columns = b.record().count();
        // Copying every value makes the bare run pay for reading the rows as well, not just for
        // executing the statement. The rows are counted by hand as they pass.
        std::vector<QVariant> keep;
        int n = 0;
        while (b.next()) {
            for (int i = 0; i < columns; ++i) {
                keep.push_back(b.value(i));
            }
            ++n;
        }
        rowsBare = n;
    };

    for (int i = 0; i < 20; ++i) { // warm-up: buffer pool and connection
        viaTdm();
        viaBare();
    }
    std::vector<double> tdmTimes;
    std::vector<double> bareTimes;
    QElapsedTimer t;
    for (int i = 0; i < iterations; ++i) { // interleaved, so drift hits both alike
        t.start();
        viaTdm();
        tdmTimes.push_back(t.nsecsElapsed() / 1000.0);
        t.start();
        viaBare();
        bareTimes.push_back(t.nsecsElapsed() / 1000.0);
    }
    const double mt = median(tdmTimes);
    const double mb = median(bareTimes);
    std::printf("\nQueryAgendaHorario, court %d on %s (%d rows; bare %d rows), %d runs each\n",
                court, qPrintable(day.toString(Qt::ISODate)), rowsTdm, rowsBare, iterations);
    std::printf("  through TDM     median %8.1f us\n", mt);
    std::printf("  bare QSqlQuery  median %8.1f us\n", mb);
    // Above 1 the data module is the slower one: 240 us against 200 us bare is exactly 1.2.
    // Missing the goal does not change the exit code.
    std::printf("  ratio TDM/bare         %8.3f (goal <= 1.2)\n", mt / mb);

    printPlan(bare, QStringLiteral("QueryAgendaHorario"), statement,
              {{QStringLiteral("DATA"), day}, {QStringLiteral("QUADRA"), court}});
    printPlan(bare, QStringLiteral("QueryMarcado"), QueryCatalogue::marcado(),
              {{QStringLiteral("MODALIDADE"), 1},
               {QStringLiteral("DATA"), day},
               {QStringLiteral("ASSOCIADO"), 100010}});
    printPlan(bare, QStringLiteral("QueryReservas2"), QueryCatalogue::reservas2(),
              {{QStringLiteral("MODALIDADE"), 1},
               {QStringLiteral("ASSOCIADO"), 100010},
               {QStringLiteral("DATAAUX"), day.addDays(-1)},
               {QStringLiteral("DATAATUAL"), day}});
    printPlan(bare, QStringLiteral("QueryExisteReserva"), QueryCatalogue::existeReserva(),
              {{QStringLiteral("DENUNCIADO"), 100010}, {QStringLiteral("DATA"), day}});
    // The queries of the members', complaint and ranking screens, on the day of the bookings.
    {
        // Sets the bare connection's clock, so that queries using CURDATE() are planned for a day
        // in the middle of the bookings. It holds for the rest of the session, and the server
        // timings of the ranking rely on it.
        QSqlQuery clock(bare);
        clock.exec(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2024-01-02 12:00:00')"));
    }
    // One of the members generate() makes: i = 9, who holds ladder position 10.
    const QString someone = QStringLiteral("100010");
    printPlan(bare, QStringLiteral("QueryUsuarios (members directory)"),
              QueryCatalogue::usuariosDiretorio(),
              {{QStringLiteral("NOME"), QStringLiteral("%ana%")},
               {QStringLiteral("NOMEAUX"), QStringLiteral("ana")}});
    printPlan(bare, QStringLiteral("QueryUsuarios (complaints)"),
              QueryCatalogue::usuariosPorNomeSemAsterisco(),
              {{QStringLiteral("NOME"), QStringLiteral("%ana%")},
               {QStringLiteral("NOMEAUX"), QStringLiteral("ana")}});
    printPlan(bare, QStringLiteral("QueryFichaUsuario"), QueryCatalogue::fichaUsuario(),
              {{QStringLiteral("CODUSU"), someone}});
    printPlan(bare, QStringLiteral("QueryAlteraUsuario"), QueryCatalogue::alteraUsuario(),
              {{QStringLiteral("FOTO"), QByteArray("x")},
               {QStringLiteral("APELIDO"), QStringLiteral("a")},
               {QStringLiteral("TELEFONE"), QStringLiteral("1")},
               {QStringLiteral("EMAIL"), QStringLiteral("e")},
               {QStringLiteral("NASCIMENTO"), QStringLiteral("1990/12/31")},
               {QStringLiteral("SENHA"), QStringLiteral("s")},
               {QStringLiteral("SEXO"), QStringLiteral("F")},
               {QStringLiteral("CODUSU"), someone}});
    printPlan(bare, QStringLiteral("QueryClubes (one club)"), QueryCatalogue::clubeUm(),
              {{QStringLiteral("BD"), benchDatabase}});
    printPlan(bare, QStringLiteral("QueryDenunciaLancada"), QueryCatalogue::denunciaLancada(),
              {{QStringLiteral("CODUSU"), someone},
               {QStringLiteral("DENUNCIADO"), 100020},
               {QStringLiteral("MOTIVO"), QStringLiteral("2")},
               {QStringLiteral("DATA"), QStringLiteral("2024/01/02")}});
    printPlan(bare, QStringLiteral("QueryRemoveDenuncia"), QueryCatalogue::removeDenuncia(),
              {{QStringLiteral("CODDENUNCIA"), 1}});
    printPlan(bare, QStringLiteral("QueryExisteReserva"), QueryCatalogue::existeReserva(),
              {{QStringLiteral("DENUNCIADO"), 100010},
               {QStringLiteral("DATA"), QStringLiteral("2024/01/02")}});
    printPlan(bare, QStringLiteral("QueryRankingMarcacao"), QueryCatalogue::rankingMarcacao(),
              {{QStringLiteral("MODALIDADE"), 1}});
    printPlan(bare, QStringLiteral("the booking ranking counted from every booking"),
              QueryCatalogue::rankingMarcacaoContandoReservas(),
              {{QStringLiteral("MODALIDADE"), 1}});
    // Builds one key for each placeholder, so the count follows the page size. The step of 7 gives
    // distinct, scattered members: 100007, 100014 and so on.
    printPlan(bare, QStringLiteral("QueryFotosRanking"), QueryCatalogue::fotosRanking(), [] {
        QList<QPair<QString, QVariant>> keys;
        for (int i = 1; i <= QueryCatalogue::rankingFotosPorPagina; ++i) {
            keys.append({QStringLiteral("ASSOCIADO%1").arg(i), 100000 + 7 * i});
        }
        return keys;
    }());
    // Different rows or totals out of order make the benchmark fail; the speed goals are only
    // printed.
    if (!rankingAgainstBaseline(dm, bare, iterations)) {
        return 1;
    }
    bare.close();
    // The row counts come from the last timed round; the exit code is 0 only if both ways of
    // running the statement gave the same number of rows.
    return rowsTdm == rowsBare ? 0 : 1;
}
