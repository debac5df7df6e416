#pragma once

#include <QString>
#include <QStringList>

// A statement with named ":PARAMS" taken apart: the text around the parameters, and the name of
// every occurrence in order. Quoted texts, quoted identifiers and comments are left alone, so
// "'20:59'" is no parameter.
struct StatementText {
    QStringList pieces;      // the text before each occurrence, then the text after the last
    QStringList occurrences; // upper-cased, one entry per occurrence

    static StatementText parse(const QString& statement);
    // Each name once, in order of first occurrence.
    QStringList uniqueNames() const;
    // The statement with each occurrence replaced by the SQL literal given for it (one literal
    // an occurrence, in order), or by "?" when `literals` is empty.
    QString withLiterals(const QStringList& literals) const;
};
