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
#include <memory>

namespace {

const QDate Wednesday(2024, 3, 13);
const QString TuesdayEvening = QStringLiteral("2024-03-12 21:15:00");
const QString WednesdayMorning = QStringLiteral("2024-03-13 08:00:00");

const char* Fixture = R"(
INSERT INTO tb_modalidades (BN_CODMOD) VALUES (1),(2);
INSERT INTO tb_quadras (BN_CODQUA, BC_DESCRICAO, BC_CLUBE, BC_BLOQUEADA, BN_CODMOD)
  VALUES (1,'Quadra 1','S','N',1),(2,'Areia 1','S','N',2);
INSERT INTO tb_horarios (BN_CODHOR, BN_CODQUA, BN_HORARIO, BN_SEMANA, BN_TIPO)
  VALUES (10,1,3,4,2),(20,2,3,4,2);
INSERT INTO tb_associados (BN_CODASS, BC_NOME, BC_CATEGORIA) VALUES
  (1,'Ana','1'),(2,'Bruno','1'),(3,'Carla','1'),(4,'Davi','1'),(5,'Eva','1'),(6,'Fabio','1');
)";

} // namespace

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
    void refusalsReleaseTheLock();
    void repeatedBookingsPrepareNoStatementAgain();

private:
    int count(const QString& sql) { return db_->scalar(sql).toInt(); }
    TennisBookingRequest tennis(int member, int opponent, const QString& clock) const;
    GroupAddRequest group(std::optional<int> codRes, int member, const QString& clock) const;

    std::unique_ptr<BookingTestDb> db_;
    std::unique_ptr<TDM> dm_;
};

void tst_BookingService::initTestCase() {
    db_ = std::make_unique<BookingTestDb>(QStringLiteral("booking_service"));
    QVERIFY2(db_->ok(), qPrintable(db_->why()));
}

void tst_BookingService::init() {
    dm_.reset();
    QVERIFY2(db_->exec(QStringLiteral("DELETE FROM tb_reservas; DELETE FROM tb_avisos;"
                                      "DELETE FROM tb_associados; DELETE FROM tb_horarios;"
                                      "DELETE FROM tb_quadras; DELETE FROM tb_modalidades;")) &&
                 db_->exec(QString::fromUtf8(Fixture)),
             qPrintable(db_->why()));
    dm_ = std::make_unique<TDM>(db_->settings());
}

TennisBookingRequest tst_BookingService::tennis(int member, int opponent,
                                                const QString& clock) const {
    TennisBookingRequest r;
    r.slot = {std::nullopt, 1, 10, 3};
    r.dataReserva = Wednesday;
    r.modalidade = Sport::Tenis;
    r.member = member;
    r.opponent = opponent;
    r.dataServidor = clock;
    return r;
}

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
    BookingService service(*dm_);
    QCOMPARE(service.bookTennis(tennis(1, 2, WednesdayMorning)), BookingOutcome::SlotTaken);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tb_reservas")), 1);
    QCOMPARE(count(QStringLiteral("SELECT BN_CODASS1 FROM tb_reservas")), 3);
}

void tst_BookingService::aGroupRowCreatedMeanwhileIsUpdatedNotDoubled() {
    QVERIFY(db_->exec(QStringLiteral(
        "INSERT INTO tb_reservas (BN_CODQUA, BD_DATA, BN_CODHOR, BN_CODASS1, BC_HORARIOASS1) "
        "VALUES (2,'2024-03-13',20,3,'07:30:00');")));
    BookingService service(*dm_);
    const GroupResult result = service.addGroupPlayer(group(std::nullopt, 1, WednesdayMorning));
    QCOMPARE(result.outcome, BookingOutcome::PlayerAdded);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tb_reservas")), 1);
    const QList<QVariantList> rows = db_->rows(QStringLiteral(
        "SELECT BN_CODASS1, BC_HORARIOASS1, BN_CODASS2, BC_HORARIOASS2, BN_CODASS3, BC_HORARIO "
        "FROM tb_reservas"));
    QCOMPARE(rows.size(), 1);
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
    const int codRes = count(QStringLiteral("SELECT BN_CODRES FROM tb_reservas"));
    // Member 1 opened the booking screen with players 1 and 2; from another device member 3 is
    // added; then member 1 leaves.
    TDM other(db_->settings());
    BookingService otherDevice(other);
    QCOMPARE(otherDevice.addGroupPlayer(group(codRes, 3, QStringLiteral("2024-03-13 07:20:00")))
                 .outcome,
             BookingOutcome::PlayerAdded);
    BookingService service(*dm_);
    const GroupResult left = service.leaveGroup({codRes, 2, 20, 3}, Wednesday, 1);
    QCOMPARE(left.outcome, BookingOutcome::Left);
    const QList<QVariantList> rows = db_->rows(QStringLiteral(
        "SELECT BN_CODASS1, BC_HORARIOASS1, BN_CODASS2, BC_HORARIOASS2, BN_CODASS3, "
        "BC_HORARIOASS3 FROM tb_reservas"));
    QCOMPARE(rows.size(), 1);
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
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tb_reservas WHERE BN_CODASS1 IS NULL AND "
                                  "BC_HORARIOASS1 IS NULL")),
             1);
    // The schedule still shows the old row's code; a stale "no row" view is as good.
    QCOMPARE(service.addGroupPlayer(group(std::nullopt, 6, WednesdayMorning)).outcome,
             BookingOutcome::PlayerAdded);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tb_reservas")), 1);
    QCOMPARE(count(QStringLiteral("SELECT BN_CODASS1 FROM tb_reservas")), 6);
    QCOMPARE(count(QStringLiteral("SELECT BN_CODRES FROM tb_reservas")), codRes);
}

void tst_BookingService::aHeldScheduleLockIsReportedWithinSeconds() {
    // Another device holds the schedule lock and does not let go (within the server's idle
    // limit, which would otherwise end its session during this test).
    ConnectionSettings slow = db_->settings();
    slow.idleTransactionSeconds = 120;
    TDM holder(slow);
    QVERIFY(holder.ConexaoServidor.startTransaction());
    QVERIFY(holder.QueryBloqueio.open());

    BookingService service(*dm_);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(service.bookTennis(tennis(1, 2, WednesdayMorning)), BookingOutcome::LockFailed);
    QVERIFY2(timer.elapsed() < 10'000, "the lock wait is a few seconds, not the server default");
    QCOMPARE(service.addGroupPlayer(group(std::nullopt, 1, WednesdayMorning)).outcome,
             BookingOutcome::LockFailed);
    QCOMPARE(service.cancelTennis(1), BookingOutcome::LockFailed);
    QCOMPARE(service.leaveGroup({1, 2, 20, 3}, Wednesday, 1).outcome, BookingOutcome::LockFailed);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tb_reservas")), 0);

    holder.ConexaoServidor.rollback();
    QCOMPARE(service.bookTennis(tennis(1, 2, WednesdayMorning)), BookingOutcome::Booked);
}

void tst_BookingService::refusalsReleaseTheLock() {
    BookingService service(*dm_);
    QCOMPARE(service.bookTennis(tennis(1, 2, WednesdayMorning)), BookingOutcome::Booked);
    // Member 1 is booked that day: refused after the lock was taken.
    QCOMPARE(service.bookTennis(tennis(1, 3, WednesdayMorning)),
             BookingOutcome::MemberBookedThatDay);
    QVERIFY(!dm_->ConexaoServidor.inTransaction());
    TDM other(db_->settings());
    QVERIFY(other.ConexaoServidor.startTransaction());
    QElapsedTimer timer;
    timer.start();
    QVERIFY(other.QueryBloqueio.open());
    QVERIFY(timer.elapsed() < 1000);
    other.ConexaoServidor.rollback();
}

void tst_BookingService::repeatedBookingsPrepareNoStatementAgain() {
    // Every week the same round of work on one connection: a tennis booking and a change of its
    // opponent, then a group booking screen opened twice with a player added each time. The
    // booking queries switch statements within a round (the slot's re-read and the players'
    // list, the tennis and the group update), so only a connection that keeps every prepared
    // statement leaves the server nothing to prepare from the second round on.
    Connection& c = dm_->ConexaoServidor;
    Query counter(c, QStringLiteral("counter"),
                  QStringLiteral("SELECT VARIABLE_VALUE AS N FROM information_schema."
                                 "SESSION_STATUS WHERE VARIABLE_NAME='COM_STMT_PREPARE'"));
    const auto prepares = [&counter]() {
        return counter.open() ? counter.int64(QStringLiteral("N")) : qint64(-1);
    };
    BookingService service(*dm_);
    const auto round = [&](int week) {
        const QDate day = Wednesday.addDays(7 * week);
        TennisBookingRequest booking = tennis(1, 2, WednesdayMorning);
        booking.dataReserva = day;
        QCOMPARE(service.bookTennis(booking), BookingOutcome::Booked);
        booking.slot.codRes = count(QStringLiteral("SELECT MAX(BN_CODRES) FROM tb_reservas"));
        booking.opponent = 3;
        booking.mode = TennisMode::ChangeOpponent;
        QCOMPARE(service.bookTennis(booking), BookingOutcome::OpponentChanged);

        std::optional<int> codRes;
        for (const int member : {4, 5}) {
            if (codRes) {
                QVERIFY(service.playersOf(*codRes));
            }
            GroupAddRequest add = group(codRes, member, WednesdayMorning);
            add.dataReserva = day;
            const GroupResult added = service.addGroupPlayer(add);
            QCOMPARE(added.outcome, BookingOutcome::PlayerAdded);
            codRes = count(QStringLiteral("SELECT MAX(BN_CODRES) FROM tb_reservas"));
        }
    };
    round(0);
    const qint64 before = prepares();
    for (int week = 1; week <= 3 && !QTest::currentTestFailed(); ++week) {
        round(week);
    }
    const qint64 after = prepares();
    QVERIFY(before >= 0 && after >= 0);
    // The counter's own statement is prepared once, before `before`.
    QCOMPARE(after - before, 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tb_reservas")), 8);
}

QTEST_GUILESS_MAIN(tst_BookingService)
#include "tst_BookingService.moc"
