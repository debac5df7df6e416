#pragma once

#include "ConnectionSettings.h"
#include "DbError.h"
#include "TlsTunnel.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

// Native error codes that mean the connection is dead (server gone, lost, unreachable, killed):
// the connection is dropped and the next call connects again.
[[nodiscard]] bool isServerGone(int nativeCode);

// The one server connection of the app (`ConexaoServidor`). Statements commit on their own unless
// a transaction was started. Opening a query while disconnected connects first, and so does the
// first call after the server closed an idle session (restart, idle limit): that is seen on the
// socket without asking the server. Connect and read timeouts make a hung server fail a call
// within seconds instead of blocking the GUI.
//
// Every statement goes to the server as one text with its values written in as SQL literals by
// the client library's own escaping for this session's character set (utf8mb4, checked at every
// connect): one round trip a statement, where a server-side prepared statement costs a reset and
// an execute (two) each time it runs.
//
// A transaction is never carried over to a new session: when the server dropped the session
// inside one, the calls fail until the transaction is ended (commit or roll back), and a commit
// or roll back that fails closes the session, so the server rolls back and frees its locks.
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

    // Used by Query: a live session, connecting first when there is none or the server has
    // closed the idle one (never inside a transaction: that fails instead).
    [[nodiscard]] bool ensureConnected();
    // The database handle itself (plain statements of tests and tools); loads the driver.
    QSqlDatabase& database();
    // Called by Query after a failed statement: drops a connection the server closed, so that the
    // next call connects again.
    void noteFailure(const DbError& error);

    // A bound value as an SQL literal of this session: NULL, a number, a quoted text escaped by
    // the client library for the session's character set, a hexadecimal literal for bytes, a
    // quoted date or time. Nothing (and `error`) for a value of another kind, a number that is
    // not finite, or no session.
    [[nodiscard]] std::optional<QString> literal(const QVariant& value, DbError& error);

private:
    [[nodiscard]] bool runSessionInit();
    // The session's client handle (MYSQL*), null when not connected.
    void* handle() const;
    // The server closed the session or sent something unasked (an idle-limit notice): seen on
    // the socket without a round trip.
    bool peerClosed() const;

    ConnectionSettings settings_;
    QString connectionName_;
    // Invalid until the driver is loaded (database()).
    QSqlDatabase db_;
    bool driverLoaded_ = false;
    // The TLS leg of the session, while one is open to a server reached over TLS.
    std::unique_ptr<TlsTunnel> tunnel_;
    bool inTransaction_ = false;
    // The server dropped the session inside the transaction: calls fail until it is ended.
    bool transactionLost_ = false;
    DbError error_;
};
