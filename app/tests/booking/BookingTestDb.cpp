/*
 * Builds a fresh club database and runs the tests' fixtures and checks on it over one admin
 * connection. The constructor takes the server and login from the environment, connects, recreates
 * the database and loads the schema; ok_ and why_ hold the result. Later statements need no
 * database name, as the USE in the set-up holds for the connection. The database outlives the
 * object and is dropped when the next one of that name is built.
 */
#include "BookingTestDb.h"

#include "SqlScript.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace {

QString schemaPath() {
    return QStringLiteral(VORELIA_SOURCE_DIR "/db/club.sql");
}

} // namespace

BookingTestDb::BookingTestDb(const QString& database)
    : connectionName_(QStringLiteral("booking-test-") + QUuid::createUuid().toString()),
      database_(database) {
    admin_.host = qEnvironmentVariable("VORELIA_DB_HOST");
    admin_.port = qEnvironmentVariableIntValue("VORELIA_DB_PORT");
    admin_.user = qEnvironmentVariable("VORELIA_ADMIN_USER");
    admin_.password = qEnvironmentVariable("VORELIA_ADMIN_PASSWORD");
    // These early returns leave ok_ false, and exec then refuses every statement.
    if (admin_.host.isEmpty() || admin_.port == 0 || admin_.user.isEmpty()) {
        why_ = QStringLiteral("VORELIA_DB_HOST/PORT and VORELIA_ADMIN_USER/PASSWORD are not set: "
                              "start the private server (db/private-server.sh) first");
        return;
    }
    // The name carries a new UUID, because addDatabase replaces an existing connection of the same
    // name.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName_);
    db.setHostName(admin_.host);
    db.setPort(admin_.port);
    db.setUserName(admin_.user);
    db.setPassword(admin_.password);
    if (!db.open()) {
        why_ = QStringLiteral("cannot connect to the test server: ") + db.lastError().text();
        return;
    }
    QFile schema(schemaPath());
    if (!schema.open(QIODevice::ReadOnly)) {
        why_ = QStringLiteral("cannot read the club schema ") + schemaPath();
        return;
    }
    const QString setup = QStringLiteral("DROP DATABASE IF EXISTS `%1`;\n"
                                         "CREATE DATABASE `%1` CHARACTER SET utf8mb4;\n"
                                         "USE `%1`;\n")
                              .arg(database_);
    // exec returns at once while ok_ is false, so it must be true for the set-up itself; the next
    // statement overwrites it with the real result.
    ok_ = true;
    ok_ = exec(setup) && exec(QString::fromUtf8(schema.readAll())) &&
          exec(QStringLiteral("INSERT IGNORE INTO tb_parametros (BN_CODEMP) VALUES (1);"));
}

BookingTestDb::~BookingTestDb() {
    {
        // The inner block ends this handle's life before removeDatabase, which needs the
        // connection to be out of use. The false keeps the lookup from opening a closed
        // connection.
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isOpen()) {
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

// Statements before a failing one stay applied, and ok_ is not changed here.
bool BookingTestDb::exec(const QString& statements) {
    if (!ok_) {
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(connectionName_);
    for (const QString& statement : SqlScript::split(statements)) {
        QSqlQuery q(db);
        if (!q.exec(statement)) {
            why_ = statement.left(200) + QStringLiteral(": ") + q.lastError().text();
            return false;
        }
    }
    return true;
}

QVariant BookingTestDb::scalar(const QString& statement) {
    const QList<QVariantList> all = rows(statement);
    if (all.isEmpty() || all.first().isEmpty()) {
        return {};
    }
    return all.first().first();
}

// A failed statement gives an empty list as well, with the reason in why_.
QList<QVariantList> BookingTestDb::rows(const QString& statement) {
    QList<QVariantList> result;
    QSqlQuery q(QSqlDatabase::database(connectionName_));
    if (!q.exec(statement)) {
        why_ = statement.left(200) + QStringLiteral(": ") + q.lastError().text();
        return result;
    }
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i) {
            row.append(q.value(i));
        }
        result.append(row);
    }
    return result;
}

// Names the database outright, since the admin connection's USE does not reach other connections.
ConnectionSettings BookingTestDb::settings(const QStringList& sessionInit) const {
    ConnectionSettings s = admin_;
    s.database = database_;
    s.sessionInit = sessionInit;
    return s;
}
