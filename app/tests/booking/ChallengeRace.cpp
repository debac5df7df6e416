// Many members at once booking and cancelling challenges and court bookings on the same tennis
// slots, each on a connection of his own and through the app's own booking code: the schedule
// lock and the re-check under it must keep the two rows of a challenge together and the slots
// of a challenge to itself.
//
//   challenge-race [clients] [attempts]      (defaults 48 and 150)
//
// Prints its figures; exits 1 when a challenge row is left alone, a slot holds two challenge
// rows, a challenge lies over a court booking, a slot holds two court bookings, or a member is
// in two open challenges.

#include "BookingTestDb.h"
#include "RaceOutcomes.h"
#include "data/TDM.h"
#include "screens/booking/rules/BookingService.h"
#include "screens/ladder/rules/ChallengeService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int Members = 40;
// Challenges are fought among the first few members, so that two of them often want the same
// player at once.
constexpr int Challengers = 12;
constexpr int Court = 1;
constexpr int Slots = 10;     // codes 1..10 on Mondays, consecutive: pairs (1,2), (3,4), ...
const QDate Day(2024, 3, 18); // a Monday; the clock stands on that Monday morning

struct Ledger {
    std::mutex mutex;
    std::map<ChallengeOutcome, long> challenges;
    std::map<BookingOutcome, long> bookings;
    long attempts = 0;
};

QString seed() {
    QString sql;
    QTextStream out(&sql);
    out << "INSERT INTO tb_modalidades (BN_CODMOD) VALUES (1);\n";
    out << "INSERT INTO tb_quadras (BN_CODQUA, BC_DESCRICAO, BC_CLUBE, BC_BLOQUEADA, BN_CODMOD) "
           "VALUES (1,'Quadra 1','S','N',1);\n";
    for (int c = 1; c <= Slots; ++c) {
        out << "INSERT INTO tb_horarios (BN_CODHOR, BN_CODQUA, BN_HORARIO, BN_SEMANA, BN_TIPO) "
               "VALUES ("
            << c << ",1," << c << ",2,1);\n";
    }
    for (int m = 1; m <= Members; ++m) {
        out << "INSERT INTO tb_associados (BN_CODASS, BC_NOME, BC_CATEGORIA, BN_POSICAO) VALUES ("
            << m << ",'Socio " << m << "','1'," << m << ");\n";
    }
    return sql;
}

void client(int index, int attempts, const ConnectionSettings& base, Ledger& ledger) {
    ConnectionSettings settings = base;
    settings.sessionInit = {
        QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2024-03-18 06:00:00')")};
    TDM dm(settings);
    ChallengeService challenges(dm);
    BookingService bookings(dm);
    const QString clock = bookings.readServerClock();
    std::mt19937 rng(static_cast<unsigned>(7000 + index));
    const auto pick = [&rng](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    const auto oneRow = [&dm](const QString& sql) {
        QSqlQuery q(dm.ConexaoServidor.database());
        QVariantList row;
        if (q.exec(sql) && q.next()) {
            for (int i = 0; i < q.record().count(); ++i) {
                row.append(q.value(i));
            }
        }
        return row;
    };
    const auto twoMembers = [&pick](int among) {
        const int a = pick(1, among);
        int b = pick(1, among);
        if (b == a) {
            b = a % among + 1;
        }
        return std::make_pair(a, b);
    };
    std::map<ChallengeOutcome, long> challengeOutcomes;
    std::map<BookingOutcome, long> bookingOutcomes;
    for (int a = 0; a < attempts; ++a) {
        const int op = pick(0, 99);
        if (op < 45) {
            // Mostly the start slot of a pair, sometimes one out of step with the pairs.
            const int start = pick(0, 9) < 8 ? 2 * pick(0, Slots / 2 - 1) + 1 : pick(1, Slots);
            const auto [challenger, challenged] = twoMembers(Challengers);
            const ChallengeRequest r{Court, start, Day, challenger, challenged};
            ++challengeOutcomes[challenges.book(r).outcome];
        } else if (op < 55) {
            const QVariantList row = oneRow(QStringLiteral(
                "SELECT BN_CODDES, BN_CODASS1 FROM tb_desafios WHERE BC_ENCERRADO='N' "
                "ORDER BY RAND() LIMIT 1"));
            if (row.isEmpty()) {
                continue;
            }
            ++challengeOutcomes[challenges.cancel(row[0].toInt(), row[1].toInt())];
        } else if (op < 80) {
            TennisBookingRequest r;
            const int codHor = pick(1, Slots);
            r.slot = {std::nullopt, Court, codHor, codHor};
            r.dataReserva = Day;
            r.modalidade = Sport::Tenis;
            std::tie(r.member, r.opponent) = twoMembers(Members);
            r.dataServidor = clock;
            ++bookingOutcomes[bookings.bookTennis(r)];
        } else {
            const QVariantList row = oneRow(
                QStringLiteral("SELECT BN_CODRES FROM tb_reservas ORDER BY RAND() LIMIT 1"));
            if (row.isEmpty()) {
                continue;
            }
            ++bookingOutcomes[bookings.cancelTennis(row[0].toInt())];
        }
    }
    const std::lock_guard guard(ledger.mutex);
    for (const auto& [o, n] : challengeOutcomes) {
        ledger.challenges[o] += n;
        ledger.attempts += n;
    }
    for (const auto& [o, n] : bookingOutcomes) {
        ledger.bookings[o] += n;
        ledger.attempts += n;
    }
}

// A member at a phone's distance: his bookings hold the schedule lock for a few milliseconds,
// so the others queue for it after their reads before the lock, as they do at a busy hour.
void slowMember(const ConnectionSettings& settings, const std::atomic<bool>& done, long& holds) {
    TDM dm(settings);
    while (!done) {
        if (dm.ConexaoServidor.startTransaction()) {
            dm.QueryBloqueio.close();
            if (dm.QueryBloqueio.open()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
                ++holds;
            }
            dm.ConexaoServidor.rollback();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int clients = argc > 1 ? std::atoi(argv[1]) : 48;
    const int attempts = argc > 2 ? std::atoi(argv[2]) : 150;

    BookingTestDb db(QStringLiteral("challenge_race"));
    if (!db.ok() || !db.exec(seed())) {
        std::fprintf(stderr, "challenge-race: set-up failed: %s\n", qPrintable(db.why()));
        return 1;
    }

    Ledger ledger;
    QElapsedTimer timer;
    timer.start();
    std::atomic<bool> done{false};
    long holds = 0;
    std::thread slow(slowMember, db.settings(), std::cref(done), std::ref(holds));
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back(client, c, attempts, db.settings(), std::ref(ledger));
    }
    for (std::thread& t : threads) {
        t.join();
    }
    done = true;
    slow.join();
    const double seconds = static_cast<double>(timer.elapsed()) / 1000.0;

    int failures = 0;
    const auto fail = [&failures](const QString& what) {
        ++failures;
        std::printf("VIOLATION %s\n", qPrintable(what));
    };
    const auto each = [&db](const char* sql) {
        return db.rows(QString::fromUtf8(sql));
    };

    // Every main row has its second row at the next key and slot, and every second row its main.
    for (const QVariantList& r :
         each("SELECT M.BN_CODDES FROM tb_desafios M LEFT JOIN tb_desafios E ON "
              "E.BN_CODDES = M.BN_CODDES + 1 AND E.BD_DATA = M.BD_DATA AND E.BN_CODQUA = "
              "M.BN_CODQUA AND E.BN_CODHOR = M.BN_CODHOR + 1 AND E.BN_CODASS1 = M.BN_CODASS1 AND "
              "E.BN_CODASS2 = M.BN_CODASS2 AND E.BC_ENCERRADO = 'S' "
              "WHERE M.BC_ENCERRADO = 'N' AND E.BN_CODDES IS NULL")) {
        fail(QStringLiteral("challenge %1 without its second row").arg(r[0].toInt()));
    }
    for (const QVariantList& r :
         each("SELECT E.BN_CODDES FROM tb_desafios E LEFT JOIN tb_desafios M ON "
              "M.BN_CODDES = E.BN_CODDES - 1 AND M.BD_DATA = E.BD_DATA AND M.BN_CODQUA = "
              "E.BN_CODQUA AND M.BN_CODHOR = E.BN_CODHOR - 1 AND M.BN_CODASS1 = E.BN_CODASS1 "
              "AND M.BN_CODASS2 = E.BN_CODASS2 AND M.BC_ENCERRADO = 'N' "
              "WHERE E.BC_ENCERRADO = 'S' AND M.BN_CODDES IS NULL")) {
        fail(QStringLiteral("second row %1 without its challenge").arg(r[0].toInt()));
    }
    // One challenge row per slot, no challenge over a court booking, one court booking per slot.
    for (const QVariantList& r :
         each("SELECT BN_CODHOR, COUNT(*) FROM tb_desafios "
              "GROUP BY BD_DATA, BN_CODQUA, BN_CODHOR HAVING COUNT(*) > 1")) {
        fail(
            QStringLiteral("slot %1 holds %2 challenge rows").arg(r[0].toInt()).arg(r[1].toInt()));
    }
    for (const QVariantList& r : each("SELECT D.BN_CODDES, R.BN_CODRES FROM tb_desafios D JOIN "
                                      "tb_reservas R ON R.BD_DATA = D.BD_DATA AND R.BN_CODQUA = "
                                      "D.BN_CODQUA AND R.BN_CODHOR = D.BN_CODHOR")) {
        fail(QStringLiteral("challenge row %1 over court booking %2")
                 .arg(r[0].toInt())
                 .arg(r[1].toInt()));
    }
    for (const QVariantList& r :
         each("SELECT BN_CODHOR, COUNT(*) FROM tb_reservas "
              "GROUP BY BD_DATA, BN_CODQUA, BN_CODHOR HAVING COUNT(*) > 1")) {
        fail(
            QStringLiteral("slot %1 holds %2 court bookings").arg(r[0].toInt()).arg(r[1].toInt()));
    }
    // One open challenge per member.
    for (const QVariantList& r :
         each("SELECT A.BN_CODASS, COUNT(*) FROM tb_associados A JOIN tb_desafios D ON "
              "A.BN_CODASS IN (D.BN_CODASS1, D.BN_CODASS2) AND D.BC_ENCERRADO = 'N' "
              "GROUP BY A.BN_CODASS HAVING COUNT(*) > 1")) {
        fail(
            QStringLiteral("member %1 in %2 open challenges").arg(r[0].toInt()).arg(r[1].toInt()));
    }
    // What the members were told matches what is stored.
    const long open = ledger.challenges[ChallengeOutcome::Booked] -
                      ledger.challenges[ChallengeOutcome::Cancelled];
    const int stored =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM tb_desafios WHERE BC_ENCERRADO='N'"))
            .toInt();
    if (open != stored) {
        fail(QStringLiteral("%1 challenges booked and not cancelled, %2 stored")
                 .arg(open)
                 .arg(stored));
    }

    std::printf("challenge-race: %d clients x %d attempts = %ld operations in %.1f s "
                "(%.0f operations/s)\n",
                clients, attempts, ledger.attempts, seconds,
                static_cast<double>(ledger.attempts) / seconds);
    std::printf(" challenges:\n");
    for (const auto& [o, n] : ledger.challenges) {
        std::printf("  %-26s %ld\n", outcomeName(o), n);
    }
    std::printf(" court bookings:\n");
    for (const auto& [o, n] : ledger.bookings) {
        std::printf("  %-26s %ld\n", outcomeName(o), n);
    }
    std::printf("  at the end: %d challenges, %d court bookings on the day; the slow member held "
                "the lock %ld times\n",
                stored, db.scalar(QStringLiteral("SELECT COUNT(*) FROM tb_reservas")).toInt(),
                holds);
    std::printf("challenge-race: %s (%d violations)\n", failures == 0 ? "PASS" : "FAIL", failures);
    return failures == 0 ? 0 : 1;
}
