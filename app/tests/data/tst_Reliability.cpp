// A live data module against a server of its own that goes away, hangs and comes back: every
// call fails within a few seconds with an error the screen can report, nothing crashes, and the
// first call after the server is back works.
#include "LoopbackRelay.h"
#include "PrivateServer.h"
#include "TestDatabase.h"
#include "data/TDM.h"

#include <QtTest>
#include <memory>

namespace {

// Generous against the 4 s timeouts of the connection: a correctness bound, not a benchmark.
constexpr qint64 boundMs = 8000;

} // namespace

class tst_Reliability : public QObject {
    Q_OBJECT

private:
    PrivateServer server_;
    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<TDM> dm_;

    // Runs the server clock query and returns whether it worked, checking the time bound.
    bool clockCall(const char* what) {
        Query& q = dm_->QueryHoraAtual;
        q.close();
        QElapsedTimer clock;
        clock.start();
        const bool ok =
            q.open() && q.hasRows() && q.text(QStringLiteral("DATASERVER")).size() == 19;
        const qint64 ms = clock.elapsed();
        qInfo("%s: %s after %lld ms (%d %s)", what, ok ? "answered" : "failed", ms,
              q.lastError().nativeCode, qPrintable(q.lastError().text));
        if (ms >= boundMs) {
            qWarning("%s took %lld ms", what, ms);
            return false;
        }
        return ok;
    }

    bool failsReportably(const char* what) {
        const bool ok = clockCall(what);
        const DbError& e = dm_->QueryHoraAtual.lastError();
        return !ok && !e.text.isEmpty();
    }

    // The call failed within the bound (clockCall returns false for a slow answer as well).
    bool failedInTime(const char* what) {
        QElapsedTimer clock;
        clock.start();
        const bool failed = failsReportably(what);
        return failed && clock.elapsed() < boundMs;
    }

private slots:
    void initTestCase() {
        QVERIFY2(server_.start(), qPrintable(server_.errorText()));
        db_ = std::make_unique<TestDatabase>(server_.admin(), QStringLiteral("vt_reliability"));
        QVERIFY2(db_->setUp(TestDatabase::Central::Fresh), qPrintable(db_->lastError()));
        dm_ = std::make_unique<TDM>(db_->appSettings());
        QVERIFY(clockCall("first call"));
    }
    void cleanup() {
        // A failed check must not leave the server hung for the next case.
        if (server_.isPaused()) {
            QVERIFY(server_.resume());
        }
        if (!server_.isRunning()) {
            QVERIFY2(server_.restart(), qPrintable(server_.errorText()));
        }
    }
    void cleanupTestCase() {
        dm_.reset();
        db_.reset();
        server_.stop();
    }

    void hungServerFailsEachCallInTimeAndRecovers() {
        QVERIFY(clockCall("before the hang"));
        QVERIFY(server_.pause());
        QVERIFY(failedInTime("hung, connected"));
        QVERIFY(failedInTime("hung, reconnecting"));
        QVERIFY(!dm_->ConexaoServidor.connect());
        QVERIFY(server_.resume());
        QVERIFY(clockCall("after the hang"));
    }

    void stoppedServerFailsAtOnceAndTheFirstCallAfterRestartWorks() {
        QVERIFY(clockCall("before the stop"));
        server_.stop();
        QVERIFY(failedInTime("stopped"));
        QVERIFY(failedInTime("stopped, again"));
        QVERIFY2(server_.restart(), qPrintable(server_.errorText()));
        QVERIFY(clockCall("after the restart"));
    }

    void serverRestartedWhileIdleIsNotNoticedByTheMember() {
        QVERIFY(clockCall("before the idle restart"));
        QVERIFY(dm_->ConexaoServidor.isConnected());
        server_.stop();
        QVERIFY2(server_.restart(), qPrintable(server_.errorText()));
        QVERIFY(clockCall("first call after the idle restart"));
        Query& q = dm_->QueryBloqueio;
        QVERIFY(dm_->ConexaoServidor.startTransaction());
        QVERIFY(q.open());
        QVERIFY(dm_->ConexaoServidor.commit());
    }

    void hangInsideABookingTransactionIsReported() {
        QVERIFY(dm_->ConexaoServidor.startTransaction());
        QVERIFY(dm_->QueryBloqueio.open());
        QVERIFY(server_.pause());
        Query& insert = dm_->QueryMarcarHorario;
        insert.close();
        insert.setInteger(QStringLiteral("QUADRA"), 1);
        insert.setDate(QStringLiteral("DATA"), QDate(2024, 3, 12));
        insert.setInteger(QStringLiteral("CODHOR"), 101);
        insert.setInteger(QStringLiteral("CODASS1"), 1001);
        insert.setInteger(QStringLiteral("CODASS2"), 1002);
        insert.setText(QStringLiteral("HORARIO"), QStringLiteral("09:00:00"));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!insert.execute());
        QVERIFY(clock.elapsed() < boundMs);
        QVERIFY(!insert.lastError().text.isEmpty());
        clock.restart();
        QVERIFY(!dm_->ConexaoServidor.commit());
        dm_->ConexaoServidor.rollback();
        QVERIFY(clock.elapsed() < boundMs);
        QVERIFY(server_.resume());
        QVERIFY(clockCall("after the hang in a transaction"));
        // The server rolled the half-done booking back.
        QCOMPARE(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM tb_reservas")).toInt(), 0);
    }

    void anEndingThatFailsClosesTheSessionSoTheServerFreesTheLock_data() {
        QTest::addColumn<bool>("commit");
        QTest::newRow("commit") << true;
        QTest::newRow("roll back") << false;
    }
    void anEndingThatFailsClosesTheSessionSoTheServerFreesTheLock() {
        // The server hangs just as the booking ends its transaction: the client gives up after
        // its read timeout and closes the session, whose late answer could otherwise be taken
        // for the next statement's, and which the server ends (freeing the lock) as soon as it
        // runs again.
        QFETCH(bool, commit);
        QVERIFY(dm_->ConexaoServidor.startTransaction());
        QVERIFY(dm_->QueryBloqueio.open());
        QVERIFY(server_.pause());
        QElapsedTimer clock;
        clock.start();
        if (commit) {
            QVERIFY(!dm_->ConexaoServidor.commit());
        } else {
            dm_->ConexaoServidor.rollback();
        }
        QVERIFY(clock.elapsed() < boundMs);
        QVERIFY(!dm_->ConexaoServidor.isConnected());
        QVERIFY(server_.resume());
        ConnectionSettings quick = db_->appSettings();
        quick.lockWaitSeconds = 1;
        TDM other(quick);
        QVERIFY(other.ConexaoServidor.startTransaction());
        QVERIFY2(other.QueryBloqueio.open(), qPrintable(other.QueryBloqueio.lastError().text));
        other.ConexaoServidor.rollback();
        QVERIFY(clockCall("after the failed ending"));
    }

    void aSessionTheNetworkLostUnseenIsReadAgainButAWriteIsNotSentTwice() {
        // The network lost the session while the app was idle and nothing told the app: its
        // next statement meets a reset. A read is sent again on a fresh session and answers; a
        // write is reported, since a lost answer may follow a write that was done.
        LoopbackRelay relay(db_->appSettings().host.toStdString(),
                            static_cast<uint16_t>(db_->appSettings().port));
        QVERIFY(relay.start());
        ConnectionSettings far = db_->appSettings();
        far.host = QStringLiteral("127.0.0.1");
        far.port = relay.port();
        TDM dm(far);
        Query& clock = dm.QueryHoraAtual;
        QVERIFY2(clock.open(), qPrintable(clock.lastError().text));
        relay.severSessions();
        QVERIFY2(clock.open(), qPrintable(clock.lastError().text));
        QCOMPARE(clock.text(QStringLiteral("DATASERVER")).size(), 19);

        relay.severSessions();
        Query& insert = dm.QueryMarcarHorario;
        insert.close();
        insert.setInteger(QStringLiteral("QUADRA"), 1);
        insert.setDate(QStringLiteral("DATA"), QDate(2024, 3, 12));
        insert.setInteger(QStringLiteral("CODHOR"), 101);
        insert.setInteger(QStringLiteral("CODASS1"), 1001);
        insert.setInteger(QStringLiteral("CODASS2"), 1002);
        insert.setText(QStringLiteral("HORARIO"), QStringLiteral("09:00:00"));
        QVERIFY(!insert.execute());
        QCOMPARE(insert.lastError().nativeCode, 2013);
        QCOMPARE(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM tb_reservas")).toInt(), 0);
        QVERIFY2(clock.open(), qPrintable(clock.lastError().text));
    }
};

QTEST_GUILESS_MAIN(tst_Reliability)
#include "tst_Reliability.moc"
