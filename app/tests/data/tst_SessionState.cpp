// Session state, the booking date and last-login rules, and Clube.ini.
#include "data/ConnectionSettings.h"
#include "session/ClubeIni.h"
#include "session/ServerClock.h"
#include "session/SessionState.h"

#include <QtTest>

// The cases share one process, so those that change the environment or the working directory put
// it back at their end: the later ones depend on both.
class tst_SessionState : public QObject {
    Q_OBJECT

private slots:
    // The rows sit on both sides of the limit: 20:59:59 keeps 10 March, while 21:00:00 gives 11
    // March. A late hour on 31 December must carry into the next month and year, and midnight on a
    // leap day stays on that day. An invalid QDate stands for "no booking date", expected for an
    // empty text and for month 13.
    void bookingDateMovesToTheNextDayFrom21h_data() {
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QDate>("date");
        QTest::newRow("20:59:59 keeps the day") << "2024-03-10 20:59:59" << QDate(2024, 3, 10);
        QTest::newRow("21:00:00 is the next day") << "2024-03-10 21:00:00" << QDate(2024, 3, 11);
        QTest::newRow("new year") << "2024-12-31 23:30:00" << QDate(2025, 1, 1);
        QTest::newRow("midnight") << "2024-02-29 00:00:00" << QDate(2024, 2, 29);
        QTest::newRow("empty clock") << "" << QDate();
        QTest::newRow("not a clock") << "2024-13-01 10:00:00" << QDate();
    }
    void bookingDateMovesToTheNextDayFrom21h() {
        QFETCH(QString, clock);
        QFETCH(QDate, date);
        const std::optional<QDate> got = bookingDate(clock);
        // An empty optional is turned into an invalid QDate, which equals the QDate() of the last
        // two rows, so one comparison covers both valid and unreadable clocks.
        QCOMPARE(got.value_or(QDate()), date);
    }

    void serverClockPieces() {
        const QString clock = QStringLiteral("2024-03-10 21:05:09");
        QCOMPARE(serverDate(clock), QDate(2024, 3, 10));
        QCOMPARE(serverTimeOfDay(clock), QTime(21, 5, 9));
        QCOMPARE(serverHour(clock), 21);
        // The date is turned round to day/month/year and joined to the time with a hyphen.
        QCOMPARE(lastLoginText(clock), QStringLiteral("10/03/2024-21:05:09"));
        // With no clock text the separators remain, so the result is "//-" and not an empty
        // string.
        QCOMPARE(lastLoginText(QString()), QStringLiteral("//-"));
    }

    void sessionValues() {
        SessionState& s = session();
        s.fillDiasSemana();
        // The array counts from Sunday at 0 to Saturday at 6.
        QCOMPARE(s.DiasSemana[0], QStringLiteral("Domingo"));
        QCOMPARE(s.DiasSemana[2], QStringLiteral("Terça feira"));
        QCOMPARE(s.DiasSemana[6], QStringLiteral("Sabado"));
        s.HorasPadrao[0] = QStringLiteral("07:00 - 08:00");
        s.HorasPadrao[14] = QStringLiteral("21:00 - 22:00");
        // horaPadrao counts from 1 while HorasPadrao counts from 0: hour 1 reads element 0 and
        // hour 15 reads element 14. The numbers just outside, 0 and 16, give an empty text.
        QCOMPARE(s.horaPadrao(1), QStringLiteral("07:00 - 08:00"));
        QCOMPARE(s.horaPadrao(15), QStringLiteral("21:00 - 22:00"));
        QVERIFY(s.horaPadrao(0).isEmpty());
        QVERIFY(s.horaPadrao(16).isEmpty());
        s.CodUsuario = QStringLiteral("1001");
        // The reset empties the weekday names as well, so fillDiasSemana has to run again before
        // they are used.
        s.reset();
        QVERIFY(s.CodUsuario.isEmpty());
        QVERIFY(s.DiasSemana[0].isEmpty());
        QCOMPARE(s.Modalidade, 0);
        QVERIFY(!s.DataReserva.isValid());
    }

    void connectionSettingsComeFromTheFileThenTheEnvironment() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("connection.ini"));
        {
            // The inner block matters: QSettings writes its pending values when it is destroyed,
            // so the file is complete before fromDeployment reads it.
            QSettings file(path, QSettings::IniFormat);
            file.setValue(QStringLiteral("server/host"), QStringLiteral("db.example.com"));
            file.setValue(QStringLiteral("server/password"), QStringLiteral("from-file"));
        }
        qputenv("VORELIA_CONFIG", path.toLocal8Bit());
        // Values inherited from the shell that runs the tests would win over the file, so they are
        // removed first.
        qunsetenv("VORELIA_DB_HOST");
        qunsetenv("VORELIA_DB_PORT");
        qunsetenv("VORELIA_DB_USER");
        qunsetenv("VORELIA_DB_PASSWORD");
        ConnectionSettings s = ConnectionSettings::fromDeployment();
        QCOMPARE(s.host, QStringLiteral("db.example.com"));
        // The port and the user are in neither source at this point, so these are the values
        // fromDeployment falls back on.
        QCOMPARE(s.port, 8443);
        QCOMPARE(s.user, QStringLiteral("clube-gerente"));
        QCOMPARE(s.password, QStringLiteral("from-file"));
        QCOMPARE(s.database, QStringLiteral("clube"));
        // Now both sources hold a password and the environment's wins, while the host, set only in
        // the file, stays. The port arrives as text and must come out as the number 3307.
        qputenv("VORELIA_DB_PORT", "3307");
        qputenv("VORELIA_DB_PASSWORD", "from-env");
        s = ConnectionSettings::fromDeployment();
        QCOMPARE(s.host, QStringLiteral("db.example.com"));
        QCOMPARE(s.port, 3307);
        QCOMPARE(s.password, QStringLiteral("from-env"));
        qunsetenv("VORELIA_CONFIG");
        qunsetenv("VORELIA_DB_PORT");
        qunsetenv("VORELIA_DB_PASSWORD");
    }

    void clubeIniOnWindowsIsTheFixedPath() {
        // The platform is passed in, so the Windows path can be checked on other systems too.
        QCOMPARE(ClubeIni::path(ClubeIni::Platform::Windows),
                 QStringLiteral("C:\\Users\\Public\\Documents\\Clube.ini"));
        const QString before = QDir::currentPath();
        QTemporaryDir elsewhere;
        // Moving to another folder must leave the Windows path as it was.
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        QCOMPARE(ClubeIni::path(ClubeIni::Platform::Windows),
                 QStringLiteral("C:\\Users\\Public\\Documents\\Clube.ini"));
        QVERIFY(QDir::setCurrent(before));
    }

    void clubeIniFirstStartThenWrittenInTheWorkingDirectory() {
        const QString before = QDir::currentPath();
        QTemporaryDir first;
        QTemporaryDir second;
        QVERIFY(QDir::setCurrent(first.path()));
        // Reading before anything was written reports a missing file through exists, with both
        // values empty.
        const ClubeIni::Values none = ClubeIni::read();
        QVERIFY(!none.exists);
        QVERIFY(none.banco.isEmpty());
        QVERIFY(none.associado.isEmpty());

        ClubeIni::writeBanco(QStringLiteral("clube_teste"));
        QVERIFY(QFile::exists(first.filePath(QStringLiteral("Clube.ini"))));
        QFile file(first.filePath(QStringLiteral("Clube.ini")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is compared byte for byte: no spaces around the equals sign and a bare line
        // feed after each line.
        QCOMPARE(file.readAll(), QByteArray("[BD]\nBANCO=clube_teste\n"));
        file.close();
        ClubeIni::writeAssociado(QStringLiteral("1001"));
        ClubeIni::writeBanco(QString()); // written at program end even when empty
        // The empty BANCO replaced clube_teste but left the member's number in place. The file now
        // exists although banco is empty, so exists is what tells a first start from an empty
        // value.
        const ClubeIni::Values back = ClubeIni::read();
        QVERIFY(back.exists);
        QVERIFY(back.banco.isEmpty());
        QCOMPARE(back.associado, QStringLiteral("1001"));

        // Another working directory is another file.
        QVERIFY(QDir::setCurrent(second.path()));
        QVERIFY(!ClubeIni::read().exists);
        // Leaving the temporary folders before they are removed matters, as some systems refuse to
        // delete a current directory.
        QVERIFY(QDir::setCurrent(before));
    }
};

QTEST_GUILESS_MAIN(tst_SessionState)
#include "tst_SessionState.moc"
