#include "FlowDatabase.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {
const QString central = QStringLiteral("tavrion");
const QString club = QStringLiteral("clube_teste");

QByteArray readSource(const QString& relative) {
    QFile f(QStringLiteral(VORELIA_SOURCE_DIR) + QLatin1Char('/') + relative);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

FlowDatabase::~FlowDatabase() {
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isValid()) {
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

bool FlowDatabase::open(const Server& server, QString* error) {
    server_ = server;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName_);
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setUserName(server.adminUser);
    db.setPassword(server.adminPassword);
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5"));
    if (!db.open()) {
        *error = QStringLiteral("cannot connect as admin to %1:%2: %3")
                     .arg(server.host)
                     .arg(server.port)
                     .arg(db.lastError().text());
        return false;
    }
    QSqlQuery(db).exec(QStringLiteral("SET NAMES utf8mb4"));
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    appPassword_.clear();
    for (int i = 0; i < 20; ++i) {
        appPassword_ += QLatin1Char(
            alphabet[QRandomGenerator::system()->bounded(static_cast<int>(sizeof alphabet - 1))]);
    }
    for (const QString& host : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
        const QString account = QStringLiteral("'%1'@'%2'").arg(appUser(), host);
        if (!exec(QString(), QStringLiteral("CREATE USER IF NOT EXISTS ") + account, error)) {
            return false;
        }
        QSqlQuery alter(db);
        if (!alter.exec(
                QStringLiteral("ALTER USER %1 IDENTIFIED BY '%2'").arg(account, appPassword_))) {
            *error = alter.lastError().text();
            return false;
        }
    }
    return true;
}

QStringList FlowDatabase::databases() {
    QStringList names;
    QSqlQuery q(QSqlDatabase::database(connectionName_));
    if (q.exec(QStringLiteral("SHOW DATABASES"))) {
        while (q.next()) {
            names << q.value(0).toString();
        }
    }
    return names;
}

bool FlowDatabase::reset(QString* error) {
    // Databases that the previous file's fixtures created go, as do the two of the clean state.
    // Nothing else on the server is touched (it may be shared with other tests).
    QStringList drop = ownDatabases_;
    drop << central << club;
    for (const QString& name : drop) {
        if (!exec(QString(), QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name), error)) {
            return false;
        }
    }
    ownDatabases_ = {central, club};
    for (const QString& name : {central, club}) {
        if (!exec(QString(),
                  QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(name), error)) {
            return false;
        }
    }
    if (!runClient(central, readSource(QStringLiteral("db/central.sql")), error) ||
        !runClient(club, readSource(QStringLiteral("db/club.sql")), error)) {
        return false;
    }
    const QString setup =
        QStringLiteral("INSERT INTO tavrion.tb_clubes (BC_NOME, BC_BD, BM_LOGO, BC_VERSAO) "
                       "VALUES ('Clube Teste', 'clube_teste', NULL, '1.1.0');");
    if (!exec(central, setup, error) ||
        !exec(club, QStringLiteral("INSERT IGNORE INTO tb_parametros (BN_CODEMP) VALUES (1)"),
              error)) {
        return false;
    }
    return grantAll(error);
}

bool FlowDatabase::grantAll(QString* error) {
    for (const QString& name : ownDatabases_) {
        for (const QString& host : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
            if (!exec(QString(),
                      QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, LOCK TABLES ON `%1`.* "
                                     "TO '%2'@'%3'")
                          .arg(name, appUser(), host),
                      error)) {
                return false;
            }
        }
    }
    return true;
}

bool FlowDatabase::loadFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    const QByteArray sql = file.readAll();
    // "-- club-database NAME": a further club database with the club schema, before the rows.
    static const QRegularExpression directive(
        QStringLiteral("^--\\s*club-database\\s+([A-Za-z0-9_]{1,15})\\s*$"),
        QRegularExpression::MultilineOption);
    for (auto it = directive.globalMatch(QString::fromUtf8(sql)); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!exec(QString(), QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name), error) ||
            !exec(QString(),
                  QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(name), error) ||
            !runClient(name, readSource(QStringLiteral("db/club.sql")), error) ||
            !exec(name, QStringLiteral("INSERT IGNORE INTO tb_parametros (BN_CODEMP) VALUES (1)"),
                  error)) {
            return false;
        }
        if (!ownDatabases_.contains(name)) {
            ownDatabases_ << name;
        }
    }
    const QStringList before = databases();
    if (!runClient(club, sql, error)) {
        *error = QStringLiteral("%1: %2").arg(path, *error);
        return false;
    }
    // A fixture may create further club databases: they are ours to drop, and the app's user
    // gets them too.
    for (const QString& name : databases()) {
        if (!before.contains(name) && !ownDatabases_.contains(name)) {
            ownDatabases_ << name;
        }
    }
    return grantAll(error);
}

bool FlowDatabase::runClient(const QString& database, const QByteArray& sql, QString* error) {
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), server_.adminPassword); // not on the command line
    client.setProcessEnvironment(env);
    client.start(QStringLiteral("mariadb"),
                 {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"),
                  QStringLiteral("-h"), server_.host, QStringLiteral("-P"),
                  QString::number(server_.port), QStringLiteral("-u"), server_.adminUser,
                  QStringLiteral("--default-character-set=utf8mb4"), database});
    if (!client.waitForStarted(5000)) {
        *error = QStringLiteral("the mariadb client does not start");
        return false;
    }
    client.write(sql);
    client.closeWriteChannel();
    if (!client.waitForFinished(60000) || client.exitCode() != 0) {
        *error = QString::fromUtf8(client.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

bool FlowDatabase::exec(const QString& database, const QString& statement, QString* error) {
    QSqlQuery q(QSqlDatabase::database(connectionName_));
    if (!database.isEmpty() && !q.exec(QStringLiteral("USE `%1`").arg(database))) {
        *error = q.lastError().text();
        return false;
    }
    if (!q.exec(statement)) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}

std::optional<QString> FlowDatabase::scalar(const QString& database, const QString& statement,
                                            QString* error) {
    QSqlQuery q(QSqlDatabase::database(connectionName_));
    if (!database.isEmpty() && !q.exec(QStringLiteral("USE `%1`").arg(database))) {
        *error = q.lastError().text();
        return std::nullopt;
    }
    if (!q.exec(statement)) {
        *error = q.lastError().text();
        return std::nullopt;
    }
    if (!q.next()) {
        return QString();
    }
    const QVariant value = q.value(0);
    if (value.isNull()) {
        return QStringLiteral("NULL");
    }
    return value.toString();
}
