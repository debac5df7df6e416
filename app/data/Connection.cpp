#include "Connection.h"

#include "ClientLibrary.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <atomic>
#include <cmath>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

namespace {

std::atomic<int> connectionCounter{0};

// The only character set this connection escapes for: in it no byte of a multi-byte character
// can be taken for a quote or a backslash.
constexpr const char* sessionCharset = "utf8mb4";

// Strict mode whatever the server's default: a text too long for its column or a date that is
// no date is refused with an error instead of being cut or zeroed, for every table engine.
const QString strictMode =
    QStringLiteral("SESSION sql_mode=CONCAT_WS(',',NULLIF(@@SESSION.sql_mode,''),"
                   "'STRICT_ALL_TABLES')");

DbError errorOf(const QSqlError& e) {
    return DbError{e.nativeErrorCode().toInt(), e.text()};
}

DbError sessionLost() {
    return DbError{2006, QStringLiteral("the server closed the session inside the transaction")};
}

MYSQL* mysqlOf(const QSqlDatabase& db) {
    if (!db.isOpen() || db.driver() == nullptr) {
        return nullptr;
    }
    // The driver hands out its MYSQL* (named after the struct behind the typedef).
    const QVariant v = db.driver()->handle();
    if (!v.isValid() ||
        (qstrcmp(v.typeName(), "MYSQL*") != 0 && qstrcmp(v.typeName(), "st_mysql*") != 0)) {
        return nullptr;
    }
    return *static_cast<MYSQL* const*>(v.constData());
}

// A value of a kind whose null form means SQL NULL (a null text, bytes, date or time).
bool isNullValue(const QVariant& v) {
    if (v.isNull()) {
        return true;
    }
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString().isNull();
    case QMetaType::QByteArray:
        return v.toByteArray().isNull();
    case QMetaType::QDate:
        return v.toDate().isNull();
    case QMetaType::QTime:
        return v.toTime().isNull();
    case QMetaType::QDateTime:
        return v.toDateTime().isNull();
    default:
        return false;
    }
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
}

Connection::~Connection() {
    disconnect();
    if (driverLoaded_) {
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
    }
}

QSqlDatabase& Connection::database() {
    // The driver (a plugin the SQL module loads from disk) is loaded by the first connect, not
    // by the data module's construction: the program start shows its first frame without it.
    if (!driverLoaded_) {
        driverLoaded_ = true;
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName_);
    }
    return db_;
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

void* Connection::handle() const {
    return mysqlOf(db_);
}

bool Connection::runSessionInit() {
    MYSQL* mysql = mysqlOf(db_);
    if (mysql == nullptr) {
        error_ = DbError{0, QStringLiteral("no client handle for the session")};
        return false;
    }
    QString why;
    const ClientLibrary* client = ClientLibrary::get(&why);
    if (client == nullptr) {
        error_ = DbError{0, why};
        return false;
    }
    // The driver asks for utf8mb4 itself; a session that ended up in another character set is
    // moved to it by the client library, which then escapes for it too, or not used at all.
    if (qstrcmp(client->characterSetName(mysql), sessionCharset) != 0 &&
        client->setCharacterSet(mysql, sessionCharset) != 0) {
        error_ = DbError{static_cast<int>(client->errorNumber(mysql)),
                         QStringLiteral("the session cannot use utf8mb4: ") +
                             QString::fromUtf8(client->errorText(mysql))};
        return false;
    }
    if (qstrcmp(client->characterSetName(mysql), sessionCharset) != 0) {
        error_ = DbError{0, QStringLiteral("the session is not in utf8mb4")};
        return false;
    }
    // One round trip for the session's limits: a stuck schedule lock is reported after the
    // lock wait (native error 1205) instead of the server's default 50 s, and a session that
    // stops talking inside a transaction (a phone that lost its network) is closed by the
    // server after the idle limit, which rolls it back and frees the lock.
    QStringList all{QStringLiteral("SET SESSION innodb_lock_wait_timeout=%1,"
                                   "SESSION idle_transaction_timeout=%2,%3")
                        .arg(settings_.lockWaitSeconds)
                        .arg(settings_.idleTransactionSeconds)
                        .arg(strictMode)};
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
    transactionLost_ = false;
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
    QSqlDatabase& db = database();
    db.setHostName(host);
    db.setPort(port);
    db.setUserName(settings_.user);
    db.setPassword(settings_.password);
    db.setDatabaseName(settings_.database);
    // Without these a silent server blocks the GUI for minutes. The client library waits at most
    // the read timeout for one answer (measured: it does not retry reads).
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;"
                                        "MYSQL_OPT_WRITE_TIMEOUT=%3")
                             .arg(settings_.connectTimeoutSeconds)
                             .arg(settings_.readTimeoutSeconds)
                             .arg(settings_.writeTimeoutSeconds));
    if (!db.open()) {
        error_ = errorOf(db.lastError());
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

void Connection::disconnect() {
    if (inTransaction_) {
        transactionLost_ = true;
    }
    if (db_.isOpen()) {
        db_.close();
    }
    tunnel_.reset();
}

bool Connection::isConnected() const {
    return db_.isOpen();
}

bool Connection::peerClosed() const {
#ifdef Q_OS_UNIX
    MYSQL* mysql = mysqlOf(db_);
    const ClientLibrary* client = ClientLibrary::get();
    if (mysql == nullptr || client == nullptr) {
        return true;
    }
    const int fd = static_cast<int>(client->socket(mysql));
    if (fd < 0) {
        return true;
    }
    // Between statements the server sends nothing: anything to read is its last word.
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0 && p.revents != 0;
#else
    return false;
#endif
}

bool Connection::ensureConnected() {
    if (transactionLost_) {
        error_ = sessionLost();
        return false;
    }
    if (db_.isOpen() && peerClosed()) {
        disconnect();
        if (transactionLost_) {
            error_ = sessionLost();
            return false;
        }
    }
    return db_.isOpen() || connect();
}

bool Connection::startTransaction() {
    if (inTransaction_) {
        error_ = DbError{0, QStringLiteral("a transaction is already open")};
        return false;
    }
    if (!ensureConnected()) {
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
    const bool open = inTransaction_ && !transactionLost_ && db_.isOpen();
    inTransaction_ = false;
    transactionLost_ = false;
    if (!open) {
        // The server rolled the work back when the connection dropped.
        error_ = DbError{0, QStringLiteral("no open transaction to commit")};
        return false;
    }
    if (!db_.commit()) {
        // Whatever the answer was, the session is closed: the server rolls back what it still
        // holds and frees the lock.
        error_ = errorOf(db_.lastError());
        disconnect();
        return false;
    }
    error_ = {};
    return true;
}

void Connection::rollback() {
    const bool open = inTransaction_ && !transactionLost_ && db_.isOpen();
    inTransaction_ = false;
    transactionLost_ = false;
    if (open && !db_.rollback()) {
        error_ = errorOf(db_.lastError());
        disconnect();
    }
}

void Connection::noteFailure(const DbError& error) {
    error_ = error;
    if (isServerGone(error.nativeCode)) {
        disconnect();
    }
}

std::optional<QString> Connection::literal(const QVariant& value, DbError& error) {
    if (isNullValue(value)) {
        return QStringLiteral("NULL");
    }
    MYSQL* mysql = mysqlOf(db_);
    const ClientLibrary* client = ClientLibrary::get();
    if (mysql == nullptr || client == nullptr) {
        error = DbError{2006, QStringLiteral("no session to write a value for")};
        return std::nullopt;
    }
    const auto quoted = [&](const QString& text) -> std::optional<QString> {
        const QByteArray raw = text.toUtf8();
        QByteArray escaped(2 * raw.size() + 1, Qt::Uninitialized);
        const unsigned long length = client->escape(mysql, escaped.data(), raw.constData(),
                                                    static_cast<unsigned long>(raw.size()));
        if (length == static_cast<unsigned long>(-1)) {
            error = DbError{0, QStringLiteral("the client library could not escape a text")};
            return std::nullopt;
        }
        return QLatin1Char('\'') +
               QString::fromUtf8(escaped.constData(), static_cast<qsizetype>(length)) +
               QLatin1Char('\'');
    };
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Float:
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (!std::isfinite(d)) {
            error = DbError{0, QStringLiteral("a number that is not finite cannot be sent")};
            return std::nullopt;
        }
        // Written as a floating-point literal, so the server reads it as the same double.
        return QString::number(d, 'e', 17);
    }
    case QMetaType::QString:
        return quoted(value.toString());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return QStringLiteral("X'") + QString::fromLatin1(bytes.toHex()) + QLatin1Char('\'');
    }
    case QMetaType::QDate:
        return quoted(value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::QTime:
        return quoted(value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")));
    case QMetaType::QDateTime:
        return quoted(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    default:
        error = DbError{0, QStringLiteral("a value of type %1 cannot be sent")
                               .arg(QString::fromLatin1(value.typeName()))};
        return std::nullopt;
    }
}
