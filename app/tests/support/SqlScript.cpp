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
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"' || c == u'`') {
            const qsizetype start = i++;
            while (i < n) {
                if (text[i] == u'\\' && c != u'`') {
                    i += 2;
                    continue;
                }
                if (text[i] == c) {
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
        if (c == u';') {
            if (!onlyComments(current)) {
                out.append(current.trimmed());
            }
            current.clear();
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    if (!onlyComments(current)) {
        out.append(current.trimmed());
    }
    return out;
}

QStringList SqlScript::directives(const QString& text, const QString& name) {
    QStringList values;
    const QRegularExpression line(
        QStringLiteral("^--\\s+%1\\s+(\\S+)\\s*$").arg(QRegularExpression::escape(name)),
        QRegularExpression::MultilineOption);
    auto it = line.globalMatch(text);
    while (it.hasNext()) {
        values.append(it.next().captured(1));
    }
    return values;
}
