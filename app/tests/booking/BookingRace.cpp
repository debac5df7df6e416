// Many members booking the same day at once, each on a connection of his own and through the
// app's own booking code: the schedule lock and the re-reads under it must keep every rule.
//
//   booking-race [clients] [attempts] [--no-recheck]      (defaults 64 and 200)
//
// Prints its figures; exits 1 on any double booking, one-a-day or weekly violation, or a player
// lost from a group booking. With --no-recheck the booking code does not read again what decides
// its write as it takes the lock: that run passes only when it finds violations, which shows
// that the race finds what the re-check prevents. Exits 2 when the set-up fails.

#include "BookingTestDb.h"
#include "RaceOutcomes.h"
#include "data/TDM.h"
#include "screens/booking/rules/BookingService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

// Codes 1 to 40 are written out by seed(), and the fixtures there give fixed roles to 1-14, 21-24
// and 38-40, so a smaller number would leave those rows pointing at members who do not exist.
constexpr int Members = 40;
constexpr int TennisCourt = 1;
constexpr int BeachCourt = 2;
// The seeded bookings use the slot codes as literals, with tennis at 1 to 5 and beach starting at
// 6. Changing this number means changing them too.
constexpr int SlotsPerCourt = 5;
// The SQL in seed(), client() and main() repeats this day as the text '2024-03-13'; both must
// change together, along with the weekday 4 of the seeded slots.
const QDate BookingDay(2024, 3, 13); // a Wednesday; the clock stands on Tuesday evening

// Gives codes 1 to 5 for i from 0 to 4. The code equals the slot's position i + 1, which the
// change of opponent in client() relies on.
int tennisCodHor(int i) {
    return 1 + i;
}
// Gives codes 6 to 10, apart from the tennis codes, so a query by day and BN_CODHOR alone finds
// beach rows without naming the court.
int beachCodHor(int i) {
    return 1 + SlotsPerCourt + i;
}

// What the clients were told, held against the table once they have finished. The client threads
// share it and write under the mutex; main() reads it without the lock, but after joining them.
struct Ledger {
    std::mutex mutex;
    // (codHor, member) -> successful adds minus successful leaves
    std::map<std::pair<int, int>, int> presence;
    // (codHor, member) -> time stamps the member was added with
    std::map<std::pair<int, int>, std::set<QString>> stamps;
    // Merged once per client at the end of its run, unlike presence and stamps, which are written
    // after each successful group change.
    std::map<BookingOutcome, long> outcomes;
    long attempts = 0;
};

QString seed() {
    QString sql;
    QTextStream out(&sql);
    out << "INSERT INTO tb_modalidades (BN_CODMOD) VALUES (1),(2);\n";
    out << "INSERT INTO tb_quadras (BN_CODQUA, BC_DESCRICAO, BC_CLUBE, BC_BLOQUEADA, BN_CODMOD) "
           "VALUES (1,'Quadra 1','S','N',1),(2,'Areia 1','S','N',2);\n";
    // Each turn writes one slot for each court: i = 0 gives code 1 on court 1 and code 6 on court
    // 2, both at position 1.
    for (int i = 0; i < SlotsPerCourt; ++i) {
        out << "INSERT INTO tb_horarios (BN_CODHOR, BN_CODQUA, BN_HORARIO, BN_SEMANA, BN_TIPO) "
               "VALUES ("
            << tennisCodHor(i) << ",1," << i + 1 << ",4,2),(" << beachCodHor(i) << ",2," << i + 1
            << ",4,2);\n";
    }
    for (int m = 1; m <= Members; ++m) {
        out << "INSERT INTO tb_associados (BN_CODASS, BC_NOME, BC_CATEGORIA, BC_EMAIL) VALUES ("
            << m << ",'Socio " << m << "','1','s" << m << "@clube.test');\n";
    }
    const auto booking = [&out](int court, const char* day, int codHor, int a1, int a2) {
        out << "INSERT INTO tb_reservas (BN_CODQUA, BD_DATA, BN_CODHOR, BN_CODASS1, BN_CODASS2, "
               "BC_HORARIO) VALUES ("
            << court << ",'" << day << "'," << codHor << "," << a1 << "," << a2
            << ",'08:00:00');\n";
    };
    // Tennis: 1-8 played Monday and Tuesday (limit reached), 9-12 once; the previous week
    // (Sunday) never counts.
    booking(1, "2024-03-11", 1, 1, 2);
    booking(1, "2024-03-11", 2, 3, 4);
    booking(1, "2024-03-11", 3, 5, 6);
    booking(1, "2024-03-11", 4, 7, 8);
    // With Monday's rows this brings members 1 to 8 to two bookings each. Member 1 has slot 1 on
    // both days, so a Wednesday booking would be his third, which the weekly check in main()
    // reports.
    booking(1, "2024-03-12", 1, 1, 3);
    booking(1, "2024-03-12", 2, 2, 4);
    booking(1, "2024-03-12", 3, 5, 7);
    booking(1, "2024-03-12", 4, 6, 8);
    booking(1, "2024-03-12", 5, 9, 10);
    booking(1, "2024-03-11", 5, 11, 12);
    booking(1, "2024-03-10", 1, 13, 14);
    booking(1, "2024-03-10", 2, 13, 14);
    booking(1, "2024-03-09", 3, 13, 14);
    // Beach: 21-24 played twice this week.
    out << "INSERT INTO tb_reservas (BN_CODQUA, BD_DATA, BN_CODHOR, BN_CODASS1, BN_CODASS2, "
           "BN_CODASS3, BN_CODASS4) VALUES (2,'2024-03-11',6,21,22,23,24),"
           "(2,'2024-03-12',6,21,22,23,24);\n";
    // 40 has two counted complaints; 39 has an open challenge on the booking day.
    out << "INSERT INTO tb_denuncias (BN_CODASS, BN_CODASSDEN, BC_MOTIVO, BD_NODIA, BD_DATDEN, "
           "BC_LIBERA) VALUES (1,40,'1','2024-03-01','2024-03-01','N'),"
           "(2,40,'2','2024-03-02','2024-03-02','N');\n";
    // Slot code 99 lies outside the codes 1 to 10 raced for, so this challenge matters through its
    // members and not through a slot it occupies.
    out << "INSERT INTO tb_desafios (BD_DATA, BN_CODQUA, BN_CODHOR, BN_CODASS1, BN_CODASS2, "
           "BC_ENCERRADO) VALUES ('2024-03-13',1,99,39,38,'N');\n";
    return sql;
}

// Body of one client thread. It picks operations at random, sends them through its own
// BookingService and records what the service answered. The reads that choose a row run before the
// service call, so another client may have changed that row meanwhile; that is the race being
// provoked.
void client(int index, int attempts, const ConnectionSettings& base, RecheckUnderLock recheck,
            Ledger& ledger) {
    // A copy, because the start-up statement differs per client: index 5 gets 21:30:05. Two
    // clients sharing a second would make their time stamps indistinguishable in the ledger.
    ConnectionSettings settings = base;
    // Each member's clock: Tuesday 21:30 plus a few seconds, so every added player's time
    // stamp tells who added him.
    settings.sessionInit = {
        QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2024-03-12 21:30:00') + %1").arg(index)};
    // Built inside the thread because a Qt SQL connection may be used only from the thread that
    // created it.
    TDM dm(settings);
    BookingService service(dm, recheck);
    // SET timestamp holds the session's clock still, so one reading serves for the whole loop.
    const QString clock = service.readServerClock();
    // A fixed seed per client gives the same stream of numbers in each run; the outcomes still
    // vary with how the threads interleave.
    std::mt19937 rng(static_cast<unsigned>(1000 + index));
    const auto pick = [&rng](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    // Returns the first row's values, or an empty list when the query fails or finds nothing, so
    // callers test isEmpty() before indexing.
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
    std::map<BookingOutcome, long> outcomes;
    for (int a = 0; a < attempts; ++a) {
        // Out of 100 draws about 30 book tennis, 8 change an opponent, 10 cancel, 32 add a group
        // player and 20 take one out.
        const int op = pick(0, 99);
        // Only a starting value: each branch either replaces it or skips the attempt before the
        // tally.
        BookingOutcome outcome = BookingOutcome::LockFailed;
        if (op < 30) {
            TennisBookingRequest r;
            const int i = pick(0, SlotsPerCourt - 1);
            // No booking key is given, as if the slot had been listed free, even when another
            // client has taken it by now. With five slots and many clients, such collisions are
            // frequent.
            r.slot = {std::nullopt, TennisCourt, tennisCodHor(i), i + 1};
            r.dataReserva = BookingDay;
            r.modalidade = Sport::Tenis;
            // The sport menu keeps a member with two complaints (40) from the booking screen:
            // he is never the one who books, only the opponent the booking code refuses.
            r.member = pick(1, Members - 1);
            r.opponent = pick(1, Members);
            if (r.opponent == r.member) {
                // Moves on to the next code, so member 5 plays 6 and member 39 plays 40; nobody is
                // entered against himself here.
                r.opponent = r.member % Members + 1;
            }
            r.dataServidor = clock;
            outcome = service.bookTennis(r);
        } else if (op < 48) {
            const QVariantList row = oneRow(
                QStringLiteral("SELECT BN_CODRES, BN_CODHOR, BN_CODASS1 FROM tb_reservas WHERE "
                               "BD_DATA='2024-03-13' AND BN_CODQUA=1 ORDER BY RAND() LIMIT 1"));
            // A skipped attempt is not tallied, so the printed number of operations can be lower
            // than clients times attempts.
            if (row.isEmpty() || row[0].isNull()) {
                continue;
            }
            if (op < 38) {
                TennisBookingRequest r;
                // The slot code serves as the position too, which holds because tennis codes and
                // positions are both 1 to 5.
                r.slot = {row[0].toInt(), TennisCourt, row[1].toInt(), row[1].toInt()};
                r.dataReserva = BookingDay;
                r.modalidade = Sport::Tenis;
                r.member = row[2].toInt();
                // Nothing here keeps the draw from being the member himself or member 40. The
                // booking code has to refuse those, and the checks in main() report them if they
                // get in.
                r.opponent = pick(1, Members);
                r.dataServidor = clock;
                r.mode = TennisMode::ChangeOpponent;
                outcome = service.bookTennis(r);
            } else {
                outcome = service.cancelTennis(row[0].toInt());
            }
        } else if (op < 80) {
            const int i = pick(0, SlotsPerCourt - 1);
            const QVariantList row = oneRow(
                QStringLiteral("SELECT BN_CODRES FROM tb_reservas WHERE BD_DATA='2024-03-13' "
                               "AND BN_CODHOR=%1")
                    .arg(beachCodHor(i)));
            GroupAddRequest r;
            // Sometimes the member looks at a schedule listed before the row existed.
            std::optional<int> codRes;
            // The second draw happens only when a row was found; about half of those requests then
            // carry its key and the others go without it.
            if (!row.isEmpty() && !row[0].isNull() && pick(0, 1) == 0) {
                codRes = row[0].toInt();
            }
            r.slot = {codRes, BeachCourt, beachCodHor(i), i + 1};
            r.dataReserva = BookingDay;
            r.modalidade = Sport::BeachTenis;
            r.player.code = pick(1, Members);
            r.dataServidor = clock;
            const GroupResult result = service.addGroupPlayer(r);
            outcome = result.outcome;
            // Recorded after the service has returned, so another client's leave of the same
            // player can reach the ledger first and bring the count to -1 for a moment. Only the
            // sum after all threads have ended means anything.
            if (outcome == BookingOutcome::PlayerAdded) {
                const std::lock_guard guard(ledger.mutex);
                const auto key = std::make_pair(beachCodHor(i), r.player.code);
                ++ledger.presence[key];
                // Characters 11 to 18 of the clock text: "2024-03-12 21:30:05" gives "21:30:05",
                // the form compared with the stored time at the end. Stamps stay after a leave,
                // since the player may be added again by someone else.
                ledger.stamps[key].insert(clock.mid(11, 8));
            }
        } else {
            const int i = pick(0, SlotsPerCourt - 1);
            const QVariantList row = oneRow(
                QStringLiteral("SELECT BN_CODRES, BN_CODASS1, BN_CODASS2, BN_CODASS3, BN_CODASS4 "
                               "FROM tb_reservas WHERE BD_DATA='2024-03-13' AND BN_CODHOR=%1")
                    .arg(beachCodHor(i)));
            if (row.isEmpty() || row[0].isNull()) {
                continue;
            }
            std::vector<int> present;
            for (int n = 1; n <= 4; ++n) {
                if (!row[n].isNull()) {
                    present.push_back(row[n].toInt());
                }
            }
            // A row can be there with no players in it. The draw below would then get the range 0
            // to -1, which uniform_int_distribution does not allow.
            if (present.empty()) {
                continue;
            }
            const int member =
                present[static_cast<size_t>(pick(0, static_cast<int>(present.size()) - 1))];
            const GroupResult result = service.leaveGroup(
                {row[0].toInt(), BeachCourt, beachCodHor(i), i + 1}, BookingDay, member);
            outcome = result.outcome;
            // Two clients may try to take out the same player. If both were told he had left after
            // a single addition, the count would end at -1 and be reported.
            if (outcome == BookingOutcome::Left) {
                const std::lock_guard guard(ledger.mutex);
                --ledger.presence[std::make_pair(beachCodHor(i), member)];
            }
        }
        ++outcomes[outcome];
    }
    // The client's own tallies are added in one go, so counting outcomes does not make the threads
    // wait for each other during the race.
    const std::lock_guard guard(ledger.mutex);
    for (const auto& [o, n] : outcomes) {
        ledger.outcomes[o] += n;
        ledger.attempts += n;
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // The flag is taken out before the numbers are read, so it may stand anywhere: "--no-recheck
    // 32 100" still gives 32 clients and 100 attempts.
    const RecheckUnderLock recheck = args.removeAll(QStringLiteral("--no-recheck")) > 0
                                         ? RecheckUnderLock::No
                                         : RecheckUnderLock::Yes;
    const int clients = !args.isEmpty() ? args[0].toInt() : 64;
    const int attempts = args.size() > 1 ? args[1].toInt() : 200;

    // Each mode has a database name of its own, so a run without the re-check does not work on the
    // tables of a normal run.
    BookingTestDb db(recheck == RecheckUnderLock::Yes ? QStringLiteral("booking_race")
                                                      : QStringLiteral("booking_race_norecheck"));
    if (!db.ok() || !db.exec(seed())) {
        std::fprintf(stderr, "booking-race: set-up failed: %s\n", qPrintable(db.why()));
        return 2;
    }

    Ledger ledger;
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        // std::thread copies its arguments, so each client gets its own settings; the ledger goes
        // by std::ref because it must be shared and its mutex cannot be copied.
        threads.emplace_back(client, c, attempts, db.settings(), recheck, std::ref(ledger));
    }
    for (std::thread& t : threads) {
        t.join();
    }
    const double seconds = static_cast<double>(timer.elapsed()) / 1000.0;

    int failures = 0;
    // Counts and prints but does not stop, so one run lists every violation the checks come
    // across.
    const auto fail = [&failures](const QString& what) {
        ++failures;
        std::printf("VIOLATION %s\n", qPrintable(what));
    };

    // One booking row per court, day and slot.
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT BN_CODQUA, BD_DATA, BN_CODHOR, COUNT(*) FROM tb_reservas "
                                "GROUP BY BN_CODQUA, BD_DATA, BN_CODHOR HAVING COUNT(*) > 1"))) {
        fail(QStringLiteral("double booking: court %1 day %2 slot %3 has %4 rows")
                 .arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()));
    }
    // One booking of a sport a day per member, and the weekly limit (Monday to Wednesday).
    const QString perMember = QStringLiteral(
        "SELECT Q.BN_CODMOD, A.BN_CODASS, SUM(R.BD_DATA = '2024-03-13'), "
        "SUM(R.BD_DATA BETWEEN '2024-03-11' AND '2024-03-13'), "
        "SUM((R.BN_CODASS1 <=> A.BN_CODASS) + (R.BN_CODASS2 <=> A.BN_CODASS) + "
        "(R.BN_CODASS3 <=> A.BN_CODASS) + (R.BN_CODASS4 <=> A.BN_CODASS) > 1) "
        "FROM tb_associados A JOIN tb_reservas R ON A.BN_CODASS IN (R.BN_CODASS1, R.BN_CODASS2, "
        "R.BN_CODASS3, R.BN_CODASS4) JOIN tb_quadras Q ON Q.BN_CODQUA = R.BN_CODQUA "
        "GROUP BY Q.BN_CODMOD, A.BN_CODASS");
    long dayBookings = 0;
    // The join gives one row per member and booking however many positions he holds, so r[2] and
    // r[3] count bookings and r[4] those naming him more than once. The <=> comparison yields 0
    // for an empty position, where = would yield NULL and drop the booking from the sum.
    for (const QVariantList& r : db.rows(perMember)) {
        // Adds up player places, not bookings: one tennis booking with two players counts 2.
        dayBookings += r[2].toInt();
        if (r[2].toInt() > 1) {
            fail(QStringLiteral("sport %1 member %2 plays %3 times on the day")
                     .arg(r[0].toString(), r[1].toString(), r[2].toString()));
        }
        // The seeded rows count as well: member 9 starts with one and may reach 2, while member 1
        // starts with two and any booking on the day makes 3.
        if (r[3].toInt() > 2) {
            fail(QStringLiteral("sport %1 member %2 plays %3 times this week")
                     .arg(r[0].toString(), r[1].toString(), r[3].toString()));
        }
        if (r[4].toInt() > 0) {
            fail(QStringLiteral("member %1 holds two positions of one booking")
                     .arg(r[1].toString()));
        }
    }
    // Refused members never got in.
    const QVariant blocked = db.scalar(QStringLiteral(
        "SELECT COUNT(*) FROM tb_reservas WHERE BD_DATA='2024-03-13' AND (40 IN (BN_CODASS1, "
        "BN_CODASS2, BN_CODASS3, BN_CODASS4) OR (BN_CODQUA = 1 AND 39 IN (BN_CODASS1, "
        "BN_CODASS2)))"));
    if (blocked.toInt() != 0) {
        fail(QStringLiteral("a member with complaints or a challenge was booked"));
    }
    // Group players: exactly the ones added and not left, with the time they were added.
    std::map<std::pair<int, int>, QString> stored;
    for (const QVariantList& r : db.rows(QStringLiteral(
             "SELECT BN_CODHOR, BN_CODASS1, BC_HORARIOASS1, BN_CODASS2, BC_HORARIOASS2, "
             "BN_CODASS3, BC_HORARIOASS3, BN_CODASS4, BC_HORARIOASS4 FROM tb_reservas "
             "WHERE BN_CODQUA = 2 AND BD_DATA = '2024-03-13'"))) {
        // Players must fill the positions from the front. With positions 21, empty, 23 the flag is
        // set at the second and the third is reported, so a leave has to close the hole it makes.
        bool gap = false;
        for (int n = 0; n < 4; ++n) {
            if (r[1 + 2 * n].isNull()) {
                gap = true;
                continue;
            }
            if (gap) {
                fail(QStringLiteral("slot %1: player after an empty position").arg(r[0].toInt()));
            }
            // Columns come in pairs after the slot code: n = 2 reads the player from r[5] and his
            // time from r[6].
            stored[{r[0].toInt(), r[1 + 2 * n].toInt()}] = r[2 + 2 * n].toString().trimmed();
        }
    }
    int lost = 0;
    int ghosts = 0;
    for (const auto& [key, count] : ledger.presence) {
        const bool present = stored.count(key) > 0;
        // Add, leave and add again sums to 1, and add then leave to 0. Anything else means the
        // service confirmed an addition or a leave that cannot have happened.
        if (count < 0 || count > 1) {
            fail(QStringLiteral("slot %1 member %2: adds minus leaves is %3")
                     .arg(key.first)
                     .arg(key.second)
                     .arg(count));
        }
        // Typical of two additions that both read the same empty position: both are confirmed, but
        // the later write replaces the earlier player.
        if (count == 1 && !present) {
            ++lost;
            fail(QStringLiteral("slot %1: player %2 lost").arg(key.first).arg(key.second));
        }
        // A player moved to another position must take his time along; a time belonging to someone
        // else's addition shows that the two were separated.
        if (count == 1 && present && ledger.stamps[key].count(stored[key]) == 0) {
            fail(QStringLiteral("slot %1: player %2 carries time %3 of nobody's addition")
                     .arg(key.first)
                     .arg(key.second)
                     .arg(stored[key]));
        }
    }
    // The opposite direction: the loop above starts from the ledger and would not notice a stored
    // player whose count is 0 or who has no entry.
    for (const auto& [key, stamp] : stored) {
        const auto it = ledger.presence.find(key);
        if (it == ledger.presence.end() || it->second != 1) {
            ++ghosts;
            fail(QStringLiteral("slot %1: player %2 present but not added")
                     .arg(key.first)
                     .arg(key.second));
        }
    }

    std::printf("booking-race: %d clients x %d attempts = %ld operations in %.1f s "
                "(%.0f operations/s)\n",
                clients, attempts, ledger.attempts, seconds,
                static_cast<double>(ledger.attempts) / seconds);
    for (const auto& [o, n] : ledger.outcomes) {
        std::printf("  %-22s %ld\n", outcomeName(o), n);
    }
    std::printf("  at the end: %ld player places booked on the day; group players %zu, lost %d, "
                "unexpected %d\n",
                dayBookings, stored.size(), lost, ghosts);
    // Here the exit code is turned round: violations give 0, and a run without any gives 1 because
    // the race then proved nothing.
    if (recheck == RecheckUnderLock::No) {
        std::printf("booking-race without the re-check under the lock: %s (%d violations)\n",
                    failures > 0 ? "PASS, the race finds them" : "FAIL, none found", failures);
        return failures > 0 ? 0 : 1;
    }
    std::printf("booking-race: %s (%d violations)\n", failures == 0 ? "PASS" : "FAIL", failures);
    return failures == 0 ? 0 : 1;
}
