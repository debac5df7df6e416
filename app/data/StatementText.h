#pragma once

#include <QString>
#include <QStringList>

// A statement with named ":PARAMS" taken apart: the same text with each parameter replaced by a
// positional "?", and the name of every occurrence in order. Quoted texts, quoted identifiers and
// comments are left alone, so "'20:59'" is no parameter.
struct StatementText {
    QString positional;
    QStringList occurrences; // upper-cased, one entry per occurrence

    static StatementText parse(const QString& statement);
    // Each name once, in order of first occurrence.
    QStringList uniqueNames() const;
};
