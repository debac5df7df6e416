// The booking code against a real server: what protects the data when members act at once
// (re-reads under the schedule lock, a short lock wait) and the rules whose inputs a flow cannot
// set up as directly.
#include "BookingTestDb.h"
#include "data/TDM.h"
#include "screens/booking/rules/BookingService.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <atomic>
#include <memory>
#include <thread>

namespace {

// 13 March 2024 is a Wednesday, and the fixture's slots carry BN_SEMANA 4 to match. The SQL texts
// below repeat the date as '2024-03-13', so moving the day means changing this constant, those
// texts and the weekday together.
const QDate Wednesday(2024, 3, 13);
// The server clock is handed to the service as text, so outcomes do not hang on the hour at which
// the tests run. This one is the evening before the game, the next is the morning of the game
// itself.
const QString TuesdayEvening = QStringLiteral("2024-03-12 21:15:00");
const QString WednesdayMorning = QStringLiteral("2024-03-13 08:00:00");

// Court 1 has two slots (10 and 11) for sport 1, court 2 has one (20) for sport 2. There are no
// bookings here: a test that needs one inserts its own. The codes are written out in the requests
// and expected values below, so renumbering a row breaks them.
const char* Fixture = R"(
INSERT INTO tb_modalidades (BN_CODMOD) VALUES (1),(2);
INSERT INTO tb_quadras (BN_CODQUA, BC_DESCRICAO, BC_CLUBE, BC_BLOQUEADA, BN_CODMOD)
  VALUES (1,'Quadra 1','S','N',1),(2,'Areia 1','S','N',2);
INSERT INTO tb_horarios (BN_CODHOR, BN_CODQUA, BN_HORARIO, BN_SEMANA, BN_TIPO)
  VALUES (10,1,3,4,2),(11,1,4,4,2),(20,2,3,4,2);
INSERT INTO tb_associados (BN_CODASS, BC_NOME, BC_CATEGORIA) VALUES
  (1,'Ana','1'),(2,'Bruno','1'),(3,'Carla','1'),(4,'Davi','1'),(5,'Eva','1'),(6,'Fabio','1');
)";

} // namespace

// Tests share one database but not its contents: init() puts the tables back before each test
// function and each data row. A test usually plays two parties, the service on dm_ and a second
// TDM with its own session that holds the lock or writes in between, and then reads the tables
// through db_ to see what was really stored.
class tst_BookingService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void aTennisSlotBookedMeanwhileIsRefusedNotDoubled();
    void aGroupRowCreatedMeanwhileIsUpdatedNotDoubled();
    void leavingKeepsAPlayerAddedMeanwhile();
    void theLastPlayerLeavingKeepsTheRowAndTheNextAdditionReusesIt();
    void aHeldScheduleLockIsReportedWithinSeconds();
    void aBookingQueuesForTheLockInRounds_data();
    void aBookingQueuesForTheLockInRounds();
    void withoutTheLockRowNothingIsWritten();
    void aSilentPhoneLosesTheLockAfterTheIdleLimit();
    void refusalsReleaseTheLock();
    void eachOperationAsksTheServerAFewTimes_data();
    void eachOperationAsksTheServerAFewTimes();
    void theRecheckSeesWhatWasWrittenWhileItWaitedForTheLock_data();
    void theRecheckSeesWhatWasWrittenWhileItWaitedForTheLock();

private:
    // Also used to fetch codes, not just counts. NULL and a missing value both come out as 0, so
    // where the difference matters the tests look at isNull() or ask for IS NULL in the SQL.
    int count(const QString& sql) { return db_->scalar(sql).toInt(); }
    TennisBookingRequest tennis(int member, int opponent, const QString& clock) const;
    GroupAddRequest group(std::optional<int> codRes, int member, const QString& clock) const;

    // Declared before dm_ so that it is destroyed after it: members go in reverse order, and the
    // TDM is gone before the test database object is.
    std::unique_ptr<BookingTestDb> db_;
    std::unique_ptr<TDM> dm_;
};

// A failure here makes Qt Test skip the test functions, so none of them has to check that the
// database exists.
void tst_BookingService::initTestCase() {
    db_ = std::make_unique<BookingTestDb>(QStringLiteral("booking_service"));
    QVERIFY2(db_->ok(), qPrintable(db_->why()));
}

// Runs before every test function and every data row. The previous TDM is dropped before the
// tables are emptied, so a transaction a failed test left behind on it does not carry over into
// the next one.
void tst_BookingService::init() {
    dm_.reset();
    // INSERT IGNORE leaves the lock row alone if it is there and puts it back after the test that
    // deletes it. Without that row, later bookings would end in LockFailed.
    QVERIFY2(
        db_->exec(QStringLiteral("DELETE FROM tb_reservas; DELETE FROM tb_avisos;"
                                 "DELETE FROM tb_denuncias; DELETE FROM tb_desafios;"
                                 "DELETE FROM tb_associados; DELETE FROM tb_horarios;"
                                 "DELETE FROM tb_quadras; DELETE FROM tb_modalidades;"
                                 "INSERT IGNORE INTO tb_parametros (BN_CODEMP) VALUES (1);")) &&
            db_->exec(QString::fromUtf8(Fixture)),
        qPrintable(db_->why()));
    // Made once the data is in place, so a test starts with a TDM that has not run anything yet.
    dm_ = std::make_unique<TDM>(db_->settings());
}

// A request for court 1, slot 10. The mode keeps its default, a new booking; a test that changes
// an opponent sets the mode and the reservation code itself.
TennisBookingRequest tst_BookingService::tennis(int member, int opponent,
                                                const QString& clock) const {
    TennisBookingRequest r;
    // The empty first value is the reservation code: the caller saw no row for this slot. The rest
    // is the court, the slot's code and its BN_HORARIO from the fixture.
    r.slot = {std::nullopt, 1, 10, 3};
    r.dataReserva = Wednesday;
    r.modalidade = Sport::Tenis;
    r.member = member;
    r.opponent = opponent;
    r.dataServidor = clock;
    return r;
}

// A request to add one player to court 2, slot 20. codRes is what the member's screen knew: a
// row's code, or nothing if the slot looked unused. Tests pass nothing even when a row exists, to
// play an outdated screen.
GroupAddRequest tst_BookingService::group(std::optional<int> codRes, int member,
                                          const QString& clock) const {
    GroupAddRequest r;
    r.slot = {codRes, 2, 20, 3};
    r.dataReserva = Wednesday;
    r.modalidade = Sport::BeachTenis;
    r.player.code = member;
    r.dataServidor = clock;
    return r;
}

void tst_BookingService::aTennisSlotBookedMeanwhileIsRefusedNotDoubled() {
    // The schedule listed the slot free; another member booked it before the tap.
    QVERIFY(db_->exec(QStringLiteral(
        "INSERT INTO tb_reservas (BN_CODQUA, BD_DATA, BN_CODHOR, BN_CODASS1, BN_CODASS2, "
        "BC_HORARIO) VALUES (1,'2024-03-13',10,3,4,'07:59:00');")));
    // The existing row belongs to members 3 and 4 and the request names 1 and 2, so the rule of
    // one booking a day cannot be what refuses it. The occupied slot is the sole reason left.
    BookingService service(*dm_);
    QCOMPARE(service.bookTennis(tennis(1, 2, WednesdayMorning)), BookingOutcome::SlotTaken);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tb_reservas")), 1);
    // The count alone would miss an overwritten row; the first player still being 3 shows that the
    // earlier booking was left as it was.
    QCOMPARE(count(QStringLiteral("SELECT BN_CODASS1 FROM tb_reservas")), 3);
}

void tst_BookingService::aGroupRowCreatedMeanwhileIsUpdatedNotDoubled() {
    QVERIFY(db_->exec(QStringLiteral(
        "INSERT INTO tb_reservas (BN_CODQUA, BD_DATA, BN_CODHOR, BN_CODASS1, BC_HORARIOASS1) "
        "VALUES (2,'2024-03-13',20,3,'07:30:00');")));
    BookingService service(*dm_);
    // The request brings no reservation code, so the service has to find the row by itself under
    // the lock. Trusting the request would insert a second row for the same slot and day.
    const GroupResult result = service.addGroupPlayer(group(std::nullopt, 1, WednesdayMorning));
    QCOMPARE(result.outcome, BookingOutcome::PlayerAdded);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tb_reservas")), 1);
    const QList<QVariantList> rows = db_->rows(QStringLiteral(
        "SELECT BN_CODASS1, BC_HORARIOASS1, BN_CODASS2, BC_HORARIOASS2, BN_CODASS3, BC_HORARIO "
        "FROM tb_reservas"));
    QCOMPARE(rows.size(), 1);
    // Player 3 keeps place 1 and the time 07:30:00. Player 1 takes the first free place, 2, with
    // the time part of the request's clock: "2024-03-13 08:00:00" gives 08:00:00. Place 3 stays
    // NULL, and so does BC_HORARIO, as a group row keeps its times per player.
    QCOMPARE(rows[0][0].toInt(), 3);
    QCOMPARE(rows[0][1].toString(), QStringLiteral("07:30:00"));
    QCOMPARE(rows[0][2].toInt(), 1);
    QCOMPARE(rows[0][3].toString(), QStringLiteral("08:00:00"));
    QVERIFY(rows[0][4].isNull());
    QVERIFY(rows[0][5].isNull());
}

void tst_BookingService::leavingKeepsAPlayerAddedMeanwhile() {
    QVERIFY(db_->exec(QStringLiteral(
        "INSERT INTO tb_reservas (BN_CODQUA, BD_DATA, BN_CODHOR, BN_CODASS1, BC_HORARIOASS1, "
        "BN_CODASS2, BC_HORARIOASS2) VALUES (2,'2024-03-13',20,1,'07:00:00',2,'07:10:00');")));
    // The insert leaves the code to the server, and emptying a table with DELETE does not restart
    // the numbering, so the code is read back instead of being assumed to be 1.
    const int codRes = count(QStringLiteral("SELECT BN_CODRES FROM tb_reservas"));
    // Member 1 opened the booking screen with players 1 and 2; from another device member 3 is
    // added; then member 1 leaves.
    TDM other(db_->settings());
    BookingService otherDevice(other);
    QCOMPARE(otherDevice.addGroupPlayer(group(codRes, 3, QStringLiteral("2024-03-13 07:20:00")))
                 .outcome,
             BookingOutcome::PlayerAdded);
    BookingService service(*dm_);
    // The call names the row and the member but no list of players, so what remains must come from
    // the row as it stands now. Writing back the list the screen had shown would drop player 3.
    const GroupResult left = service.leaveGroup({codRes, 2, 20, 3}, Wednesday, 1);
    QCOMPARE(left.outcome, BookingOutcome::Left);
    const QList<QVariantList> rows = db_->rows(QStringLiteral(
        "SELECT BN_CODASS1, BC_HORARIOASS1, BN_CODASS2, BC_HORARIOASS2, BN_CODASS3, "
        "BC_HORARIOASS3 FROM tb_reservas"));
    QCOMPARE(rows.size(), 1);
    // Places close up and times move with their players: 1 at 07:00, 2 at 07:10, 3 at 07:20
    // becomes 2 at 07:10, 3 at 07:20, and an empty third place. A time that stayed in its column
    // would give player 2 the hour of player 1.
    QCOMPARE(rows[0][0].toInt(), 2);
    QCOMPARE(rows[0][1].toString(), QStringLiteral("07:10:00"));
    QCOMPARE(rows[0][2].toInt(), 3);
    QCOMPARE(rows[0][3].toString(), QStringLiteral("07:20:00"));
    QVERIFY(rows[0][4].isNull());
    QVERIFY(rows[0][5].isNull());
    // Leaving again finds nothing to remove and writes nothing.
    QCOMPARE(service.leaveGroup({codRes, 2, 20, 3}, Wednesday, 1).outcome,
             BookingOutcome::AlreadyLeft);
}

void tst_BookingService::theLastPlayerLeavingKeepsTheRowAndTheNextAdditionReusesIt() {
    BookingService service(*dm_);
    QCOMPARE(service.addGroupPlayer(group(std::nullopt, 5, WednesdayMorning)).outcome,
             BookingOutcome::PlayerAdded);
    const int codRes = count(QStringLiteral("SELECT BN_CODRES FROM tb_reservas"));
    QCOMPARE(service.leaveGroup({codRes, 2, 20, 3}, Wednesday, 5).outcome, BookingOutcome::Left);
    // The emptied row stays, with both the player and the time set to NULL. Code that reads group
    // bookings therefore has to accept a row without players.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tb_reservas WHERE BN_CODASS1 IS NULL AND "
                                  "BC_HORARIOASS1 IS NULL")),
             1);
    // The schedule still shows the old row's code; a stale "no row" view is as good.
    QCOMPARE(service.addGroupPlayer(group(std::nullopt, 6, WednesdayMorning)).outcome,
             BookingOutcome::PlayerAdded);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tb_reservas")), 1);
    QCOMPARE(count(QStringLiteral("SELECT BN_CODASS1 FROM tb_reservas")), 6);
    // An unchanged code tells an update from a delete followed by an insert, which would also
    // leave one row with player 6.
    QCOMPARE(count(QStringLiteral("SELECT BN_CODRES FROM tb_reservas")), codRes);
}

void tst_BookingService::aHeldScheduleLockIsReportedWithinSeconds() {
    // Another device holds the schedule lock and does not let go (within the server's idle
    // limit, which would otherwise end its session during this test).
    // A group booking member 5 can leave.
    QVERIFY(db_->exec(QStringLiteral(
        "INSERT INTO tb_reservas (BN_CODQUA, BD_DATA, BN_CODHOR, BN_CODASS1, BC_HORARIOASS1) "
        "VALUES (2,'2024-03-13',20,5,'07:30:00');")));
    const int groupRow = count(QStringLiteral("SELECT BN_CODRES FROM tb_reservas"));
    ConnectionSettings slow = db_->settings();
    // Has to outlast the lock waits of the four refused calls together. If the server ended the
    // holder's session earlier, one of them would get the lock and succeed.
    slow.idleTransactionSeconds = 120;
    TDM holder(slow);
    // The lock belongs to the transaction: it is taken when QueryBloqueio is opened and lasts
    // until the commit or rollback, so the transaction must be started first.
    QVERIFY(holder.ConexaoServidor.startTransaction());
    QVERIFY(holder.QueryBloqueio.open());

    BookingService service(*dm_);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(service.bookTennis(tennis(1, 2, WednesdayMorning)), BookingOutcome::LockFailed);
    const ConnectionSettings& policy = dm_->ConexaoServidor.settings();
    // The bound is taken from the connection's own settings, plus three seconds for the rest of
    // the call. With 2 seconds and 3 rounds, for example, it would be (2 * 3 + 3) * 1000 = 9000
    // ms.
    QVERIFY2(timer.elapsed() < (policy.lockWaitSeconds * policy.lockWaitRounds + 3) * 1000,
             "the lock wait is a few seconds, not the server default");
    QCOMPARE(service.addGroupPlayer(group(groupRow, 3, WednesdayMorning)).outcome,
             BookingOutcome::LockFailed);
    // A group row's code serves here as well, since the expected result is the failed lock and no
    // row is to be touched.
    QCOMPARE(service.cancelTennis(groupRow), BookingOutcome::LockFailed);
    QCOMPARE(service.leaveGroup({groupRow, 2, 20, 3}, Wednesday, 5).outcome,
             BookingOutcome::LockFailed);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tb_reservas")), 1);
    QCOMPARE(count(QStringLiteral("SELECT BN_CODASS1 FROM tb_reservas")), 5);

    holder.ConexaoServidor.rollback();
    // The same service object succeeds as soon as the lock is free, so the four failures left no
    // open transaction or other leftover on its connection.
    QCOMPARE(service.bookTennis(tennis(1, 2, WednesdayMorning)), BookingOutcome::Booked);
}

// The holder keeps the lock for about 2 seconds and a round waits 1 second. Three rounds reach to
// about 3 seconds and get it; one round gives up at about 1. The outcome is stored as an int,
// which QFETCH handles without registering the enum.
void tst_BookingService::aBookingQueuesForTheLockInRounds_data() {
    QTest::addColumn<int>("rounds");
    QTest::addColumn<int>("outcome");
    QTest::newRow("three rounds outlast the holder")
        << 3 << static_cast<int>(BookingOutcome::Booked);
    QTest::newRow("one round does not") << 1 << static_cast<int>(BookingOutcome::LockFailed);
}

void tst_BookingService::aBookingQueuesForTheLockInRounds() {
    // Another device holds the lock for twice one round's wait: a booking that queues again
    // after its first round gets the lock, and books, in the same transaction.
    QFETCH(int, rounds);
    QFETCH(int, outcome);
    ConnectionSettings held = db_->settings();
    // Well above the 2 seconds of holding plus the search for the waiting statement, so that the
    // test's rollback frees the lock and not the server's idle limit.
    held.idleTransactionSeconds = 60;
    TDM holder(held);
    QVERIFY(holder.ConexaoServidor.startTransaction());
    QVERIFY(holder.QueryBloqueio.open());
    ConnectionSettings queued = db_->settings();
    queued.lockWaitSeconds = 1;
    queued.lockWaitRounds = rounds;
    std::atomic<int> result{-1};
    // The TDM is created inside the thread because a Qt SQL connection may be used only in the
    // thread that opened it. The result comes back through the atomic, since a QCOMPARE belongs in
    // the test's own thread.
    std::thread member([&] {
        TDM dm(queued);
        BookingService service(dm);
        result = static_cast<int>(service.bookTennis(tennis(1, 2, WednesdayMorning)));
    });
    // The booking's lock statement, seen from the holder's session (the same login sees it
    // without further rights).
    QElapsedTimer waited;
    waited.start();
    // The search text contains FOR UPDATE itself, so the query leaves out its own session by
    // CONNECTION_ID(); otherwise it would find itself at once and the wait would end before the
    // booking had queued.
    QSqlQuery seen(holder.ConexaoServidor.database());
    // A failed query counts as not seen yet and is tried again, for up to 20 seconds.
    while (waited.elapsed() < 20'000 &&
           !(seen.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                      "WHERE ID <> CONNECTION_ID() AND DB = DATABASE() "
                                      "AND INFO LIKE '%FOR UPDATE%'")) &&
             seen.next() && seen.value(0).toInt() > 0)) {
        QTest::qWait(5);
    }
    QVERIFY2(waited.elapsed() < 20'000, "the booking never queued for the lock");
    // Counted from the moment the booking was seen waiting, not from the start of the thread, so a
    // slow connection does not eat into the two rounds' worth of holding.
    QTest::qWait(2000);
    // The rollback comes before the join: joining first would keep the lock held through the
    // booking's last round, and the case with three rounds would fail as well.
    holder.ConexaoServidor.rollback();
    member.join();
    QCOMPARE(result.load(), outcome);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tb_reservas")),
             outcome == static_cast<int>(BookingOutcome::Booked) ? 1 : 0);
}

void tst_BookingService::withoutTheLockRowNothingIsWritten() {
    // The row in tb_parametros is what the lock is taken on. A locking read that finds no row
    // locks nothing, so the service must treat the empty result as a failure and not go on
    // unprotected.
    QVERIFY(db_->exec(QStringLiteral(
        "INSERT INTO tb_reservas (BN_CODQUA, BD_DATA, BN_CODHOR, BN_CODASS1, BC_HORARIOASS1) "
        "VALUES (2,'2024-03-13',20,5,'07:30:00'); DELETE FROM tb_parametros;")));
    const int groupRow = count(QStringLiteral("SELECT BN_CODRES FROM tb_reservas"));
    BookingService service(*dm_);
    QCOMPARE(service.bookTennis(tennis(1, 2, WednesdayMorning)), BookingOutcome::LockFailed);
    QCOMPARE(service.addGroupPlayer(group(groupRow, 3, WednesdayMorning)).outcome,
             BookingOutcome::LockFailed);
    QCOMPARE(service.cancelTennis(groupRow), BookingOutcome::LockFailed);
    QCOMPARE(service.leaveGroup({groupRow, 2, 20, 3}, Wednesday, 5).outcome,
             BookingOutcome::LockFailed);
    // One text checks three things: "1:5,0" means one row, player 5 still in place 1, and nobody
    // in place 2 (COALESCE turns the NULL into 0). A booking, an addition, a cancellation or a
    // departure that got through would change it.
    QCOMPARE(db_->scalar(QStringLiteral("SELECT CONCAT(COUNT(*), ':', MAX(BN_CODASS1), ',', "
                                        "COALESCE(MAX(BN_CODASS2), 0)) FROM tb_reservas"))
                 .toString(),
             QStringLiteral("1:5,0"));
    // A lock that could not be taken must still end the transaction that was opened for it, or the
    // next operation would start inside the old one.
    QVERIFY(!dm_->ConexaoServidor.inTransaction());
}

void tst_BookingService::aSilentPhoneLosesTheLockAfterTheIdleLimit() {
    // A phone takes the lock and loses its network: the server ends its session after the idle
    // limit, and a member waiting for the lock gets it within his lock wait.
    ConnectionSettings silent = db_->settings();
    // The limit is set on the phone's session alone. The member's connection keeps the normal
    // settings, whose lock wait has to be longer than this one second for the booking to succeed.
    silent.idleTransactionSeconds = 1;
    TDM phone(silent);
    QVERIFY(phone.ConexaoServidor.startTransaction());
    QVERIFY(phone.QueryBloqueio.open());
    BookingService service(*dm_);
    QCOMPARE(service.bookTennis(tennis(1, 2, WednesdayMorning)), BookingOutcome::Booked);

    // The phone learns that its transaction is gone instead of writing outside of it, and the
    // first call after it is ended works again.
    Query& insert = phone.QueryMarcarHorario;
    // Any query of the phone's TDM would do; this one is closed and given a plain insert into a
    // table the booking leaves empty, so a single stray row would show.
    insert.close();
    insert.setStatement(QStringLiteral("INSERT INTO tb_avisos (BN_CODQUA, BD_DATA, BN_CODHOR, "
                                       "BN_CODASS1) VALUES (1, '2024-03-13', 10, 3)"));
    // The failure is the point: a connection that quietly reconnected here would run the insert in
    // a new session, outside the lost transaction and without the lock.
    QVERIFY(!insert.execute());
    // The commit must report failure too, so the caller does not take the work as saved. It also
    // closes the lost transaction on the client's side, after which the next open() works.
    QVERIFY(!phone.ConexaoServidor.commit());
    QVERIFY(phone.QueryBloqueio.open());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tb_avisos")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tb_reservas")), 1);
}

void tst_BookingService::refusalsReleaseTheLock() {
    BookingService service(*dm_);
    QCOMPARE(service.bookTennis(tennis(1, 2, WednesdayMorning)), BookingOutcome::Booked);
    // Member 1 is booked that day: refused after the lock was taken.
    QCOMPARE(service.bookTennis(tennis(1, 3, WednesdayMorning)),
             BookingOutcome::MemberBookedThatDay);
    QVERIFY(!dm_->ConexaoServidor.inTransaction());
    // A second session is the real proof, as inTransaction() tells only what the client believes.
    // Its transaction is started before the timer, so connecting is not measured, and the lock
    // must then come within a second.
    TDM other(db_->settings());
    QVERIFY(other.ConexaoServidor.startTransaction());
    QElapsedTimer timer;
    timer.start();
    QVERIFY(other.QueryBloqueio.open());
    QVERIFY(timer.elapsed() < 1000);
    other.ConexaoServidor.rollback();
}

// The figures are round trips to the server, which is what a member on a slow phone network waits
// for. A new query in one of these operations shows up here as a failed count.
void tst_BookingService::eachOperationAsksTheServerAFewTimes_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("questions");
    // The check before the lock, the transaction's start, the lock with the re-check, the write
    // and the commit; a refusal before the lock asks once and takes no lock.
    QTest::newRow("tennis booking, daytime") << "tennis day" << 5;
    QTest::newRow("tennis booking, evening") << "tennis evening" << 5;
    QTest::newRow("change of opponent") << "change" << 5;
    QTest::newRow("refused before the lock") << "refused" << 1;
    QTest::newRow("group addition") << "group" << 5;
    QTest::newRow("leaving a group") << "leave" << 5;
    // The lock, the delete and the commit after the transaction's start.
    QTest::newRow("tennis cancellation") << "cancel" << 4;
}

void tst_BookingService::eachOperationAsksTheServerAFewTimes() {
    QFETCH(QString, operation);
    QFETCH(int, questions);
    BookingService service(*dm_);
    // What the operation finds before it runs.
    QVERIFY(db_->exec(QStringLiteral(
        "INSERT INTO tb_reservas (BN_CODQUA, BD_DATA, BN_CODHOR, BN_CODASS1, BN_CODASS2, "
        "BC_HORARIO) VALUES (1,'2024-03-13',10,5,6,'07:00:00');"
        "INSERT INTO tb_reservas (BN_CODQUA, BD_DATA, BN_CODHOR, BN_CODASS1, BC_HORARIOASS1) "
        "VALUES (2,'2024-03-13',20,3,'07:30:00');")));
    // The two rows are told apart by their court: 1 holds the tennis booking of members 5 and 6, 2
    // the group with player 3.
    const int tennisRow = count(QStringLiteral("SELECT BN_CODRES FROM tb_reservas WHERE "
                                               "BN_CODQUA=1"));
    const int groupRow = count(QStringLiteral("SELECT BN_CODRES FROM tb_reservas WHERE "
                                              "BN_CODQUA=2"));
    // Connecting sends statements of its own. Doing it now keeps them out of the difference
    // measured below.
    QVERIFY(!service.readServerClock().isEmpty()); // connected
    // SESSION_STATUS counts for the session that asks, so the query must run on dm_'s connection,
    // the one the service uses. Both counters come from one statement, so reading them costs a
    // single question.
    Query counters(dm_->ConexaoServidor, QStringLiteral("counters"),
                   QStringLiteral("SELECT SUM(IF(VARIABLE_NAME='QUESTIONS',VARIABLE_VALUE,0))"
                                  " AS Q, SUM(IF(VARIABLE_NAME LIKE 'COM_STMT%',"
                                  "VARIABLE_VALUE,0)) AS S FROM information_schema."
                                  "SESSION_STATUS"));
    QVERIFY(counters.open());
    const qint64 before = counters.int64(QStringLiteral("Q"));
    const qint64 statementsBefore = counters.int64(QStringLiteral("S"));
    TennisBookingRequest booking = tennis(1, 2, WednesdayMorning);
    booking.slot.codHor = 11; // another slot of the court, free
    if (operation == QStringLiteral("tennis day")) {
        QCOMPARE(service.bookTennis(booking), BookingOutcome::Booked);
    } else if (operation == QStringLiteral("tennis evening")) {
        booking.dataServidor = TuesdayEvening;
        QCOMPARE(service.bookTennis(booking), BookingOutcome::Booked);
    } else if (operation == QStringLiteral("change")) {
        // Member 5 holds the row with member 6, and the change puts 2 in the place of 6. The row's
        // code and the mode are what set this apart from a new booking, which would be refused
        // because member 5 already plays that day.
        TennisBookingRequest change = tennis(5, 2, WednesdayMorning);
        change.slot.codRes = tennisRow;
        change.mode = TennisMode::ChangeOpponent;
        QCOMPARE(service.bookTennis(change), BookingOutcome::OpponentChanged);
    } else if (operation == QStringLiteral("refused")) {
        // Member 5 already plays in slot 10 that day. The refusal comes from the first check, so
        // one question is the whole cost.
        QCOMPARE(service.bookTennis(tennis(5, 1, WednesdayMorning)),
                 BookingOutcome::MemberBookedThatDay);
    } else if (operation == QStringLiteral("group")) {
        QCOMPARE(service.addGroupPlayer(group(groupRow, 4, WednesdayMorning)).outcome,
                 BookingOutcome::PlayerAdded);
    } else if (operation == QStringLiteral("leave")) {
        QCOMPARE(service.leaveGroup({groupRow, 2, 20, 3}, Wednesday, 3).outcome,
                 BookingOutcome::Left);
    } else {
        // The last branch takes whatever name was not matched above, which in the table is
        // "cancel". A new operation needs its own branch, or it would run a cancellation.
        QCOMPARE(service.cancelTennis(tennisRow), BookingOutcome::Cancelled);
    }
    // Opened again on the same connection, so the two readings can be subtracted. For a booking
    // that asks 5 times the difference is 6.
    QVERIFY(counters.open());
    // The counters' own statement is one more.
    QCOMPARE(counters.int64(QStringLiteral("Q")) - before, questions + 1);
    // Server-side prepared statements would raise the COM_STMT counters; no change shows that the
    // operation's statements go out as plain text, without an extra trip to prepare them.
    QCOMPARE(counters.int64(QStringLiteral("S")) - statementsBefore, 0);
}

// "before" is stored ahead of the booking's first check, "meanwhile" while it waits for the lock.
// The first check must pass on "before" alone, or the booking would never reach the lock and the
// test would wait in vain.
void tst_BookingService::theRecheckSeesWhatWasWrittenWhileItWaitedForTheLock_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");
    // The helper takes "before" last so that rows without an earlier state can leave it out, but
    // it streams the values in the order of the columns above, where "before" is first.
    const auto row = [](const char* tag, const char* meanwhile, const char* operation,
                        BookingOutcome outcome, const char* check, const char* expected,
                        const char* before = "") {
        QTest::newRow(tag) << QString::fromLatin1(before) << QString::fromLatin1(meanwhile)
                           << QString::fromLatin1(operation) << static_cast<int>(outcome)
                           << QString::fromLatin1(check) << QString::fromLatin1(expected);
    };
    // Players 3 and 4 take slot 10, so neither 1 nor 2 is booked that day and the slot itself is
    // the reason for the refusal.
    row("the slot booked",
        "INSERT INTO tb_reservas (BN_CODQUA, BD_DATA, BN_CODHOR, BN_CODASS1, "
        "BN_CODASS2, BC_HORARIO) VALUES (1,'2024-03-13',10,3,4,'07:59:00')",
        "tennis", BookingOutcome::SlotTaken, "SELECT COUNT(*) FROM tb_reservas", "1");
    // The other booking is in slot 11, which leaves the requested slot 10 free. Member 1 stands
    // second in it, so the rule has to look at both players of a row.
    row("the member booked that day",
        "INSERT INTO tb_reservas (BN_CODQUA, BD_DATA, BN_CODHOR, "
        "BN_CODASS1, BN_CODASS2, BC_HORARIO) VALUES (1,'2024-03-13',11,4,1,'07:59:00')",
        "tennis", BookingOutcome::MemberBookedThatDay, "SELECT COUNT(*) FROM tb_reservas", "1");
    // Here the change leads to another write, not to a refusal: an insert becomes an update of the
    // new row. "1:3,1" reads as one row, player 3 in place 1 and player 1 in place 2.
    row("a player added",
        "INSERT INTO tb_reservas (BN_CODQUA, BD_DATA, BN_CODHOR, BN_CODASS1, "
        "BC_HORARIOASS1) VALUES (2,'2024-03-13',20,3,'07:59:00')",
        "group", BookingOutcome::PlayerAdded,
        "SELECT CONCAT(COUNT(*), ':', MAX(BN_CODASS1), ',', MAX(BN_CODASS2)) FROM tb_reservas",
        "1:3,1");
    // Neither a booking nor a challenge: what the lock reads first tells that the opponent was
    // written meanwhile, and the rest is read again.
    row("the opponent's second complaint",
        "INSERT INTO tb_denuncias (BN_CODASS, BN_CODASSDEN, BC_MOTIVO, BD_NODIA, BD_DATDEN, "
        "BC_LIBERA) VALUES (3,2,'2','2024-03-02','2024-03-02','N')",
        "tennis", BookingOutcome::TooManyComplaints, "SELECT COUNT(*) FROM tb_reservas", "0",
        "INSERT INTO tb_denuncias (BN_CODASS, BN_CODASSDEN, BC_MOTIVO, BD_NODIA, BD_DATDEN, "
        "BC_LIBERA) VALUES (4,2,'1','2024-03-01','2024-03-01','N')");
    // Nor a member: the member's beach game of the day becomes a tennis game.
    row("a court given to the sport", "UPDATE tb_quadras SET BN_CODMOD=1 WHERE BN_CODQUA=2",
        "tennis", BookingOutcome::MemberBookedThatDay, "SELECT COUNT(*) FROM tb_reservas", "1",
        "INSERT INTO tb_reservas (BN_CODQUA, BD_DATA, BN_CODHOR, BN_CODASS1, BC_HORARIOASS1) "
        "VALUES (2,'2024-03-13',20,1,'07:00:00')");
}

void tst_BookingService::theRecheckSeesWhatWasWrittenWhileItWaitedForTheLock() {
    QFETCH(QString, before);
    QFETCH(QString, meanwhile);
    QFETCH(QString, operation);
    QFETCH(int, outcome);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    // Another device holds the lock; this member's booking passes its early check and queues
    // for the lock; the other device writes and commits; the booking then takes the lock.
    if (!before.isEmpty()) {
        QVERIFY2(db_->exec(before), qPrintable(db_->why()));
    }
    ConnectionSettings slow = db_->settings();
    // These three limits depend on each other. The holder may sit idle for 60 seconds, the lock
    // wait of 30 outlasts the search of up to 20 below, and the read timeout of 40 exceeds the
    // lock wait, so the client does not drop the connection while the server is still waiting.
    slow.idleTransactionSeconds = 60;
    slow.lockWaitSeconds = 30;
    slow.readTimeoutSeconds = 40;
    TDM holder(slow);
    QVERIFY(holder.ConexaoServidor.startTransaction());
    QVERIFY(holder.QueryBloqueio.open());
    std::atomic<int> result{-1};
    // The thread opens its own TDM and reads the fetched values by reference. They are not changed
    // after this point, and the join below keeps them alive long enough.
    std::thread member([&] {
        TDM dm(slow);
        BookingService service(dm);
        result =
            operation == QStringLiteral("tennis")
                ? static_cast<int>(service.bookTennis(tennis(1, 2, WednesdayMorning)))
                : static_cast<int>(
                      service.addGroupPlayer(group(std::nullopt, 1, WednesdayMorning)).outcome);
    });
    // The search pattern has no closing wildcard: the text must end in FOR UPDATE. The searching
    // statement ends in a quote after those words, so it does not match itself, though it does not
    // exclude its own session.
    QElapsedTimer waited;
    waited.start();
    // The member's statement that takes the lock, seen in its own database, still reading the
    // lock row (the server's "Statistics" stage, where a locked row is waited for).
    while (count(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE "
                                "DB=DATABASE() AND COMMAND='Query' AND STATE='Statistics' AND "
                                "INFO LIKE '%FOR UPDATE'")) == 0 &&
           waited.elapsed() < 20'000) {
        QTest::qWait(5);
    }
    QVERIFY2(waited.elapsed() < 20'000, "the booking was never seen waiting for the lock");
    // The write goes through the holder's own connection and so belongs to the transaction that
    // has the lock. The commit publishes the row and frees the lock together, so the booking
    // cannot get the lock before the row is visible.
    QSqlQuery write(holder.ConexaoServidor.database());
    const bool written = write.exec(meanwhile) && holder.ConexaoServidor.commit();
    // The join comes before the check of the write: a failed QVERIFY returns from the function,
    // and destroying a std::thread that was not joined ends the program.
    member.join();
    QVERIFY(written);
    QCOMPARE(result.load(), outcome);
    // Compared as text, so that plain counts and joined values such as "1:3,1" fit the same
    // column.
    QCOMPARE(db_->scalar(check).toString(), expected);
}

// No window is needed, so a QCoreApplication is enough; it provides the event loop that qWait()
// runs.
QTEST_GUILESS_MAIN(tst_BookingService)
#include "tst_BookingService.moc"
