/*
 * Prepares databases and a login for a test through one administrator connection, opened on first
 * use. Changes go through run(), which selects a database and stops at the first statement that
 * fails, leaving the reason in error_. setUp() makes the central schema first, then the login,
 * then the club, because the club's row goes into tavrion and its grants go to that login.
 * createClubDatabase() notes each name in createdDatabases_, and tearDown() works from that list.
 */
#include "TestDatabase.h"

#include "RandomPassword.h"
#include "SqlScript.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace {

// Numbers the connections: Qt replaces an existing connection when a name is used again, so two
// objects must not share one.
std::atomic<int> counter{0};

// Makes a string literal, relying on the server reading backslash as an escape: a\b'c becomes
// 'a\\b''c'. The parameter is a copy, so replace() leaves the caller's text alone.
QString quoted(QString text) {
    return u'\'' +
           text.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("''")) +
           u'\'';
}

QString identifier(QString name) {
    return u'`' + name.replace(u'`', QStringLiteral("``")) + u'`';
}

bool readFile(const QString& path, QString& text, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    text = QString::fromUtf8(file.readAll());
    return true;
}

// The server treats the same user name at two hosts as two accounts, so the login is created,
// granted and dropped once for each.
const QStringList appHosts{QStringLiteral("127.0.0.1"), QStringLiteral("localhost")};

} // namespace

// Only registers the connection; nothing is sent to the server until ensureAdmin() opens it.
TestDatabase::TestDatabase(AdminLogin admin, QString clubDatabase, QString appUser)
    : admin_(std::move(admin)), clubDatabase_(std::move(clubDatabase)),
      appUser_(std::move(appUser)), appPassword_(randomPassword()) {
    connectionName_ = QStringLiteral("TestDatabase-%1").arg(counter.fetch_add(1) + 1);
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName_);
}

// The member handle must be let go before removeDatabase(), or Qt warns that the connection is
// still in use. Databases and logins stay on the server unless tearDown() was called.
TestDatabase::~TestDatabase() {
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

QString TestDatabase::sourcePath(const QString& relative) {
    return QStringLiteral(VORELIA_SOURCE_DIR) + u'/' + relative;
}

bool TestDatabase::ensureAdmin() {
    if (db_.isOpen()) {
        return true;
    }
    db_.setHostName(admin_.host);
    db_.setPort(admin_.port);
    db_.setUserName(admin_.user);
    db_.setPassword(admin_.password);
    // The limits are in seconds, so a server that hangs ends in an error instead of blocking the
    // test without end.
    db_.setConnectOptions(QStringLiteral(
        "MYSQL_OPT_CONNECT_TIMEOUT=10;MYSQL_OPT_READ_TIMEOUT=60;MYSQL_OPT_WRITE_TIMEOUT=60"));
    if (!db_.open()) {
        error_ = QStringLiteral("admin connection to %1:%2 failed: %3")
                     .arg(admin_.host)
                     .arg(admin_.port)
                     .arg(db_.lastError().text());
        db_.close();
        return false;
    }
    return true;
}

// Selects the database on every call, since all calls share one connection and an earlier one may
// have left another selected. There is no transaction around the list: statements before the
// failing one keep their effect.
bool TestDatabase::run(const QStringList& statements, const QString& database) {
    if (!ensureAdmin()) {
        return false;
    }
    QSqlQuery q(db_);
    const QString target = database.isEmpty() ? clubDatabase_ : database;
    if (!q.exec(QStringLiteral("USE ") + identifier(target))) {
        error_ = QStringLiteral("USE %1: %2").arg(target, q.lastError().text());
        return false;
    }
    for (const QString& statement : statements) {
        if (!q.exec(statement)) {
            error_ = QStringLiteral("%1\n  in: %2").arg(q.lastError().text(), statement);
            // A dead admin connection is opened again by the next call.
            if (!db_.isOpen() || q.lastError().nativeErrorCode().toInt() >= 2000) {
                // The client library's own errors start at 2000, such as 2006, server has gone
                // away. A server error such as 1064, a syntax error, leaves the connection open.
                db_.close();
            }
            return false;
        }
    }
    return true;
}

bool TestDatabase::run(const QString& sql, const QString& database) {
    return run(SqlScript::split(sql), database);
}

QVariant TestDatabase::scalar(const QString& sql, const QString& database) {
    std::optional<QVariant> value;
    if (!firstValue(sql, value, database)) {
        return {};
    }
    return value.value_or(QVariant());
}

bool TestDatabase::firstValue(const QString& sql, std::optional<QVariant>& value,
                              const QString& database) {
    // Cleared before anything can fail, so the caller never sees a value from an earlier query.
    value.reset();
    if (!ensureAdmin()) {
        return false;
    }
    QSqlQuery q(db_);
    const QString target = database.isEmpty() ? clubDatabase_ : database;
    if (!q.exec(QStringLiteral("USE ") + identifier(target)) || !q.exec(sql)) {
        error_ = q.lastError().text();
        return false;
    }
    if (q.next()) {
        value = q.value(0);
    }
    return true;
}

bool TestDatabase::runScript(const QString& path, const QString& database) {
    QString text;
    if (!readFile(path, text, error_)) {
        return false;
    }
    return run(SqlScript::split(text), database);
}

// Runs from the mysql database because USE needs one that exists, and the club database may not
// exist yet.
bool TestDatabase::createClubDatabase(const QString& database) {
    if (!run(QStringList{QStringLiteral("DROP DATABASE IF EXISTS ") + identifier(database),
                         QStringLiteral("CREATE DATABASE ") + identifier(database) +
                             QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci")},
             QStringLiteral("mysql"))) {
        return false;
    }
    // Noted before the schema is loaded, so tearDown() also drops a database whose script failed
    // halfway.
    if (!createdDatabases_.contains(database)) {
        createdDatabases_.append(database);
    }
    return runScript(sourcePath(QStringLiteral("db/club.sql")), database);
}

// Deleting first leaves one row for the database however often it is registered.
bool TestDatabase::registerClub(const QString& database, const QString& clubName,
                                const QString& version) {
    return run(
        QStringList{QStringLiteral("DELETE FROM tb_clubes WHERE BC_BD=") + quoted(database),
                    QStringLiteral("INSERT INTO tb_clubes (BC_NOME,BC_BD,BM_LOGO,BC_VERSAO) "
                                   "VALUES (%1,%2,NULL,%3)")
                        .arg(quoted(clubName), quoted(database), quoted(version))},
        QStringLiteral("tavrion"));
}

bool TestDatabase::createAppUser() {
    // A fresh login: whatever an earlier run granted goes with it.
    QStringList statements;
    for (const QString& host : appHosts) {
        const QString account = quoted(appUser_) + u'@' + quoted(host);
        // A server with a certificate takes the app's login over TLS only, as a club's does.
        statements << QStringLiteral("DROP USER IF EXISTS ") + account
                   << QStringLiteral("CREATE USER ") + account +
                          QStringLiteral(" IDENTIFIED BY ") + quoted(appPassword_) +
                          (admin_.caFile.isEmpty() ? QString() : QStringLiteral(" REQUIRE SSL"));
    }
    return run(statements, QStringLiteral("mysql"));
}

bool TestDatabase::grantClub(const QString& database) {
    // Exactly what the club's administrator grants on a real server.
    QString script;
    if (!readFile(sourcePath(QStringLiteral("db/grants.sql")), script, error_)) {
        return false;
    }
    for (const QString& host : appHosts) {
        // The SET and the script share one run(), hence one connection, because user variables
        // last only as long as their session. The second host then gets the same script with a new
        // @app_host.
        const QStringList statements =
            QStringList{QStringLiteral("SET @app_user = %1, @app_host = %2, @club_db = %3")
                            .arg(quoted(appUser_), quoted(host), quoted(database))} +
            SqlScript::split(script);
        if (!run(statements, QStringLiteral("mysql"))) {
            return false;
        }
    }
    return true;
}

bool TestDatabase::setUp(Central central, const QString& clubName) {
    QStringList statements;
    // With Central::Shared an existing tavrion is kept, yet central.sql still runs on it, so that
    // script has to work on a schema already in place.
    if (central == Central::Fresh) {
        statements << QStringLiteral("DROP DATABASE IF EXISTS tavrion");
    }
    statements << QStringLiteral("CREATE DATABASE IF NOT EXISTS tavrion CHARACTER SET utf8mb4 "
                                 "COLLATE utf8mb4_unicode_ci");
    if (!run(statements, QStringLiteral("mysql")) ||
        !runScript(sourcePath(QStringLiteral("db/central.sql")), QStringLiteral("tavrion"))) {
        return false;
    }
    return createAppUser() && addClub(clubDatabase_, clubName);
}

bool TestDatabase::setUpLogin() {
    return createAppUser() && grantClub(clubDatabase_);
}

// The database must exist before its schema, row and grants; the chain stops at the first step
// that fails.
bool TestDatabase::addClub(const QString& database, const QString& clubName,
                           const QString& version) {
    return createClubDatabase(database) && registerClub(database, clubName, version) &&
           grantClub(database);
}

void TestDatabase::tearDown() {
    QStringList statements;
    for (const QString& database : std::as_const(createdDatabases_)) {
        // The table is named with its database because the whole list runs with mysql selected.
        statements << QStringLiteral("DROP DATABASE IF EXISTS ") + identifier(database)
                   << QStringLiteral("DELETE FROM tavrion.tb_clubes WHERE BC_BD=") +
                          quoted(database);
    }
    for (const QString& host : appHosts) {
        statements << QStringLiteral("DROP USER IF EXISTS ") + quoted(appUser_) + u'@' +
                          quoted(host);
    }
    // The list is kept when a statement fails, so a later call can try again; IF EXISTS lets it
    // pass over what is already gone.
    if (run(statements, QStringLiteral("mysql"))) {
        createdDatabases_.clear();
    }
}

// A bare name such as demo means db/fixtures/demo.sql; a name ending in .sql is used as the path
// itself.
bool TestDatabase::loadFixture(const QString& nameOrPath) {
    const QString path = nameOrPath.endsWith(QStringLiteral(".sql"))
                             ? nameOrPath
                             : sourcePath(QStringLiteral("db/fixtures/%1.sql").arg(nameOrPath));
    QString text;
    if (!readFile(path, text, error_)) {
        return false;
    }
    const QStringList extra = SqlScript::directives(text, QStringLiteral("club-database"));
    // These databases get the schema and the grants but no row in tb_clubes. They are dropped and
    // made anew before the fixture runs, so its statements can fill them.
    for (const QString& database : extra) {
        if (!createClubDatabase(database) || !grantClub(database)) {
            return false;
        }
    }
    return run(SqlScript::split(text), clubDatabase_);
}

// The password is the one drawn in the constructor, so these settings work only after setUp() or
// setUpLogin() has created the login with it. The CA file goes along because createAppUser()
// requires TLS when there is one.
ConnectionSettings TestDatabase::appSettings() const {
    ConnectionSettings s;
    s.host = admin_.host;
    s.port = admin_.port;
    s.user = appUser_;
    s.password = appPassword_;
    s.database = clubDatabase_;
    s.caFile = admin_.caFile;
    return s;
}
