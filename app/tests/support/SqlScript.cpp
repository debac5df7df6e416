/*
 * Cuts SQL text into statements in one pass from left to right. At each position split() tries a
 * DELIMITER line, a quoted run, a comment and the current delimiter, in that order, so a delimiter
 * inside quotes or a comment is copied as plain text. onlyComments() then decides whether a
 * finished piece is kept, while directives() searches the text on its own for values held in
 * comment lines.
 */
#include "SqlScript.h"

#include <QRegularExpression>

namespace {

bool onlyComments(const QString& statement) {
    QString rest;
    const QStringList lines = statement.split(u'\n');
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QStringLiteral("--")) || t.startsWith(u'#')) {
            continue;
        }
        rest += t;
    }
    return rest.trimmed().isEmpty();
}

} // namespace

QStringList SqlScript::split(const QString& text) {
    QStringList out;
    QString current;
    // What ends a statement: ";", or what a "DELIMITER" line sets, as the command-line client
    // reads it, so that a stored program's body can hold semicolons of its own.
    QString delimiter = QStringLiteral(";");
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        // Recognised only at the start of a line. The line sets the delimiter and is not copied,
        // because DELIMITER is a client command the server does not know.
        if ((i == 0 || text[i - 1] == u'\n') &&
            text.mid(i, 10).compare(QStringLiteral("DELIMITER "), Qt::CaseInsensitive) == 0) {
            const qsizetype end = text.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? n : end;
            delimiter = text.mid(i + 10, stop - i - 10).trimmed();
            if (delimiter.isEmpty()) {
                delimiter = QStringLiteral(";");
            }
            i = stop;
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            const qsizetype start = i++;
            while (i < n) {
                // A backslash takes the next character with it, so 'it\'s' stays one string;
                // inside backticks it is an ordinary character.
                if (text[i] == u'\\' && c != u'`') {
                    i += 2;
                    continue;
                }
                if (text[i] == c) {
                    // A doubled quote stands for one quote character and does not end the run:
                    // 'it''s' is read whole.
                    if (i + 1 < n && text[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            current += text.mid(start, i - start);
            continue;
        }
        if ((c == u'-' && text.mid(i, 3) == QStringLiteral("-- ")) || c == u'#') {
            const qsizetype end = text.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? n : end;
            current += text.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            current += text.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (text.mid(i, delimiter.size()) == delimiter) {
            if (!onlyComments(current)) {
                out.append(current.trimmed());
            }
            current.clear();
            i += delimiter.size();
            continue;
        }
        current += c;
        ++i;
    }
    // The last statement may end with the text instead of a delimiter.
    if (!onlyComments(current)) {
        out.append(current.trimmed());
    }
    return out;
}

QStringList SqlScript::directives(const QString& text, const QString& name) {
    QStringList values;
    // The value must be a single word that ends its line: "-- club-database x" gives x, while "--
    // club-database x y" gives nothing.
    const QRegularExpression line(
        QStringLiteral("^--\\s+%1\\s+(\\S+)\\s*$").arg(QRegularExpression::escape(name)),
        QRegularExpression::MultilineOption);
    auto it = line.globalMatch(text);
    while (it.hasNext()) {
        values.append(it.next().captured(1));
    }
    return values;
}
