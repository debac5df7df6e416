#pragma once

#include "AdminLogin.h"
#include "data/ConnectionSettings.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// Sets up the databases a test (or a flow) runs against, over an administrator connection: the
// central database `tavrion`, club databases from db/club.sql registered in tavrion.tb_clubes,
// the app's own login with a random password, fixtures and plain SQL.
//
// Tests run in parallel on one server, so each uses its own club database and its own app login
// and, by default, shares `tavrion` (created when missing; only the test's own club row is
// replaced). A program that owns its server (the flow runner) asks for a fresh `tavrion`.
class TestDatabase {
public:
    enum class Central { Shared, Fresh };

    explicit TestDatabase(AdminLogin admin, QString clubDatabase = QStringLiteral("clube_teste"),
                          QString appUser = QStringLiteral("clube-gerente"));
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // The clean state every test and flow starts from: tavrion with its schema, the club database
    // freshly created from db/club.sql (with row 1 of tb_parametros) and registered as
    // `clubName`, version "1.1.0", no logo; the app login granted both.
    [[nodiscard]] bool setUp(Central central = Central::Shared,
                             const QString& clubName = QStringLiteral("Clube Teste"));
    // One more club database with the same schema, registered in tavrion.tb_clubes, granted to
    // the app login.
    [[nodiscard]] bool addClub(const QString& database, const QString& clubName,
                               const QString& version = QStringLiteral("1.1.0"));
    // Only the app login, granted the existing club database (for a database kept between runs).
    [[nodiscard]] bool setUpLogin();
    // Drops the club databases this object created and its club rows and login.
    void tearDown();

    // db/fixtures/NAME.sql, or a path ending in ".sql", run on the club database. Comment lines
    // "-- club-database NAME" create further club databases first.
    [[nodiscard]] bool loadFixture(const QString& nameOrPath);
    [[nodiscard]] bool runScript(const QString& path, const QString& database);
    // Runs statements on a database (the club database when empty).
    [[nodiscard]] bool run(const QString& sql, const QString& database = {});
    [[nodiscard]] bool run(const QStringList& statements, const QString& database = {});
    // First column of the first row; a null QVariant for no row or on error (see lastError()).
    QVariant scalar(const QString& sql, const QString& database = {});
    // First column of the first row with "no row" told apart from NULL: `value` is nullopt for
    // no row and holds a null QVariant for NULL. False on error (see lastError()).
    [[nodiscard]] bool firstValue(const QString& sql, std::optional<QVariant>& value,
                                  const QString& database = {});

    // What the app needs to log in as itself into the club database.
    ConnectionSettings appSettings() const;
    const QString& clubDatabase() const { return clubDatabase_; }
    const QString& appUser() const { return appUser_; }
    const QString& lastError() const { return error_; }

    static QString sourcePath(const QString& relative);

private:
    [[nodiscard]] bool ensureAdmin();
    [[nodiscard]] bool createClubDatabase(const QString& database);
    [[nodiscard]] bool registerClub(const QString& database, const QString& clubName,
                                    const QString& version);
    [[nodiscard]] bool createAppUser();
    [[nodiscard]] bool grantClub(const QString& database);

    AdminLogin admin_;
    QString clubDatabase_;
    QString appUser_;
    QString appPassword_;
    QString connectionName_;
    QSqlDatabase db_;
    QStringList createdDatabases_;
    QString error_;
};
