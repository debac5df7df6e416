#pragma once

#include <QString>
#include <QStringList>

// The statements of a SQL file, split at the semicolons that end them (not inside quotes or
// comments), with comment-only pieces dropped; a line "DELIMITER //" makes "//" end them until
// the next such line, as in the command-line client. Enough for our schema, fixture and demo
// files.
class SqlScript {
public:
    static QStringList split(const QString& text);
    // Values of the comment lines "-- NAME VALUE" in the text, e.g. "-- club-database x".
    static QStringList directives(const QString& text, const QString& name);
};
