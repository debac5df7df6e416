/*
 * Cuts an SQL statement at its named parameters and joins it again with literals or "?" in their
 * place. One left-to-right scan jumps over quoted text and comments, so a colon inside them stays
 * ordinary text. The pieces and occurrences it fills interleave by index, and rebuilding relies on
 * that.
 */
#include "StatementText.h"

namespace {

bool isNameStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Index just past a quoted text starting at i (the quote itself), honouring backslash escapes and
// doubled quotes.
qsizetype skipQuoted(const QString& s, qsizetype i) {
    const QChar quote = s[i];
    ++i;
    while (i < s.size()) {
        // Inside backticks a backslash is an ordinary character. Elsewhere it hides the next one,
        // and at the very end of the text this steps past size(), so callers must test with `<`.
        if (s[i] == u'\\' && quote != u'`') {
            i += 2;
            continue;
        }
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

qsizetype skipToLineEnd(const QString& s, qsizetype i) {
    while (i < s.size() && s[i] != u'\n') {
        ++i;
    }
    return i;
}

} // namespace

StatementText StatementText::parse(const QString& statement) {
    StatementText out;
    const QString& s = statement;
    qsizetype i = 0;
    qsizetype copied = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"' || c == u'`') {
            i = skipQuoted(s, i);
            continue;
        }
        // The space after the dashes is required, so `5--:N` still yields a parameter.
        if (c == u'#' || (c == u'-' && s.mid(i, 3) == QStringLiteral("-- "))) {
            i = skipToLineEnd(s, i);
            continue;
        }
        if (c == u'/' && i + 1 < s.size() && s[i + 1] == u'*') {
            const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? s.size() : end + 2;
            continue;
        }
        // A digit cannot start a name: `:=` and `:59` stay in the text.
        if (c == u':' && i + 1 < s.size() && isNameStart(s[i + 1])) {
            qsizetype end = i + 1;
            while (end < s.size() && isNameChar(s[end])) {
                ++end;
            }
            out.pieces.append(s.mid(copied, i - copied));
            out.occurrences.append(s.mid(i + 1, end - i - 1).toUpper());
            copied = end;
            i = end;
            continue;
        }
        ++i;
    }
    // Appended even when empty, keeping one more piece than occurrences: `A=:x OR B=:X` gives
    // "A=", " OR B=", "" and X, X.
    out.pieces.append(s.mid(copied));
    return out;
}

QStringList StatementText::uniqueNames() const {
    QStringList names;
    for (const QString& n : occurrences) {
        if (!names.contains(n)) {
            names.append(n);
        }
    }
    return names;
}

QString StatementText::withLiterals(const QStringList& literals) const {
    qsizetype size = 0;
    for (const QString& piece : pieces) {
        size += piece.size();
    }
    for (const QString& literal : literals) {
        size += literal.size();
    }
    QString text;
    text.reserve(size + occurrences.size());
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        text += pieces[i];
        if (i < occurrences.size()) {
            // A non-empty list is indexed unchecked, so it needs a literal for every occurrence,
            // repeats included.
            text += literals.isEmpty() ? QStringLiteral("?") : literals[i];
        }
    }
    return text;
}
