#include "Query.h"

#include "Connection.h"
#include "StatementText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// A dead socket answers within milliseconds; anything slower was a silent server.
constexpr qint64 quickFailureMs = 1000;

DbError errorOf(const QSqlError& e) {
    return DbError{e.nativeErrorCode().toInt(), e.text()};
}

} // namespace

Query::Query(Connection& connection, QString name, QString statement)
    : connection_(connection), name_(std::move(name)), statement_(std::move(statement)) {
    parseStatement();
}

void Query::parseStatement() {
    // Our own rewrite of the named parameters to positional ones: every occurrence of a name is
    // bound with that name's value, whatever the driver does with repeated names.
    StatementText parsed = StatementText::parse(statement_);
    positional_ = std::move(parsed.positional);
    occurrences_ = std::move(parsed.occurrences);
}

void Query::setStatement(const QString& statement) {
    close();
    params_.clear();
    if (statement == statement_) {
        return;
    }
    statement_ = statement;
    parseStatement();
}

void Query::close() {
    columns_.clear();
    columnIndex_.clear();
    rows_.clear();
    current_ = 0;
    open_ = false;
}

void Query::setText(const QString& param, const QString& value) {
    // A null QString would reach the server as NULL; an empty text stays an empty text.
    params_.insert(param.toUpper(), QVariant(value.isNull() ? QStringLiteral("") : value));
}

void Query::setInteger(const QString& param, qint64 value) {
    params_.insert(param.toUpper(), QVariant(value));
}

void Query::setDate(const QString& param, const QDate& value) {
    params_.insert(param.toUpper(),
                   value.isValid() ? QVariant(value) : QVariant(QMetaType::fromType<QDate>()));
}

void Query::setBlob(const QString& param, const QByteArray& value) {
    params_.insert(param.toUpper(), QVariant(value));
}

void Query::setNull(const QString& param) {
    params_.insert(param.toUpper(), QVariant(QMetaType::fromType<QString>()));
}

void Query::setValue(const QString& param, const QVariant& value) {
    params_.insert(param.toUpper(), value);
}

bool Query::open() {
    return run(Result::Rows);
}

bool Query::execute() {
    return run(Result::None);
}

void Query::setCurrentRow(int row) {
    if (row < 0) {
        row = 0;
    }
    current_ = row > rowCount() ? rowCount() : row;
}

void Query::next() {
    if (current_ < rowCount()) {
        ++current_;
    }
}

bool Query::hasColumn(const QString& column) const {
    return columnIndex_.contains(column.toUpper());
}

QVariant Query::value(const QString& column) const {
    if (eof()) {
        return {};
    }
    const auto it = columnIndex_.constFind(column.toUpper());
    if (it == columnIndex_.constEnd()) {
        return {};
    }
    return rows_[current_][it.value()];
}

bool Query::isNull(const QString& column) const {
    return value(column).isNull();
}

QString Query::text(const QString& column) const {
    const QVariant v = value(column);
    if (v.isNull()) {
        return {};
    }
    // Dates read as text the way the screens show them.
    if (v.typeId() == QMetaType::QDate) {
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    }
    if (v.typeId() == QMetaType::QByteArray) {
        return QString::fromUtf8(v.toByteArray());
    }
    return v.toString();
}

int Query::integer(const QString& column) const {
    return value(column).toInt();
}

qint64 Query::int64(const QString& column) const {
    return value(column).toLongLong();
}

QDate Query::date(const QString& column) const {
    const QVariant v = value(column);
    if (v.typeId() == QMetaType::QDate) {
        return v.toDate();
    }
    if (v.typeId() == QMetaType::QDateTime) {
        return v.toDateTime().date();
    }
    const QString t = v.toString();
    const QDate iso = QDate::fromString(t.left(10), Qt::ISODate);
    return iso.isValid() ? iso : QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
}

QByteArray Query::blob(const QString& column) const {
    return value(column).toByteArray();
}

QStringList Query::parameterNames() const {
    return StatementText::parse(statement_).uniqueNames();
}

namespace {

// Reset: the statement kept from an earlier open could not be reset, so the run never reached the
// server (the driver resets a prepared statement before every execution).
enum class Stage { Prepare, Reset, Execute, Fetch };

struct Attempt {
    bool ok = false;
    Stage stage = Stage::Prepare;
    DbError error;
};

// The type and nullness of a bound value, as the prepared statement was bound with.
int signatureOf(const QVariant& value) {
    return value.typeId() * 2 + (value.isNull() ? 1 : 0);
}

// The driver's own words for a reset that failed, behind its "QMYSQL: " prefix.
bool resetFailed(const QSqlError& e) {
    static const QString text =
        QCoreApplication::translate("QMYSQLResult", "Unable to reset statement");
    return e.driverText().endsWith(text);
}

} // namespace

QVector<QVariant> Query::boundValues(QVector<int>& signature) const {
    QVector<QVariant> values;
    values.reserve(occurrences_.size());
    signature.clear();
    signature.reserve(occurrences_.size());
    for (const QString& param : occurrences_) {
        const auto it = params_.constFind(param);
        values.append(it == params_.constEnd() ? QVariant(QMetaType::fromType<QString>())
                                               : it.value());
        signature.append(signatureOf(values.constLast()));
    }
    return values;
}

bool Query::run(Result result) {
    close();
    error_ = {};
    rowsAffected_ = 0;
    lastInsertId_ = QVariant();
    const bool wasConnected = connection_.isConnected();
    if (!connection_.ensureConnected()) {
        error_ = connection_.lastError();
        return false;
    }
    QVector<int> signature;
    const QVector<QVariant> values = boundValues(signature);

    const auto attempt = [&]() -> Attempt {
        // Values of other types than at the prepare (a NULL where a number was) can fail on a
        // statement prepared for those, so only the very same binding reuses it.
        const Connection::Prepared prepared = connection_.prepared(positional_, signature);
        if (prepared.query == nullptr) {
            return {false, Stage::Prepare, prepared.error};
        }
        const bool reuse = prepared.reused;
        QSqlQuery& q = *prepared.query;
        for (int i = 0; i < values.size(); ++i) {
            q.bindValue(i, values[i]);
        }
        if (!q.exec()) {
            const Stage stage =
                reuse && resetFailed(q.lastError()) ? Stage::Reset : Stage::Execute;
            return {false, stage, errorOf(q.lastError())};
        }
        rowsAffected_ = q.numRowsAffected();
        lastInsertId_ = q.lastInsertId();
        if (!q.isSelect()) {
            return {true, Stage::Execute, {}};
        }
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i) {
            columns_.append(record.fieldName(i));
            columnIndex_.insert(record.fieldName(i).toUpper(), i);
        }
        while (q.next()) {
            QVector<QVariant> row;
            row.reserve(record.count());
            for (int i = 0; i < record.count(); ++i) {
                row.append(q.value(i));
            }
            rows_.append(std::move(row));
        }
        if (q.lastError().isValid()) {
            return {false, Stage::Fetch, errorOf(q.lastError())};
        }
        return {true, Stage::Fetch, {}};
    };

    QElapsedTimer clock;
    clock.start();
    Attempt outcome = attempt();
    // A connection that died while the app was idle (server restarted) fails at once: the
    // statement never reached a server, so it is sent once more on a fresh connection. A silent
    // server uses up the read timeout instead and is reported, not waited on twice.
    const bool neverReachedServer = outcome.stage == Stage::Prepare ||
                                    outcome.stage == Stage::Reset ||
                                    outcome.error.nativeCode == 2006;
    if (!outcome.ok && wasConnected && !connection_.inTransaction() &&
        isServerGone(outcome.error.nativeCode) && neverReachedServer &&
        clock.elapsed() < quickFailureMs) {
        connection_.disconnect();
        close();
        if (connection_.connect()) {
            outcome = attempt();
        } else {
            outcome.error = connection_.lastError();
        }
    }
    if (!outcome.ok) {
        error_ = outcome.error;
        // A statement that failed is never run again: the next open prepares afresh.
        connection_.forgetPrepared(positional_, signature);
        connection_.noteFailure(error_);
        close();
        return false;
    }
    open_ = result == Result::Rows;
    current_ = 0;
    return true;
}
