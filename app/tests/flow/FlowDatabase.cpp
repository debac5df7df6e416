/*
 * Gives the flow tests one server to work on, by passing each request to a TestDatabase and
 * turning its failures into an error text. open() must come first, because it creates the object
 * the other methods use unchecked. After that, reset() prepares fresh databases, and files and
 * statements can be run on them. The error pointer must be valid, and it is written only on
 * failure.
 */
#include "FlowDatabase.h"

#include <QStringList>
#include <QVariant>
#include <TestDatabase.h>

FlowDatabase::FlowDatabase() = default;
FlowDatabase::~FlowDatabase() = default;

bool FlowDatabase::open(const Server& server, QString* error) {
    server_ = server;
    db_ = std::make_unique<TestDatabase>(AdminLogin{server.host, server.port, server.adminUser,
                                                    server.adminPassword, server.caFile});
    std::optional<QVariant> answer;
    // Creating the object proves nothing yet, so a trivial query checks the server and login. It
    // names the mysql database, which exists before any test database does.
    if (!db_->firstValue(QStringLiteral("SELECT 1"), answer, QStringLiteral("mysql"))) {
        *error = db_->lastError();
        return false;
    }
    return true;
}

bool FlowDatabase::reset(QString* error) {
    // The previous file's databases (its fixtures' club databases too) and the app's login go;
    // nothing else on the server is touched (it may be shared with other tests).
    db_->tearDown();
    if (!db_->setUp(TestDatabase::Central::Fresh)) {
        *error = db_->lastError();
        return false;
    }
    return true;
}

bool FlowDatabase::loadFile(const QString& path, QString* error) {
    if (!db_->loadFixture(path)) {
        *error = QStringLiteral("%1: %2").arg(path, db_->lastError());
        return false;
    }
    return true;
}

bool FlowDatabase::exec(const QString& database, const QString& statement, QString* error) {
    if (!db_->run(QStringList{statement}, database)) {
        *error = db_->lastError();
        return false;
    }
    return true;
}

// No value means the statement failed. An empty text means it returned no row, and the text NULL
// stands for an SQL NULL.
std::optional<QString> FlowDatabase::scalar(const QString& database, const QString& statement,
                                            QString* error) {
    std::optional<QVariant> value;
    if (!db_->firstValue(statement, value, database)) {
        *error = db_->lastError();
        return std::nullopt;
    }
    if (!value) {
        return QString();
    }
    if (value->isNull()) {
        return QStringLiteral("NULL");
    }
    return value->toString();
}

QString FlowDatabase::appUser() const {
    return db_->appUser();
}

QString FlowDatabase::appPassword() const {
    return db_->appSettings().password;
}
