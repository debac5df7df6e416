// Booking throughput: 32 members booking at once, each on a connection of his own, through the
// app's booking code (schedule lock, the day/complaint/challenge/weekly checks, the re-read of
// the slot, insert, commit) against a bare "lock, insert, commit" loop on the same server.
//
//   bench-booking-throughput [members] [bookings-per-member]     (defaults 32 and 100)
//
// Needs the test server (VORELIA_DB_HOST/PORT, VORELIA_ADMIN_USER/PASSWORD).
//
// Since the one schedule lock serialises every booking, throughput is one over the time the lock
// is held, and that is mostly round trips to the server. The server's own counters show how many
// commands each loop sends per booking (the first round; connecting is part of it).

#include "BookingTestDb.h"
#include "PlainConnection.h"
#include "data/TDM.h"
#include "screens/booking/rules/BookingService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

const QDate FirstDay(2025, 1, 1);

// Every booking is a new week for the member's pair, so every attempt passes the rules.
void appMember(int index, int bookings, const ConnectionSettings& base, const QString& clock,
               std::atomic<int>& booked) {
    ConnectionSettings settings = base;
    settings.sessionInit = {QStringLiteral("SET timestamp = UNIX_TIMESTAMP('%1')").arg(clock)};
    TDM dm(settings);
    BookingService service(dm);
    const QString serverClock = service.readServerClock();
    for (int i = 0; i < bookings; ++i) {
        TennisBookingRequest r;
        r.slot = {std::nullopt, 1, 1 + index, 1};
        r.dataReserva = FirstDay.addDays(7 * i);
        r.modalidade = Sport::Tenis;
        r.member = 2 * index + 1;
        r.opponent = 2 * index + 2;
        r.dataServidor = serverClock;
        const BookingOutcome outcome = service.bookTennis(r);
        if (outcome == BookingOutcome::Booked) {
            ++booked;
        } else if (i == 0) {
            std::fprintf(stderr, "member %d: outcome %d (%s)\n", index, static_cast<int>(outcome),
                         qPrintable(dm.ConexaoServidor.lastError().text));
        }
    }
}

void bareMember(int index, int bookings, const ConnectionSettings& s, std::atomic<int>& booked) {
    const QString name = QStringLiteral("bare-") + QUuid::createUuid().toString();
    {
        QSqlDatabase db = openPlainConnection(s, name);
        if (!db.isOpen()) {
            std::fprintf(stderr, "bare connection: %s\n", qPrintable(db.lastError().text()));
            return;
        }
        for (int i = 0; i < bookings; ++i) {
            if (!db.transaction()) {
                continue;
            }
            QSqlQuery lock(db);
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral(
                "INSERT INTO tb_reservas (BN_CODQUA,BD_DATA,BN_CODHOR,BN_CODASS1,BN_CODASS2,"
                "BC_HORARIO) VALUES (:QUADRA,:DATA,:CODHOR,:CODASS1,:CODASS2,:HORARIO)"));
            insert.bindValue(QStringLiteral(":QUADRA"), 2);
            insert.bindValue(QStringLiteral(":DATA"), FirstDay.addDays(7 * i));
            insert.bindValue(QStringLiteral(":CODHOR"), 1 + index);
            insert.bindValue(QStringLiteral(":CODASS1"), 2 * index + 1);
            insert.bindValue(QStringLiteral(":CODASS2"), 2 * index + 2);
            insert.bindValue(QStringLiteral(":HORARIO"), QStringLiteral("08:00:00"));
            if (lock.exec(QStringLiteral(
                    "SELECT BN_CODEMP FROM tb_parametros WHERE BN_CODEMP=1 FOR UPDATE")) &&
                insert.exec() && db.commit()) {
                ++booked;
            } else {
                db.rollback();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int members = argc > 1 ? std::atoi(argv[1]) : 32;
    const int bookings = argc > 2 ? std::atoi(argv[2]) : 100;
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
    const ConnectionSettings settings = db.settings();
    const int total = members * bookings;

    std::printf("booking throughput, %d members x %d bookings each, one connection each\n",
                members, bookings);
    double bareBest = 0;
    double dayBest = 0;
    double eveningBest = 0;
    for (int round = 0; round < 3; ++round) {
        std::atomic<int> bareBooked{0};
        std::atomic<int> dayBooked{0};
        std::atomic<int> eveningBooked{0};
        (void)db.exec(QStringLiteral("DELETE FROM tb_reservas;"));
        const QVector<double> c0 = counters(db);
        const double bare =
            timed(members, [&](int m) { bareMember(m, bookings, settings, bareBooked); });
        const QVector<double> c1 = counters(db);
        const double day = timed(members, [&](int m) {
            appMember(m, bookings, settings, QStringLiteral("2024-12-31 08:00:00"), dayBooked);
        });
        const QVector<double> c2 = counters(db);
        (void)db.exec(QStringLiteral("DELETE FROM tb_reservas WHERE BN_CODQUA=1;"));
        // In the evening the challenge and the four weekly counts run too.
        const QVector<double> c3 = counters(db);
        const double evening = timed(members, [&](int m) {
            appMember(m, bookings, settings, QStringLiteral("2024-12-31 21:30:00"), eveningBooked);
        });
        const QVector<double> c4 = counters(db);
        if (round == 0) {
            printPerBooking("bare", c0, c1, total);
            printPerBooking("daytime", c1, c2, total);
            printPerBooking("evening", c3, c4, total);
        }
        if (bareBooked != total || dayBooked != total || eveningBooked != total) {
            std::fprintf(stderr, "not every booking went through: bare %d, app %d / %d of %d\n",
                         bareBooked.load(), dayBooked.load(), eveningBooked.load(), total);
            return 1;
        }
        const double bareRate = total / bare;
        const double dayRate = total / day;
        const double eveningRate = total / evening;
        std::printf("  round %d: bare %.0f/s, app daytime %.0f/s, app evening %.0f/s\n", round + 1,
                    bareRate, dayRate, eveningRate);
        bareBest = std::max(bareBest, bareRate);
        dayBest = std::max(dayBest, dayRate);
        eveningBest = std::max(eveningBest, eveningRate);
    }
    std::printf("best: bare lock+insert+commit %.0f bookings/s\n", bareBest);
    std::printf("best: app booking (daytime rules) %.0f bookings/s, ratio %.2f (goal >= 0.80)\n",
                dayBest, dayBest / bareBest);
    std::printf("best: app booking (evening rules) %.0f bookings/s, ratio %.2f\n", eveningBest,
                eveningBest / bareBest);
    return 0;
}
