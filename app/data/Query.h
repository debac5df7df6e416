#pragma once

#include "DbError.h"
#include "StatementText.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class Connection;

// A named query of the data module: a statement with named ":PARAMS", its parameter values and the
// rows of its last open, held in memory with a current row. One name used several times in the
// statement is one parameter.
//
// Values are bound on the client: the connection writes each one into the statement as an SQL
// literal through the client library's escaping for the session (Connection::literal), never
// as text of the caller's making, and the statement goes to the server in one round trip.
class Query {
public:
    Query(Connection& connection, QString name, QString statement);
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    const QString& name() const { return name_; }
    const QString& statement() const { return statement_; }
    // Replaces the statement text; parameters and rows are dropped.
    void setStatement(const QString& statement);

    // Forgets the rows of the last open (parameters stay until the statement changes).
    void close();
    bool isOpen() const { return open_; }

    void setText(const QString& param, const QString& value);
    void setInteger(const QString& param, qint64 value);
    void setDate(const QString& param, const QDate& value);
    void setBlob(const QString& param, const QByteArray& value);
    void setNull(const QString& param);
    void setValue(const QString& param, const QVariant& value);

    // Runs a statement that returns rows and stands on the first row.
    [[nodiscard]] bool open();
    // Runs a statement without result rows.
    [[nodiscard]] bool execute();
    const DbError& lastError() const { return error_; }
    qint64 rowsAffected() const { return rowsAffected_; }
    // The key the server generated for the row the last execute inserted (null when none).
    const QVariant& lastInsertId() const { return lastInsertId_; }

    bool hasRows() const { return !rows_.isEmpty(); }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    int currentRow() const { return current_; }
    void setCurrentRow(int row);
    void first() { setCurrentRow(0); }
    void next();
    bool eof() const { return current_ >= rowCount(); }
    bool hasColumn(const QString& column) const;

    // Fields of the current row by column name (case-insensitive). Reading past the rows or an
    // unknown column gives a null value. A date column reads as text DD/MM/YYYY, as the screens
    // show dates; a null column reads as an empty text.
    bool isNull(const QString& column) const;
    QString text(const QString& column) const;
    int integer(const QString& column) const;
    qint64 int64(const QString& column) const;
    QDate date(const QString& column) const;
    QByteArray blob(const QString& column) const;
    QVariant value(const QString& column) const;

    // The connection the statement runs on.
    Connection& connection() const { return connection_; }

    // Names of the ":PARAMS" of the statement, each once, in order of first occurrence.
    QStringList parameterNames() const;

private:
    // The statement only reads (a SELECT): sending it again cannot do anything twice.
    bool isRead() const;

    enum class Result { Rows, None };
    [[nodiscard]] bool run(Result result);
    // The value bound to each occurrence, in order (NULL for a parameter never set).
    QVector<QVariant> boundValues() const;

    Connection& connection_;
    QString name_;
    QString statement_;
    StatementText parsed_;
    QHash<QString, QVariant> params_;
    QStringList columns_;
    QHash<QString, int> columnIndex_; // upper-cased name -> index
    QVector<QVector<QVariant>> rows_;
    int current_ = 0;
    bool open_ = false;
    qint64 rowsAffected_ = 0;
    QVariant lastInsertId_;
    DbError error_;
};
