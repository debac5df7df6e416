// The data module's behaviour where it matters to the screens: one parameter used several
// times, the rules of the day schedule, the two rows of a challenge, the server clock, the exact
// password comparison and Unicode texts.
#include "DataTestClub.h"
#include "data/QueryCatalogue.h"
#include "data/StatementText.h"
#include "session/DeviceClock.h"
#include "session/ServerClock.h"
#include "session/SessionState.h"

#include <QtTest>
#include <functional>
#include <vector>

// Checks a data module against a real server, using one database that is built once and shared by
// the test functions in order. A test takes a named query from the module in club_, binds
// parameters by name, opens or executes it and compares what comes back. Tests that reach the
// module through the global DM set it first. After each function cleanup() replaces the module,
// which discards swapped statements and session settings, and then runs the statements queued in
// undo_ to restore changed rows. A test that changes rows therefore has to queue its undo before
// making the change.
class tst_DataModule : public QObject {
    Q_OBJECT

private:
    // The database lasts for the whole class, but the module inside is replaced after every test
    // function, so a Query reference taken from club_.dm must not outlive the function that took
    // it.
    DataTestClub club_;
    // Statements that put the shared club rows back as the fixture has them, run after the test
    // function that registered them even when it failed half-way.
    std::vector<QStringList> undo_;
    // One call queues one list, run as a unit; within it the statements are given in the order
    // they must run. Since a failed QVERIFY returns from the test at once, the call belongs before
    // the change it reverses.
    void undoLater(QStringList statements) { undo_.push_back(std::move(statements)); }

    // Returns the slot codes in the order the server gives them. The query stays open afterwards,
    // standing past its last row, so a caller that wants column values has to move to a row first.
    QList<int> agendaSlots(const QDate& date, int court) {
        Query& q = club_.dm->QueryAgendaHorario;
        q.close();
        q.setDate(QStringLiteral("DATA"), date);
        q.setInteger(QStringLiteral("QUADRA"), court);
        QList<int> found;
        if (!q.open()) {
            qWarning("%s", qPrintable(q.lastError().text));
            // No real slot is -1, so a failed query cannot pass for a day without slots, which is
            // the expected answer for the blocked court.
            return {-1};
        }
        for (q.first(); !q.eof(); q.next()) {
            found.append(q.integer(QStringLiteral("BN_CODHOR")));
        }
        return found;
    }

private slots:
    void initTestCase() { QVERIFY(club_.setUp(QStringLiteral("datamodule"))); }
    void cleanupTestCase() {
        // The global is cleared before the module it may point to is destroyed.
        DM = nullptr;
        club_.tearDown();
    }
    // Every test function starts from the fixture's rows and a data module as set up.
    void cleanup() {
        // A test may have left DM pointing at the module that newDataModule() is about to destroy.
        DM = nullptr;
        // Undoes setFixed(), which would otherwise carry the 2031 device time into later tests.
        DeviceClock::reset();
        club_.newDataModule();
        bool undone = true;
        while (!undo_.empty()) {
            // run() stands left of && so that it is called even after an earlier list has failed;
            // one failure is remembered and reported at the end without keeping the remaining rows
            // from being restored. The newest list runs first, so changes are unwound in reverse.
            undone = club_.db->run(undo_.back()) && undone;
            undo_.pop_back();
        }
        QVERIFY2(undone, qPrintable(club_.db->lastError()));
    }

    void namedParametersAreFoundOutsideQuotesOnly() {
        // The text puts a colon name in each place that must be ignored: three kinds of quotes, a
        // line comment and a block comment. The newline after :E ends the line comment, so
        // :DATAAUX on the next line counts again.
        const StatementText s = StatementText::parse(
            QStringLiteral("SELECT ':X', \"a:B\", `c:D` FROM t WHERE a=:DATA AND b=:DATA -- :E\n"
                           " AND c=:DATAAUX /* :F */ AND d=:data_2"));
        // Occurrences keep repeats and statement order, and names are folded to upper case, so
        // :data_2 becomes DATA_2. The unique list keeps the order of first appearance.
        QCOMPARE(s.occurrences, QStringList({"DATA", "DATA", "DATAAUX", "DATA_2"}));
        QCOMPARE(s.uniqueNames(), QStringList({"DATA", "DATAAUX", "DATA_2"}));
        // One literal is given per occurrence, not per name: the two :DATA places receive 1 and 2,
        // which shows that each place is filled separately. :DATAAUX must be taken as a whole
        // name; reading it as :DATA would leave AUX behind the literal.
        const QString written = s.withLiterals({"1", "2", "3", "4"});
        QVERIFY(written.contains(QStringLiteral("a=1 AND b=2")));
        QVERIFY(written.contains(QStringLiteral("c=3 /* :F */ AND d=4")));
        QVERIFY(written.startsWith(QStringLiteral("SELECT ':X', \"a:B\", `c:D`")));
    }

    void dayScheduleAppliesEveryRuleWithTheOneDate_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("court");
        QTest::addColumn<QList<int>>("expected");
        // 2024-03-12: 102/103 open challenge, 104 inactive teacher ("N"), 107 closed, 108 type 4
        // left out; 105 (teacher without status), 106 (active), 109 (withdrawn challenge) kept.
        QTest::newRow("the day under test")
            << QDate(2024, 3, 12) << 1 << QList<int>{101, 105, 106, 109, 110};
        // A week later the challenge and the closure are gone and 101 is closed instead.
        QTest::newRow("a week later")
            << QDate(2024, 3, 19) << 1 << QList<int>{102, 103, 105, 106, 107, 109, 110};
        // 2024-03-13 is a Wednesday, the day after the first row's Tuesday, and none of the
        // Tuesday slots may appear.
        QTest::newRow("the weekday follows the date")
            << QDate(2024, 3, 13) << 1 << QList<int>{111};
        // Same date as the first row, so the empty list can only come from the court.
        QTest::newRow("blocked court") << QDate(2024, 3, 12) << 2 << QList<int>{};
    }
    void dayScheduleAppliesEveryRuleWithTheOneDate() {
        QFETCH(QDate, date);
        QFETCH(int, court);
        QFETCH(QList<int>, expected);
        // Lists are compared element by element, so the order of the slots is checked along with
        // their selection.
        QCOMPARE(agendaSlots(date, court), expected);
    }

    void dayScheduleShowsTheBookingOfThatDayOnly() {
        Query& q = club_.dm->QueryAgendaHorario;
        // This call also runs the query whose rows are read below; slot 110 has to be the last one
        // for the next step to land on it.
        QCOMPARE(agendaSlots(QDate(2024, 3, 12), 1).last(), 110);
        // agendaSlots() left the query past its end, so it is put back on the last row, slot 110.
        q.setCurrentRow(q.rowCount() - 1);
        QCOMPARE(q.text(QStringLiteral("MARCADO")), QStringLiteral("10:00:00"));
        QCOMPARE(q.text(QStringLiteral("ASSOCIADO2")), QStringLiteral("Bruno Lima"));
        QCOMPARE(q.text(QStringLiteral("EMAIL2")), QStringLiteral("bruno@example.com"));
        // Slot 101 has a booking on 2024-03-05, not on the 12th.
        q.first();
        QCOMPARE(q.integer(QStringLiteral("BN_CODHOR")), 101);
        // A slot without a booking on the requested date still yields a row, with the booking's
        // columns null. A booking of another date must not fill them.
        QVERIFY(q.isNull(QStringLiteral("MARCADO")));
        QVERIFY(q.isNull(QStringLiteral("BN_CODRES")));
        QVERIFY(q.isNull(QStringLiteral("ASSOCIADO1")));
    }

    void excludingAChallengeRemovesItsTwoRowsOnly() {
        TestDatabase& db = *club_.db;
        // Deleting 5 and 6 before inserting them lets the undo work whether the test removed both
        // rows, one or neither.
        undoLater({QStringLiteral("DELETE FROM tb_desafios WHERE BN_CODDES IN (5, 6)"),
                   QStringLiteral("INSERT INTO tb_desafios (BN_CODDES, BD_DATA, BN_CODQUA, "
                                  "BN_CODHOR, BN_CODASS1, BN_CODASS2, BC_ENCERRADO) VALUES "
                                  "(5, '2024-03-20', 1, 102, 1003, 1001, 'S'), "
                                  "(6, '2024-03-20', 1, 103, 1003, 1001, 'S')")});
        Query& q = club_.dm->QueryExcluirDesafio;
        q.close();
        // Only row 5 is named, yet two rows must go: 5 and 6 have the same date, court and members
        // and differ in their slots, 102 and 103.
        q.setInteger(QStringLiteral("CODDES"), 5);
        QVERIFY2(q.execute(), qPrintable(q.lastError().text));
        QCOMPARE(q.rowsAffected(), 2);
        // The remaining codes are joined in sorted order into one string, so a single comparison
        // shows that 5 and 6 are gone and that nothing else went with them.
        const QVariant left = db.scalar(
            QStringLiteral("SELECT GROUP_CONCAT(BN_CODDES ORDER BY BN_CODDES) FROM tb_desafios"));
        QCOMPARE(left.toString(), QStringLiteral("1,2,3,4,7,8"));
    }

    // Member 1001 has the password "segredo", and 1002 has "Xy12 " with a blank at the end. Many
    // MySQL collations treat case, accents or trailing blanks as equal, so an ordinary text
    // comparison could accept several of the rows marked false.
    void loginComparesThePasswordExactly_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("as stored") << "1001"
                                   << "segredo" << true;
        QTest::newRow("other case") << "1001"
                                    << "SEGREDO" << false;
        QTest::newRow("trailing blank typed") << "1001"
                                              << "segredo " << false;
        QTest::newRow("stored trailing blank, typed") << "1002"
                                                      << "Xy12 " << true;
        QTest::newRow("stored trailing blank, not typed") << "1002"
                                                          << "Xy12" << false;
        QTest::newRow("accent is not the letter") << "1001"
                                                  << "ségredo" << false;
        // This password exists, but it belongs to 1001: code and password have to match on the
        // same member.
        QTest::newRow("other member's password") << "1002"
                                                 << "segredo" << false;
        QTest::newRow("empty") << "1001"
                               << "" << false;
    }
    void loginComparesThePasswordExactly() {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        Query& q = club_.dm->QueryLogin;
        q.close();
        q.setText(QStringLiteral("CODIGO"), code);
        q.setText(QStringLiteral("SENHA"), password);
        // A refused login is a successful query without rows. Checking open() first keeps a
        // statement error from counting as a correct refusal.
        QVERIFY2(q.open(), qPrintable(q.lastError().text));
        QCOMPARE(q.hasRows(), accepted);
        if (accepted) {
            QCOMPARE(q.text(QStringLiteral("CODUSU")), code);
        }
    }

    void serverClockIsTheServersNotTheDevices() {
        DM = club_.dm.get();
        // The device is set years away from the session's clock, so a time taken from the device
        // would show up at once in the comparison.
        DeviceClock::setFixed(QDateTime(QDate(2031, 1, 1), QTime(3, 0)));
        SincronizaHorario();
        QCOMPARE(session().DataServidor, QStringLiteral("2024-03-12 09:00:00"));
        // The clock set for the session holds after a reconnect too.
        QVERIFY(club_.dm->ConexaoServidor.setSessionInit(
            {QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2024-03-10 21:00:00')")}));
        // SincronizaHorario() is called next without an explicit connect, so its query has to
        // bring the connection back, and the new session must run the changed clock statement
        // again.
        club_.dm->ConexaoServidor.disconnect();
        SincronizaHorario();
        QCOMPARE(session().DataServidor, QStringLiteral("2024-03-10 21:00:00"));
        // At 21:00:00 on 10 March the booking date is already the next day, 11 March.
        QCOMPARE(bookingDate(session().DataServidor), QDate(2024, 3, 11));
    }

    void failedClockRefreshLeavesTheClockEmpty() {
        DM = club_.dm.get();
        // Starts from a valid time, so that an empty value at the end can only come from the
        // failed refresh and not from a clock that was never set.
        session().DataServidor = QStringLiteral("2024-03-12 09:00:00");
        Query& q = club_.dm->QueryHoraAtual;
        // The unknown column makes the clock query fail on the server while the connection itself
        // keeps working.
        q.setStatement(QStringLiteral("SELECT no_such_column AS DATASERVER"));
        SincronizaHorario();
        QVERIFY(session().DataServidor.isEmpty());
    }

    void unicodeTextsAndPicturesRoundTrip() {
        const QString nick = QStringLiteral("Zoë 🎾 Ação");
        QByteArray picture(70000, '\0'); // larger than a plain BLOB holds
        for (int i = 0; i < picture.size(); ++i) {
            // As 7 and 256 have no common factor, the pattern runs through all 256 byte values
            // before repeating, including zero, quotes and the backslash.
            picture[i] = static_cast<char>(i * 7);
        }
        TestDatabase& db = *club_.db;
        // The member's row is copied before it is changed. The copy has to exist before the undo
        // is queued, because the undo statement joins against it.
        QVERIFY2(db.run(QStringLiteral("CREATE TABLE vt_saved_member AS SELECT * FROM "
                                       "tb_associados WHERE BN_CODASS = 1001")),
                 qPrintable(db.lastError()));
        // The order inside the list matters: the columns are restored from the copy first, and
        // only then is the copy dropped.
        undoLater({QStringLiteral("UPDATE tb_associados a JOIN vt_saved_member s USING (BN_CODASS)"
                                  " SET a.BM_FOTO = s.BM_FOTO, a.BC_APELIDO = s.BC_APELIDO, "
                                  "a.BC_TELEFONE = s.BC_TELEFONE, a.BC_EMAIL = s.BC_EMAIL, "
                                  "a.BD_NASCIM = s.BD_NASCIM, a.BC_SEXO = s.BC_SEXO"),
                   QStringLiteral("DROP TABLE vt_saved_member")});
        Query& u = club_.dm->QueryAlteraUsuario;
        u.setStatement(QueryCatalogue::alteraUsuarioSemSenha());
        u.setBlob(QStringLiteral("FOTO"), picture);
        u.setText(QStringLiteral("APELIDO"), nick);
        // A null QString passed through setText() is stored as an empty text, not as NULL; the
        // checks on BC_TELEFONE below rely on this.
        u.setText(QStringLiteral("TELEFONE"), QString());
        u.setText(QStringLiteral("EMAIL"), QStringLiteral("ana@example.com"));
        // The date is sent as text with slashes and read back further down as the date 1 May 1990.
        u.setText(QStringLiteral("NASCIMENTO"), QStringLiteral("1990/05/01"));
        u.setText(QStringLiteral("SEXO"), QStringLiteral("F"));
        u.setText(QStringLiteral("CODUSU"), QStringLiteral("1001"));
        QVERIFY2(u.execute(), qPrintable(u.lastError().text));
        // A second query reads the member back, so the comparisons see what the server stored and
        // not the values bound above.
        Query& f = club_.dm->QueryFichaUsuario;
        f.close();
        f.setText(QStringLiteral("CODUSU"), QStringLiteral("1001"));
        QVERIFY(f.open());
        QCOMPARE(f.text(QStringLiteral("BC_APELIDO")), nick);
        QCOMPARE(f.blob(QStringLiteral("BM_FOTO")), picture);
        QCOMPARE(f.date(QStringLiteral("BD_NASCIM")), QDate(1990, 5, 1));
        QCOMPARE(f.text(QStringLiteral("BC_TELEFONE")), QString()); // empty text, not null
        QVERIFY(!f.isNull(QStringLiteral("BC_TELEFONE")));
        // A column that is not in the result reads as null instead of failing.
        QVERIFY(f.isNull(QStringLiteral("NO_SUCH_COLUMN")));
        // The member is a single row, so one step reaches the end, where reading a text gives an
        // empty one.
        f.next();
        QVERIFY(f.eof());
        QVERIFY(f.text(QStringLiteral("BC_NOME")).isEmpty());
    }

    void aStatementErrorIsReportedAndTheNextCallWorks() {
        Query& q = club_.dm->QueryPosicaoRanking;
        // A column that does not exist (the app's login is not told which tables do not).
        q.setStatement(
            QStringLiteral("SELECT BN_NAO_EXISTE FROM tb_piramide WHERE BN_POSICAO=:CODASS"));
        q.setInteger(QStringLiteral("CODASS"), 1001);
        QVERIFY(!q.open());
        // 1054 is MySQL's code for an unknown column.
        QCOMPARE(q.lastError().nativeCode, 1054);
        QVERIFY(!q.hasRows());
        // The same query object is reused on purpose: after an error it must accept a new
        // statement and a new value without any reset in between.
        q.setStatement(QueryCatalogue::posicaoRanking());
        q.setInteger(QStringLiteral("CODASS"), 1001);
        QVERIFY(q.open());
        QCOMPARE(q.integer(QStringLiteral("BN_POSICAO")), 1);
    }

    void everyStatementIsOneQuestionWhateverItsValues() {
        // Values of any type, nullness and size are written into the statement: the server is
        // asked once a statement and prepares nothing, and the rows are the right ones. Counted
        // by the server for a session of the test's own.
        Connection c(club_.dm->ConexaoServidor.settings());
        // The two conditional sums turn many status rows into one row with two numbers: Q is the
        // count of statements sent by this session, S the total of its prepared-statement
        // commands.
        Query counters(c, QStringLiteral("counters"),
                       QStringLiteral("SELECT SUM(IF(VARIABLE_NAME='QUESTIONS',VARIABLE_VALUE,0))"
                                      " AS Q, SUM(IF(VARIABLE_NAME LIKE 'COM_STMT%',"
                                      "VARIABLE_VALUE,0)) AS S FROM information_schema."
                                      "SESSION_STATUS"));
        // QVERIFY returns from the lambda only, but it still marks the test function as failed.
        const auto read = [&counters](qint64& questions, qint64& statements) {
            QVERIFY(counters.open());
            questions = counters.int64(QStringLiteral("Q"));
            statements = counters.int64(QStringLiteral("S"));
        };
        Query q(c, QStringLiteral("ranking"), QueryCatalogue::posicaoRanking());
        // The same member comes as a 64-bit number, a text and an int, with a typed null in
        // between, so the kind of value changes from run to run. Null equals nothing in SQL and
        // gives no row, and the quoted text has to stay a value that matches nobody.
        const QList<QPair<QVariant, int>> runs = {{QVariant(qint64(1001)), 1},
                                                  {QVariant(QStringLiteral("1001")), 1},
                                                  {QVariant(QMetaType::fromType<qint64>()), 0},
                                                  {QVariant(1001), 1},
                                                  {QVariant(qint64(1001)), 1},
                                                  {QVariant(QStringLiteral("x' OR '1'='1")), 0}};
        qint64 questions = 0;
        qint64 statements = 0;
        // The first reading is the baseline. Were it 10, the ranking query and the next reading
        // would bring it to 12, the difference of 2 expected below.
        read(questions, statements);
        for (const auto& [value, rows] : runs) {
            q.close();
            q.setValue(QStringLiteral("CODASS"), value);
            QVERIFY2(q.open(), qPrintable(q.lastError().text));
            QCOMPARE(q.rowCount(), rows);
            if (rows > 0) {
                QCOMPARE(q.integer(QStringLiteral("BN_POSICAO")), 1);
            }
            qint64 afterQuestions = 0;
            qint64 afterStatements = 0;
            read(afterQuestions, afterStatements);
            // This statement and the counters' own.
            QCOMPARE(afterQuestions - questions, 2);
            QCOMPARE(afterStatements - statements, 0);
            // The next run is measured from this reading, so each pass accounts for its own two
            // statements only.
            questions = afterQuestions;
            statements = afterStatements;
        }
    }

    void choosingAnotherClubMovesTheConnection() {
        // A fixture may bring a second club database; the connection follows the chosen one.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("two-clubs.sql"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The leading SQL comment names the second club database, whose tables have to exist
        // before the INSERT into tb_quadras can succeed.
        file.write("-- club-database vt_dm_outro\n"
                   "INSERT INTO tavrion.tb_clubes (BC_NOME, BC_BD, BC_VERSAO) VALUES "
                   "('Outro Clube', 'vt_dm_outro', '1.0.9');\n"
                   "INSERT INTO vt_dm_outro.tb_quadras (BC_DESCRICAO, BC_CLUBE, BC_BLOQUEADA, "
                   "BN_CODMOD) VALUES ('Quadra Outra', 'S', 'N', 1);\n");
        // Closing writes out the buffered text before loadFixture() reads the file by its path.
        file.close();
        // Queued before loading, so the club's entry is removed even if the fixture fails part of
        // the way through.
        undoLater({QStringLiteral("DELETE FROM tavrion.tb_clubes WHERE BC_BD = 'vt_dm_outro'")});
        QVERIFY2(club_.db->loadFixture(path), qPrintable(club_.db->lastError()));
        Connection& c = club_.dm->ConexaoServidor;
        Query& q = club_.dm->QueryQuadras;
        q.setInteger(QStringLiteral("MODALIDADE"), 1);
        QVERIFY(q.open());
        QCOMPARE(q.text(QStringLiteral("BC_DESCRICAO")), QStringLiteral("Quadra 1"));
        c.setDatabaseName(QStringLiteral("vt_dm_outro"));
        // Nothing is bound again and the query object is the same; only the connection's database
        // has changed, so a different court name proves that the query followed it.
        QVERIFY(q.open());
        QCOMPARE(q.text(QStringLiteral("BC_DESCRICAO")), QStringLiteral("Quadra Outra"));
        QCOMPARE(q.text(QStringLiteral("BN_CODQUA")), QStringLiteral("1")); // server-generated
        // Going back to the first club shows that the move works in both directions.
        c.setDatabaseName(club_.db->clubDatabase());
        QVERIFY(q.open());
        QCOMPARE(q.text(QStringLiteral("BC_DESCRICAO")), QStringLiteral("Quadra 1"));
    }

    void aHeldScheduleLockIsReportedWithinSeconds() {
        // Another member's booking holds the lock; ours gives up after the session's lock wait.
        TDM other(club_.db->appSettings());
        // The lock needs a second module with its own connection, since a session does not wait
        // for locks it holds itself. The open transaction keeps the lock until it is rolled back.
        QVERIFY(other.ConexaoServidor.startTransaction());
        QVERIFY(other.QueryBloqueio.open());
        QVERIFY(club_.dm->ConexaoServidor.startTransaction());
        QElapsedTimer clock;
        clock.start();
        // This call blocks until the server gives up waiting, then fails with 1205, MySQL's code
        // for a lock wait timeout.
        QVERIFY(!club_.dm->QueryBloqueio.open());
        QCOMPARE(club_.dm->QueryBloqueio.lastError().nativeCode, 1205);
        // MySQL waits 50 seconds for a row lock by default, so staying under 8 seconds shows that
        // a shorter limit applies to this session.
        QVERIFY(clock.elapsed() < 8000);
        // By default InnoDB undoes only the statement that timed out and leaves the transaction
        // open, so it is ended here before a new one starts.
        club_.dm->ConexaoServidor.rollback();
        // Releases the lock, so that the same module can now take it and commit.
        other.ConexaoServidor.rollback();
        QVERIFY(club_.dm->ConexaoServidor.startTransaction());
        QVERIFY(club_.dm->QueryBloqueio.open());
        QVERIFY(club_.dm->ConexaoServidor.commit());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_DataModule)
#include "tst_DataModule.moc"
