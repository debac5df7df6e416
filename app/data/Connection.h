#pragma once

#include "ConnectionSettings.h"
#include "Query.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Native error codes that mean the connection is dead (server gone, lost, unreachable, killed):
// the connection is dropped and the next call connects again.
[[nodiscard]] bool isServerGone(int nativeCode);

// The one server connection of the app (`ConexaoServidor`). Statements commit on their own unless
// a transaction was started. Opening a query while disconnected connects first; after the server
// went away (2006/2013) the next call reconnects once. Connect and read timeouts make a hung
// server fail a call within seconds instead of blocking the GUI.
class Connection {
public:
    explicit Connection(ConnectionSettings settings);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const ConnectionSettings& settings() const { return settings_; }
    // Takes effect at once: a connection on another database is closed, and the next call
    // connects to this one.
    void setDatabaseName(const QString& database);
    // Replaces the statements run after every connect and runs them now when connected.
    [[nodiscard]] bool setSessionInit(const QStringList& statements);
    QString databaseName() const { return settings_.database; }

    [[nodiscard]] bool connect();
    void disconnect();
    bool isConnected() const;

    [[nodiscard]] bool startTransaction();
    [[nodiscard]] bool commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }

    const DbError& lastError() const { return error_; }

    // Used by Query: the live database handle, connecting first when needed.
    [[nodiscard]] bool ensureConnected();
    QSqlDatabase& database() { return db_; }
    // Called by Query after a failed statement: drops a connection the server closed, so that the
    // next call connects again.
    void noteFailure(const DbError& error);
    // Queries holding a statement prepared on this session: they drop it before the session
    // closes (disconnect, reconnect, another database).
    void notePrepared(Query* query) { prepared_.append(query); }
    void forgetPrepared(Query* query) { prepared_.removeOne(query); }

private:
    void releasePrepared();

    [[nodiscard]] bool runSessionInit();

    ConnectionSettings settings_;
    QString connectionName_;
    QSqlDatabase db_;
    bool inTransaction_ = false;
    DbError error_;
    QList<Query*> prepared_;
};
