/*
 * Turns text into bar rectangles in two steps: framed() drops what the table cannot encode and
 * adds the two '*', then each character's pattern is walked from left to right. symbolWidth() and
 * bars() both start from framed(), so the width counts exactly the characters that are drawn.
 */
#include "Code39.h"

#include <array>

namespace {

struct Entry {
    char c;
    const char* wide; // 1 = wide element, bar first
};

// The standard character set with its element patterns.
constexpr std::array<Entry, 44> table{{
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"},
    {'4', "000110001"}, {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"},
    {'8', "100100100"}, {'9', "001100100"}, {'A', "100001001"}, {'B', "001001001"},
    {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"}, {'F', "001011000"},
    {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"},
    {'O', "100010010"}, {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"},
    {'S', "001000110"}, {'T', "000010110"}, {'U', "110000001"}, {'V', "011000001"},
    {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"}, {'Z', "011010000"},
    {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'$', "010101000"},
    {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"}, {'*', "010010100"},
}};

// The match is exact, so a lower-case letter is not found and framed() drops it.
const Entry* find(QChar c) {
    for (const Entry& e : table) {
        if (QLatin1Char(e.c) == c) {
            return &e;
        }
    }
    return nullptr;
}

// With the default geometry: 6 * 2 + 3 * 4 + 2 = 26. This relies on every pattern having exactly
// three wide elements.
int characterWidth(const Code39::Geometry& g) {
    return 6 * g.narrow + 3 * g.wide + g.narrow; // nine elements and the gap after them
}

} // namespace

QString Code39::pattern(QChar c) {
    const Entry* e = find(c);
    if (e == nullptr) {
        return {};
    }
    QString p;
    for (const char* w = e->wide; *w != '\0'; ++w) {
        p += *w == '1' ? QLatin1Char('w') : QLatin1Char('n');
    }
    return p;
}

QString Code39::framed(const QString& text) {
    QString out(QLatin1Char('*'));
    for (QChar c : text) {
        // '*' only frames the symbol; inside the text it cannot be told from a stop.
        if (c != QLatin1Char('*') && find(c) != nullptr) {
            out += c;
        }
    }
    out += QLatin1Char('*');
    return out;
}

// The gap after the final '*' is counted too. "AB" is framed to four characters, so by default it
// takes 2 * 5 + 4 * 26 = 114.
int Code39::symbolWidth(const QString& text, const Geometry& geometry) {
    return 2 * geometry.margin + static_cast<int>(framed(text).size()) * characterWidth(geometry);
}

QVector<QRect> Code39::bars(const QString& text, int height, const Geometry& geometry) {
    QVector<QRect> out;
    // At least 1, so a height smaller than the two margins still gives valid rectangles.
    const int barHeight = qMax(1, height - 2 * geometry.margin);
    int x = geometry.margin;
    for (QChar c : framed(text)) {
        const QString p = pattern(c);
        for (int i = 0; i < p.size(); ++i) {
            const int w = p[i] == QLatin1Char('w') ? geometry.wide : geometry.narrow;
            // Even elements are bars, odd ones spaces that only move x. By default the opening '*'
            // has bars at x = 5, 11, 15, 21 and 27, and the next character starts at 31.
            if (i % 2 == 0) {
                out.push_back(QRect(x, geometry.margin, w, barHeight));
            }
            x += w;
        }
        x += geometry.narrow;
    }
    return out;
}
