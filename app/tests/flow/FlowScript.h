#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// A flow file read into steps: one step a line, blank lines and `#` comment lines skipped,
// arguments split at blanks, double-quoted arguments with \" and \\ as escapes.
struct FlowStep {
    int number = 0; // 1-based among the steps
    int line = 0;   // 1-based line of the file
    QString verb;
    QStringList args;
    QStringList quoted; // per argument: "q" when written in quotes, "" otherwise
    bool isQuoted(int i) const { return i < quoted.size() && !quoted[i].isEmpty(); }
};

struct FlowScript {
    QString path;
    QString name; // file name without folder and extension
    QVector<FlowStep> steps;
};

// Reads a flow file; on a syntax error returns nullopt with the line in *error.
std::optional<FlowScript> readFlowScript(const QString& path, QString* error);
// Splits one line into arguments; nullopt when a quote is not closed.
std::optional<QStringList> splitFlowLine(const QString& line, QStringList* quotedMarks);
