#pragma once

#include "data/ConnectionSettings.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// A fresh club database of its own for the booking tests, on the server the test script started
// (VORELIA_DB_HOST/PORT, VORELIA_ADMIN_USER/PASSWORD): the club schema, row 1 of tb_parametros,
// and an admin connection for fixtures and checks.
class BookingTestDb {
public:
    // Fails loudly (ok() false, why() says what) when the server is not given or not reachable.
    explicit BookingTestDb(const QString& database);
    ~BookingTestDb();
    BookingTestDb(const BookingTestDb&) = delete;
    BookingTestDb& operator=(const BookingTestDb&) = delete;

    bool ok() const { return ok_; }
    const QString& why() const { return why_; }

    // Runs statements separated by ";" (outside quotes and comments); false (and why()) on the
    // first failure.
    [[nodiscard]] bool exec(const QString& statements);
    // First column of the first row (invalid when no row).
    QVariant scalar(const QString& statement);
    // Every row of a statement, each as a list of column values.
    QList<QVariantList> rows(const QString& statement);

    // Settings for an app connection to this database; `sessionInit` runs after every connect.
    ConnectionSettings settings(const QStringList& sessionInit = {}) const;

private:
    QString connectionName_;
    QString database_;
    ConnectionSettings admin_;
    bool ok_ = false;
    QString why_;
};
