#pragma once

#include "ConnectionSettings.h"
#include "DbError.h"
#include "TlsTunnel.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

class QSqlQuery;

// Native error codes that mean the connection is dead (server gone, lost, unreachable, killed):
// the connection is dropped and the next call connects again.
[[nodiscard]] bool isServerGone(int nativeCode);

// The one server connection of the app (`ConexaoServidor`). Statements commit on their own unless
// a transaction was started. Opening a query while disconnected connects first; after the server
// went away (2006/2013) the next call reconnects once. Connect and read timeouts make a hung
// server fail a call within seconds instead of blocking the GUI.
//
// The session's prepared statements are kept here, by statement text and the type and nullness
// of every bound value, until the session closes (disconnect, reconnect, another database).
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
    // The database handle itself (plain statements of tests and tools).
    QSqlDatabase& database() { return db_; }
    // Called by Query after a failed statement: drops a connection the server closed, so that the
    // next call connects again.
    void noteFailure(const DbError& error);

    // A positional statement prepared on this session for values of the given types and
    // nullness (one number a value, as the caller computes them): the one kept from an earlier
    // call, or prepared now on a connected session.
    struct Prepared {
        QSqlQuery* query = nullptr; // null when the prepare failed
        bool reused = false;        // kept from an earlier call
        DbError error;              // why the prepare failed
    };
    [[nodiscard]] Prepared prepared(const QString& statement, const QVector<int>& signature);
    // Drops a kept statement (it failed: its next run prepares afresh).
    void forgetPrepared(const QString& statement, const QVector<int>& signature);

    // Statements kept at most; the one used longest ago goes first. The app has a few dozen.
    static constexpr std::size_t MaxPrepared = 128;

private:
    struct StatementKey {
        QString statement;
        QVector<int> signature;
        bool operator==(const StatementKey& other) const = default;
        friend size_t qHash(const StatementKey& key, size_t seed = 0) {
            return qHashMulti(seed, key.statement, key.signature);
        }
    };
    struct KeptStatement {
        std::shared_ptr<QSqlQuery> query;
        quint64 lastUse = 0;
    };

    void releasePrepared();
    void dropOldestPrepared();
    [[nodiscard]] bool runSessionInit();

    ConnectionSettings settings_;
    QString connectionName_;
    QSqlDatabase db_;
    // The TLS leg of the session, while one is open to a server reached over TLS.
    std::unique_ptr<TlsTunnel> tunnel_;
    bool inTransaction_ = false;
    DbError error_;
    QHash<StatementKey, KeptStatement> prepared_;
    quint64 uses_ = 0;
};
