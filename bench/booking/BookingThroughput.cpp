// Booking throughput: members booking at once, each on a connection of his own, through the app's
// booking code (early checks, schedule lock with the re-check, insert, commit) against a bare
// "lock, insert, commit" loop on the same server and the same protocol (the data module's
// statements, values written in by the client library).
//
//   bench-booking-throughput [--rtt MS] [--rounds N] [members] [bookings-per-member]
//                            (defaults: 0 ms, 3 rounds, 32 members, 100 bookings each; with a
//                            round-trip delay, 1 round and 5 bookings each)
//
// --rtt puts every connection behind a loopback relay that adds MS to each round trip (half each
// way), as a phone on a mobile network. Needs the test server (VORELIA_DB_HOST/PORT,
// VORELIA_ADMIN_USER/PASSWORD).
//
// Since the one schedule lock serialises every booking, throughput is one over the time the lock
// is held, and that is mostly round trips to the server. The server's own counters show how many
// commands each loop sends per booking (the first round; connecting is part of it). Each booking
// of the app is also timed from the tap (the server clock's refresh) to its outcome: the longest
// of those is the wait the lock wait must cover when that many members book at once.

#include "BookingTestDb.h"
#include "LoopbackRelay.h"
#include "data/QueryCatalogue.h"
#include "data/TDM.h"
#include "screens/booking/rules/BookingService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const QDate FirstDay(2025, 1, 1);

// What one loop of all members did: bookings made, refused for the lock, and the time each
// booking took from the tap.
struct Tally {
    std::mutex mutex;
    int booked = 0;
    int lockFailed = 0;
    int otherwise = 0;
    std::vector<double> tapMs;

    void add(BookingOutcome outcome, double ms) {
        const std::lock_guard guard(mutex);
        tapMs.push_back(ms);
        if (outcome == BookingOutcome::Booked) {
            ++booked;
        } else if (outcome == BookingOutcome::LockFailed) {
            ++lockFailed;
        } else {
            ++otherwise;
        }
    }
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Every booking is a new week for the member's pair, so every attempt passes the rules. The
// tap is the server clock's refresh and the booking, as the booking screen does them.
void appMember(int index, int bookings, const ConnectionSettings& base, const QString& clock,
               Tally& tally) {
    ConnectionSettings settings = base;
    settings.sessionInit = {QStringLiteral("SET timestamp = UNIX_TIMESTAMP('%1')").arg(clock)};
    TDM dm(settings);
    BookingService service(dm);
    (void)service.readServerClock(); // connected before the start, as a member on the schedule
    for (int i = 0; i < bookings; ++i) {
        QElapsedTimer tap;
        tap.start();
        TennisBookingRequest r;
        r.dataServidor = service.readServerClock();
        r.slot = {std::nullopt, 1, 1 + index, 1};
        r.dataReserva = FirstDay.addDays(7 * i);
        r.modalidade = Sport::Tenis;
        r.member = 2 * index + 1;
        r.opponent = 2 * index + 2;
        const BookingOutcome outcome = service.bookTennis(r);
        tally.add(outcome, static_cast<double>(tap.nsecsElapsed()) / 1e6);
        if (outcome != BookingOutcome::Booked && outcome != BookingOutcome::LockFailed) {
            std::fprintf(stderr, "member %d: outcome %d (%s)\n", index, static_cast<int>(outcome),
                         qPrintable(dm.ConexaoServidor.lastError().text));
        }
    }
}

void bareMember(int index, int bookings, const ConnectionSettings& s, Tally& tally) {
    Connection c(s);
    Query lock(c, QStringLiteral("lock"), QueryCatalogue::bloqueio());
    Query insert(c, QStringLiteral("insert"), QueryCatalogue::marcarHorario());
    if (!c.connect()) {
        std::fprintf(stderr, "bare connection: %s\n", qPrintable(c.lastError().text));
        return;
    }
    for (int i = 0; i < bookings; ++i) {
        QElapsedTimer tap;
        tap.start();
        insert.close();
        insert.setInteger(QStringLiteral("QUADRA"), 2);
        insert.setDate(QStringLiteral("DATA"), FirstDay.addDays(7 * i));
        insert.setInteger(QStringLiteral("CODHOR"), 1 + index);
        insert.setInteger(QStringLiteral("CODASS1"), 2 * index + 1);
        insert.setInteger(QStringLiteral("CODASS2"), 2 * index + 2);
        insert.setText(QStringLiteral("HORARIO"), QStringLiteral("08:00:00"));
        BookingOutcome outcome = BookingOutcome::LockFailed;
        if (c.startTransaction() && lock.open()) {
            outcome = insert.execute() && c.commit() ? BookingOutcome::Booked
                                                     : BookingOutcome::InsertFailed;
        }
        if (c.inTransaction()) {
            c.rollback();
        }
        tally.add(outcome, static_cast<double>(tap.nsecsElapsed()) / 1e6);
    }
}

// The server's command counters (SHOW GLOBAL STATUS) that make up the round trips.
const QStringList counterNames = {QStringLiteral("Com_stmt_prepare"),
                                  QStringLiteral("Com_stmt_reset"),
                                  QStringLiteral("Com_stmt_execute"), QStringLiteral("Questions")};

QVector<double> counters(BookingTestDb& db) {
    QVector<double> values(counterNames.size(), 0);
    const auto rows = db.rows(QStringLiteral(
        "SHOW GLOBAL STATUS WHERE Variable_name IN ('Com_stmt_prepare','Com_stmt_reset',"
        "'Com_stmt_execute','Questions')"));
    for (const QVariantList& row : rows) {
        const int i = static_cast<int>(counterNames.indexOf(row.value(0).toString()));
        if (i >= 0) {
            values[i] = row.value(1).toDouble();
        }
    }
    return values;
}

void printPerBooking(const char* what, const QVector<double>& before, const QVector<double>& after,
                     int total) {
    std::printf("  %-8s per booking:", what);
    for (int i = 0; i < counterNames.size(); ++i) {
        std::printf(" %s %.2f", qPrintable(counterNames[i]), (after[i] - before[i]) / total);
    }
    std::printf("\n");
}

template <class Run> double timed(int members, Run run) {
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> threads;
    for (int m = 0; m < members; ++m) {
        threads.emplace_back(run, m);
    }
    for (std::thread& t : threads) {
        t.join();
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

void printLoop(const char* what, Tally& t, double seconds, int total) {
    std::printf("    %-8s %4d of %d booked (%d refused for the lock, %d otherwise) in %.2f s: "
                "%.0f/s; tap to outcome median %.0f ms, p95 %.0f ms, longest %.0f ms\n",
                what, t.booked, total, t.lockFailed, t.otherwise, seconds, t.booked / seconds,
                percentile(t.tapMs, 0.5), percentile(t.tapMs, 0.95), percentile(t.tapMs, 1.0));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int rttMs = 0;
    int rounds = -1;
    for (const QString& option : {QStringLiteral("--rtt"), QStringLiteral("--rounds")}) {
        const qsizetype at = args.indexOf(option);
        if (at >= 0 && at + 1 < args.size()) {
            (option == QStringLiteral("--rtt") ? rttMs : rounds) = args[at + 1].toInt();
            args.remove(at, 2);
        }
    }
    const int members = !args.isEmpty() ? args[0].toInt() : 32;
    const int bookings = args.size() > 1 ? args[1].toInt() : (rttMs > 0 ? 5 : 100);
    if (rounds <= 0) {
        rounds = rttMs > 0 ? 1 : 3;
    }
    BookingTestDb db(QStringLiteral("bench_booking"));
    QString members_sql = QStringLiteral("INSERT INTO tb_quadras (BN_CODQUA,BC_DESCRICAO,BC_CLUBE,"
                                         "BC_BLOQUEADA,BN_CODMOD) VALUES (1,'Q1','S','N',1),"
                                         "(2,'Q2','S','N',2);\n");
    for (int m = 1; m <= 2 * members; ++m) {
        members_sql += QStringLiteral("INSERT INTO tb_associados (BN_CODASS,BC_NOME,BC_CATEGORIA)"
                                      " VALUES (%1,'Socio %1','1');\n")
                           .arg(m);
    }
    if (!db.ok() || !db.exec(members_sql)) {
        std::fprintf(stderr, "bench-booking-throughput: set-up failed: %s\n",
                     qPrintable(db.why()));
        return 1;
    }
    ConnectionSettings settings = db.settings();
    std::unique_ptr<LoopbackRelay> relay;
    if (rttMs > 0) {
        relay = std::make_unique<LoopbackRelay>("127.0.0.1", static_cast<uint16_t>(settings.port));
        if (!relay->start()) {
            std::fprintf(stderr, "bench-booking-throughput: the relay did not start\n");
            return 1;
        }
        relay->setRoundTripDelay(std::chrono::milliseconds(rttMs));
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = relay->port();
    }
    const int total = members * bookings;

    std::printf("booking throughput, %d members x %d bookings each, one connection each, "
                "%d ms round trip added; lock wait %d s, %d rounds\n",
                members, bookings, rttMs, settings.lockWaitSeconds, settings.lockWaitRounds);
    double bareBest = 0;
    double dayBest = 0;
    double eveningBest = 0;
    bool everyBooking = true;
    for (int round = 0; round < rounds; ++round) {
        Tally bare;
        Tally day;
        Tally evening;
        (void)db.exec(QStringLiteral("DELETE FROM tb_reservas;"));
        const QVector<double> c0 = counters(db);
        const double bareSeconds =
            timed(members, [&](int m) { bareMember(m, bookings, settings, bare); });
        const QVector<double> c1 = counters(db);
        const double daySeconds = timed(members, [&](int m) {
            appMember(m, bookings, settings, QStringLiteral("2024-12-31 08:00:00"), day);
        });
        const QVector<double> c2 = counters(db);
        (void)db.exec(QStringLiteral("DELETE FROM tb_reservas WHERE BN_CODQUA=1;"));
        // In the evening the challenge and the weekly counts are checked too.
        const QVector<double> c3 = counters(db);
        const double eveningSeconds = timed(members, [&](int m) {
            appMember(m, bookings, settings, QStringLiteral("2024-12-31 21:30:00"), evening);
        });
        const QVector<double> c4 = counters(db);
        if (round == 0) {
            printPerBooking("bare", c0, c1, total);
            printPerBooking("daytime", c1, c2, total);
            printPerBooking("evening", c3, c4, total);
        }
        std::printf("  round %d:\n", round + 1);
        printLoop("bare", bare, bareSeconds, total);
        printLoop("daytime", day, daySeconds, total);
        printLoop("evening", evening, eveningSeconds, total);
        everyBooking =
            everyBooking && bare.booked == total && day.booked == total && evening.booked == total;
        bareBest = std::max(bareBest, bare.booked / bareSeconds);
        dayBest = std::max(dayBest, day.booked / daySeconds);
        eveningBest = std::max(eveningBest, evening.booked / eveningSeconds);
    }
    std::printf("best: bare lock+insert+commit %.0f bookings/s\n", bareBest);
    std::printf("best: app booking (daytime rules) %.0f bookings/s, ratio %.2f (goal >= 0.80)\n",
                dayBest, dayBest / bareBest);
    std::printf("best: app booking (evening rules) %.0f bookings/s, ratio %.2f (goal >= 0.80)\n",
                eveningBest, eveningBest / bareBest);
    std::printf("every member got every booking: %s\n", everyBooking ? "yes" : "NO");

    // One member alone: the tap of an evening booking to its outcome, the clock refresh
    // included.
    (void)db.exec(QStringLiteral("DELETE FROM tb_reservas;"));
    Tally alone;
    appMember(0, 20, settings, QStringLiteral("2024-12-31 21:30:00"), alone);
    std::printf("one member alone, evening booking, tap to outcome: median %.1f ms, longest "
                "%.1f ms (%d ms round trip added; goal <= 400 ms at 40 ms)\n",
                percentile(alone.tapMs, 0.5), percentile(alone.tapMs, 1.0), rttMs);
    return 0;
}
