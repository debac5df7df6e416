#pragma once

#include <QString>
#include <memory>
#include <optional>

class TestDatabase;

// The flow runner's view of the shared test database set-up (TestDatabase over an admin
// connection): the clean state for each flow file, fixtures, and the flows' SQL steps, with the
// runner's error texts and expect-sql's value texts.
class FlowDatabase {
public:
    struct Server {
        QString host;
        int port = 0;
        QString adminUser;
        QString adminPassword;
        QString caFile; // the server's CA: the app connects over TLS and checks it
    };

    FlowDatabase();
    ~FlowDatabase();
    FlowDatabase(const FlowDatabase&) = delete;
    FlowDatabase& operator=(const FlowDatabase&) = delete;

    // Connects as the administrator; the app's user gets a fresh random password.
    [[nodiscard]] bool open(const Server& server, QString* error);
    // tavrion and clube_teste freshly created from db/central.sql and db/club.sql, the test club
    // registered, tb_parametros row 1, the app user granted; databases that an earlier file's
    // fixtures created are dropped.
    [[nodiscard]] bool reset(QString* error);
    // A fixture file; its "-- club-database NAME" lines create further club databases first.
    [[nodiscard]] bool loadFile(const QString& path, QString* error);
    // One statement on `database` (clube_teste when empty).
    [[nodiscard]] bool exec(const QString& database, const QString& statement, QString* error);
    // First column of the first row as text; "NULL" for null, "" for no row.
    [[nodiscard]] std::optional<QString> scalar(const QString& database, const QString& statement,
                                                QString* error);

    QString appUser() const;
    QString appPassword() const;
    const Server& server() const { return server_; }

private:
    Server server_;
    std::unique_ptr<TestDatabase> db_;
};
