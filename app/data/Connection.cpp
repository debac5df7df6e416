#include "Connection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace {

std::atomic<int> connectionCounter{0};

// The statement every session starts with: a stuck schedule lock is reported within seconds
// (native error 1205) instead of after the server's default 50 s. It stays below the read
// timeout, so the server answers before the client gives up on it.
const QString lockWaitStatement = QStringLiteral("SET SESSION innodb_lock_wait_timeout = 2");

// Strict mode whatever the server's default: a text too long for its column or a date that is
// no date is refused with an error instead of being cut or zeroed, for every table engine.
const QString strictStatement =
    QStringLiteral("SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), "
                   "'STRICT_ALL_TABLES')");

DbError errorOf(const QSqlError& e) {
    return DbError{e.nativeErrorCode().toInt(), e.text()};
}

} // namespace

bool isServerGone(int nativeCode) {
    switch (nativeCode) {
    case 2002: // can't connect through the socket
    case 2003: // can't connect to the host
    case 2006: // server has gone away
    case 2013: // lost connection during query (also a read timeout)
    case 2055: // lost connection at reading
    case 1053: // server shutdown in progress
    case 1927: // connection was killed
    case 4031: // disconnected by the server for inactivity
        return true;
    default:
        return false;
    }
}

Connection::Connection(ConnectionSettings settings) : settings_(std::move(settings)) {
    connectionName_ = QStringLiteral("ConexaoServidor-%1").arg(connectionCounter.fetch_add(1) + 1);
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName_);
}

Connection::~Connection() {
    disconnect();
    releasePrepared();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

void Connection::setDatabaseName(const QString& database) {
    if (database == settings_.database) {
        return;
    }
    settings_.database = database;
    // A live session stays on its old database: the next call connects to the new one.
    disconnect();
}

bool Connection::setSessionInit(const QStringList& statements) {
    settings_.sessionInit = statements;
    if (!db_.isOpen()) {
        return true;
    }
    return runSessionInit();
}

bool Connection::runSessionInit() {
    QStringList all{QStringLiteral("SET NAMES utf8mb4"), lockWaitStatement, strictStatement};
    all += settings_.sessionInit;
    for (const QString& statement : all) {
        QSqlQuery q(db_);
        if (!q.exec(statement)) {
            error_ = errorOf(q.lastError());
            return false;
        }
    }
    return true;
}

bool Connection::connect() {
    error_ = {};
    if (db_.isOpen()) {
        return true;
    }
    inTransaction_ = false;
    QString host = settings_.host;
    int port = settings_.port;
    tunnel_.reset();
    if (settings_.usesTls()) {
        // The driver reaches the server through the tunnel, which holds the TLS leg and checks
        // the server's certificate before the login passes.
        tunnel_ = std::make_unique<TlsTunnel>(TlsTunnel::Target{
            settings_.host, settings_.port, settings_.caFile, settings_.connectTimeoutSeconds});
        const quint16 local = tunnel_->start();
        if (local == 0) {
            error_ = DbError{2003, QStringLiteral("no TLS connection to %1: %2")
                                       .arg(settings_.host, tunnel_->failure())};
            tunnel_.reset();
            return false;
        }
        host = QStringLiteral("127.0.0.1");
        port = local;
    }
    db_.setHostName(host);
    db_.setPort(port);
    db_.setUserName(settings_.user);
    db_.setPassword(settings_.password);
    db_.setDatabaseName(settings_.database);
    // Without these a silent server blocks the GUI for minutes. The client library waits at most
    // the read timeout for one answer (measured: it does not retry reads).
    db_.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;"
                                         "MYSQL_OPT_WRITE_TIMEOUT=%3")
                              .arg(settings_.connectTimeoutSeconds)
                              .arg(settings_.readTimeoutSeconds)
                              .arg(settings_.writeTimeoutSeconds));
    if (!db_.open()) {
        error_ = errorOf(db_.lastError());
        if (tunnel_ && !tunnel_->failure().isEmpty()) {
            // What the driver calls a lost connection was the server's side refused.
            error_.text += QStringLiteral(" (") + tunnel_->failure() + u')';
        }
        db_.close();
        tunnel_.reset();
        return false;
    }
    if (!runSessionInit()) {
        const DbError failed = error_;
        db_.close();
        tunnel_.reset();
        error_ = failed;
        return false;
    }
    return true;
}

void Connection::releasePrepared() {
    prepared_.clear();
}

Connection::Prepared Connection::prepared(const QString& statement,
                                          const QVector<int>& signature) {
    StatementKey key{statement, signature};
    if (const auto it = prepared_.find(key); it != prepared_.end()) {
        it->lastUse = ++uses_;
        return {it->query.get(), true, {}};
    }
    auto fresh = std::make_shared<QSqlQuery>(db_);
    fresh->setForwardOnly(true);
    if (!fresh->prepare(statement)) {
        return {nullptr, false, errorOf(fresh->lastError())};
    }
    if (static_cast<std::size_t>(prepared_.size()) >= MaxPrepared) {
        dropOldestPrepared();
    }
    QSqlQuery* query = fresh.get();
    prepared_.insert(key, KeptStatement{std::move(fresh), ++uses_});
    return {query, false, {}};
}

void Connection::dropOldestPrepared() {
    StatementKey oldest;
    quint64 oldestUse = ~quint64(0);
    for (auto it = prepared_.cbegin(); it != prepared_.cend(); ++it) {
        if (it.value().lastUse < oldestUse) {
            oldestUse = it.value().lastUse;
            oldest = it.key();
        }
    }
    prepared_.remove(oldest);
}

void Connection::forgetPrepared(const QString& statement, const QVector<int>& signature) {
    prepared_.remove(StatementKey{statement, signature});
}

void Connection::disconnect() {
    inTransaction_ = false;
    if (db_.isOpen()) {
        db_.close();
    }
    // After the close: the server drops a session's statements itself, and a dead session is
    // not written to again.
    releasePrepared();
    tunnel_.reset();
}

bool Connection::isConnected() const {
    return db_.isOpen();
}

bool Connection::ensureConnected() {
    return db_.isOpen() || connect();
}

bool Connection::startTransaction() {
    if (!ensureConnected()) {
        return false;
    }
    if (inTransaction_) {
        error_ = DbError{0, QStringLiteral("a transaction is already open")};
        return false;
    }
    if (!db_.transaction()) {
        noteFailure(errorOf(db_.lastError()));
        return false;
    }
    inTransaction_ = true;
    error_ = {};
    return true;
}

bool Connection::commit() {
    if (!inTransaction_ || !db_.isOpen()) {
        // The server rolled the work back when the connection dropped.
        error_ = DbError{0, QStringLiteral("no open transaction to commit")};
        inTransaction_ = false;
        return false;
    }
    inTransaction_ = false;
    if (!db_.commit()) {
        noteFailure(errorOf(db_.lastError()));
        return false;
    }
    error_ = {};
    return true;
}

void Connection::rollback() {
    const bool wasOpen = inTransaction_;
    inTransaction_ = false;
    if (wasOpen && db_.isOpen() && !db_.rollback()) {
        noteFailure(errorOf(db_.lastError()));
    }
}

void Connection::noteFailure(const DbError& error) {
    error_ = error;
    if (isServerGone(error.nativeCode)) {
        disconnect();
    }
}
