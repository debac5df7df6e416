/*
 * Turns the text of a flow file into steps. readFlowScript goes through the file line by line and
 * hands each line that holds a step to splitFlowLine; the first word becomes the verb, the rest
 * its arguments. The first line that cannot be split ends the reading, so a caller gets the whole
 * script or none of it.
 */
#include "FlowScript.h"

#include <QFile>
#include <QFileInfo>

// Words and marks grow together, one mark a word. The line `tap "Save \"A\"" x` gives the words
// tap, Save "A" and x with the marks "", "q" and "". quotedMarks may be null, and is left as it
// was when a quote stays open.
std::optional<QStringList> splitFlowLine(const QString& line, QStringList* quotedMarks) {
    QStringList words;
    QStringList marks;
    int i = 0;
    const int n = static_cast<int>(line.size());
    while (i < n) {
        while (i < n && line[i].isSpace()) {
            ++i;
        }
        if (i >= n) {
            break;
        }
        QString word;
        if (line[i] == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = line[i];
                // Before any other character a backslash is kept, so "C:\dir" needs no doubling.
                if (c == QLatin1Char('\\') && i + 1 < n &&
                    (line[i + 1] == QLatin1Char('"') || line[i + 1] == QLatin1Char('\\'))) {
                    word += line[i + 1];
                    i += 2;
                    continue;
                }
                if (c == QLatin1Char('"')) {
                    closed = true;
                    ++i;
                    break;
                }
                word += c;
                ++i;
            }
            if (!closed) {
                return std::nullopt;
            }
            marks << QStringLiteral("q");
        } else {
            // A quote inside a bare word is an ordinary character: a"b is one word.
            while (i < n && !line[i].isSpace()) {
                word += line[i];
                ++i;
            }
            marks << QString();
        }
        words << word;
    }
    if (quotedMarks != nullptr) {
        *quotedMarks = marks;
    }
    return words;
}

std::optional<FlowScript> readFlowScript(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the file");
        return std::nullopt;
    }
    FlowScript script;
    script.path = path;
    script.name = QFileInfo(path).completeBaseName();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    int number = 0;
    for (int i = 0; i < lines.size(); ++i) {
        QString text = lines[i];
        if (text.endsWith(QLatin1Char('\r'))) {
            text.chop(1);
        }
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) {
            continue;
        }
        FlowStep step;
        step.line = i + 1;
        std::optional<QStringList> words = splitFlowLine(trimmed, &step.quoted);
        if (!words) {
            *error = QStringLiteral("line %1: a quote is not closed").arg(i + 1);
            return std::nullopt;
        }
        step.number = ++number;
        // The trimmed line is not empty, so there is a first word to take. Its mark must go too,
        // or quoted[i] would describe args[i - 1].
        step.verb = words->takeFirst();
        step.quoted.removeFirst();
        step.args = *words;
        script.steps.push_back(step);
    }
    return script;
}
