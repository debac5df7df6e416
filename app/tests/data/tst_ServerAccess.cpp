// The test and demo servers give nobody more than their work needs: no password-less login over
// TCP, an administrator that cannot read or write the server's files, and SQL file access only in
// the server's own folder. Checked on the server test.sh started with db/private-server.sh (named
// by VORELIA_DB_*) and on one the test support starts itself (PrivateServer).
#include "AdminLogin.h"
#include "PrivateServer.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

struct Login {
    QString host;
    int port = 0;
    QString user;
    QString password;
};

// Opens a TCP connection, runs `statement` (when given) and reports what happened.
struct Outcome {
    bool connected = false;
    bool ran = false;
    QString value;
    QString error;
};

Outcome attempt(const Login& login, const QString& statement = {}) {
    static int counter = 0;
    const QString name = QStringLiteral("tst_ServerAccess-%1").arg(++counter);
    Outcome outcome;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setHostName(login.host);
        db.setPort(login.port);
        db.setUserName(login.user);
        db.setPassword(login.password);
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5"));
        outcome.connected = db.open();
        outcome.error = db.lastError().text();
        if (outcome.connected && !statement.isEmpty()) {
            QSqlQuery q(db);
            outcome.ran = q.exec(statement);
            outcome.error = q.lastError().text();
            if (outcome.ran && q.next()) {
                outcome.value = q.value(0).toString();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return outcome;
}

} // namespace

class tst_ServerAccess : public QObject {
    Q_OBJECT

private:
    PrivateServer own_;

private slots:
    void initTestCase() { QVERIFY2(own_.start(), qPrintable(own_.errorText())); }

    void nothingMoreThanTheWorkNeeds_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("adminUser");
        QTest::addColumn<QString>("adminPassword");
        const AdminLogin shared = AdminLogin::fromEnvironment();
        QTest::newRow("db/private-server.sh")
            << shared.host << shared.port << shared.user << shared.password;
        const AdminLogin own = own_.admin();
        QTest::newRow("PrivateServer") << own.host << own.port << own.user << own.password;
    }

    void nothingMoreThanTheWorkNeeds() {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, adminUser);
        QFETCH(QString, adminPassword);

        // root, with no password or a wrong one, is refused over TCP.
        for (const QString& password : {QString(), QStringLiteral("root")}) {
            const Outcome root = attempt({host, port, QStringLiteral("root"), password});
            QVERIFY2(!root.connected, "root logged in over TCP");
            QVERIFY2(root.error.contains(QStringLiteral("Access denied")), qPrintable(root.error));
        }

        const Login admin{host, port, adminUser, adminPassword};
        const Outcome folder = attempt(admin, QStringLiteral("SELECT @@secure_file_priv"));
        QVERIFY2(folder.ran, qPrintable(folder.error));
        QVERIFY2(folder.value.endsWith(QStringLiteral("/files/")), qPrintable(folder.value));

        // The administrator sets up databases and logins, but reads and writes no files.
        const Outcome read = attempt(admin, QStringLiteral("SELECT LOAD_FILE('/etc/passwd')"));
        QVERIFY2(read.ran, qPrintable(read.error));
        QVERIFY2(read.value.isEmpty(), "the administrator read a file");
        const Outcome write =
            attempt(admin, QStringLiteral("SELECT 1 INTO OUTFILE '%1x.txt'").arg(folder.value));
        QVERIFY2(!write.ran, "the administrator wrote a file");
        QVERIFY2(write.error.contains(QStringLiteral("Access denied")), qPrintable(write.error));
        const Outcome setUp = attempt(admin, QStringLiteral("SELECT COUNT(*) FROM mysql.user"));
        QVERIFY2(setUp.ran, qPrintable(setUp.error));
    }
};

QTEST_GUILESS_MAIN(tst_ServerAccess)
#include "tst_ServerAccess.moc"
