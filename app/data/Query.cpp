#include "Query.h"

#include "Connection.h"
#include "StatementText.h"

#include <QElapsedTimer>
#include <QRegularExpression>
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
    : connection_(connection), name_(std::move(name)), statement_(std::move(statement)),
      parsed_(StatementText::parse(statement_)) {}

void Query::setStatement(const QString& statement) {
    close();
    params_.clear();
    if (statement == statement_) {
        return;
    }
    statement_ = statement;
    parsed_ = StatementText::parse(statement_);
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

bool Query::isRead() const {
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return select.match(statement_).hasMatch();
}

QStringList Query::parameterNames() const {
    return parsed_.uniqueNames();
}

namespace {

// Bind: a value could not be written as a literal, so nothing was sent.
enum class Stage { Bind, Execute, Fetch };

struct Attempt {
    bool ok = false;
    Stage stage = Stage::Bind;
    DbError error;
};

} // namespace

QVector<QVariant> Query::boundValues() const {
    QVector<QVariant> values;
    values.reserve(parsed_.occurrences.size());
    for (const QString& param : parsed_.occurrences) {
        const auto it = params_.constFind(param);
        values.append(it == params_.constEnd() ? QVariant(QMetaType::fromType<QString>())
                                               : it.value());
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
    const QVector<QVariant> values = boundValues();

    const auto attempt = [&]() -> Attempt {
        // The literals belong to the session they are written for (its character set and
        // escaping mode), so they are written again for a new one.
        QStringList literals;
        literals.reserve(values.size());
        for (const QVariant& value : values) {
            DbError why;
            std::optional<QString> literal = connection_.literal(value, why);
            if (!literal) {
                return {false, Stage::Bind, why};
            }
            literals.append(std::move(*literal));
        }
        QSqlQuery q(connection_.database());
        q.setForwardOnly(true);
        if (!q.exec(parsed_.withLiterals(literals))) {
            return {false, Stage::Execute, errorOf(q.lastError())};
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
    // A connection that died unnoticed while the app was idle (the phone's network went and
    // came back) fails at once: with "server has gone away" when the statement could not be
    // sent, or with a lost connection when the network reset it as it went. Either way it is
    // sent once more on a fresh connection, but a lost answer (2013) only for a read: a write
    // may have been done before the answer was lost, so it is never sent again. A silent
    // server uses up the read timeout instead and is reported, not waited on twice.
    const bool unseenDeath =
        outcome.error.nativeCode == 2006 || (outcome.error.nativeCode == 2013 && isRead());
    if (!outcome.ok && wasConnected && !connection_.inTransaction() &&
        outcome.stage != Stage::Bind && unseenDeath && clock.elapsed() < quickFailureMs) {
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
        connection_.noteFailure(error_);
        close();
        return false;
    }
    open_ = result == Result::Rows;
    current_ = 0;
    return true;
}
