#pragma once

#include <QRect>
#include <QString>
#include <QVector>

// Code 39 barcodes, as the club's card readers scan them: the text framed by the start/stop
// character '*', characters outside the symbology's 43 dropped, no check character. Each
// character is nine elements (five bars, four spaces, three of them wide) followed by a narrow
// gap.
namespace Code39 {

// The nine elements of one character, bar first: 'n' narrow, 'w' wide ("nnnwwnwnn" for '0').
// Empty for a character outside the set.
QString pattern(QChar c);
// The text as drawn: '*' + the encodable characters of `text` + '*'.
QString framed(const QString& text);

struct Geometry {
    int narrow = 2; // points
    int wide = 4;   // twice the narrow element
    int margin = 5; // white at both ends and above and below the bars
};
// Width of the whole symbol of `text` (framed), margins included.
int symbolWidth(const QString& text, const Geometry& geometry = {});
// The bars of `text` (framed) in a symbol `height` points high, left to right.
QVector<QRect> bars(const QString& text, int height, const Geometry& geometry = {});

} // namespace Code39
