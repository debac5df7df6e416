/*
 * Measures and cuts text by two counts at once: grapheme clusters for what a person sees and code
 * points for what a column holds. Both cutting functions move only from one grapheme boundary to
 * another, so neither splits a surrogate pair or a combined character. clipped keeps the beginning
 * of a text, while limitedEdit compares the text before and after an edit and shortens just the
 * inserted middle.
 */
#include "TextLimits.h"

#include <QTextBoundaryFinder>
#include <QVector>

namespace {
bool withinStored(int codePoints, FieldLimit limit) {
    // A stored limit of 0 or less switches the column check off.
    return limit.stored <= 0 || codePoints <= limit.stored;
}

// The grapheme boundary at or before `position` in `text`.
qsizetype boundaryAtOrBefore(const QString& text, qsizetype position) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    if (finder.isAtBoundary()) {
        return position;
    }
    // The finder gives -1 when no boundary precedes the position, which becomes the start of the
    // text.
    const qsizetype previous = finder.toPreviousBoundary();
    return previous < 0 ? 0 : previous;
}

// Offsets of the grapheme boundaries of `text`, 0 and text.size() included.
QVector<qsizetype> boundaries(const QString& text) {
    QVector<qsizetype> out{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The finder returns -1 past the end, which stops the loop; an empty text yields just {0}.
    for (qsizetype b = finder.toNextBoundary(); b > 0; b = finder.toNextBoundary()) {
        out.push_back(b);
    }
    return out;
}
} // namespace

int TextLimits::visibleLength(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0) {
        ++count;
    }
    return count;
}

int TextLimits::codePoints(const QString& text) {
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The high half of a valid pair is skipped and its low half counted, so "a" plus one emoji
        // is 3 UTF-16 units but 2 code points. An unpaired surrogate counts as one.
        if (!(text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())) {
            ++count;
        }
    }
    return count;
}

bool TextLimits::fits(const QString& text, FieldLimit limit) {
    return visibleLength(text) <= limit.visible && withinStored(codePoints(text), limit);
}

QString TextLimits::clipped(const QString& text, FieldLimit limit) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    int characters = 0;
    int points = 0;
    while (characters < limit.visible) {
        const qsizetype next = finder.toNextBoundary();
        if (next <= 0) {
            break;
        }
        const int more = codePoints(text.mid(end, next - end));
        // A character is taken whole or not at all: with room for 4 code points, three "é" of two
        // code points each are cut to two.
        if (!withinStored(points + more, limit)) {
            break;
        }
        points += more;
        ++characters;
        end = next;
    }
    return text.left(end);
}

QString TextLimits::limitedEdit(const QString& before, const QString& after, FieldLimit limit,
                                int* cursor) {
    const auto done = [cursor](const QString& text, qsizetype at) {
        if (cursor != nullptr) {
            *cursor = static_cast<int>(at);
        }
        return text;
    };
    // An edit that raises neither count passes even over the limit, so an overlong text can still
    // be shortened step by step.
    if (fits(after, limit) || (visibleLength(after) <= visibleLength(before) &&
                               codePoints(after) <= codePoints(before))) {
        return done(after, after.size());
    }
    // The changed middle of `after`: what lies between the part both texts begin with and the
    // part both end with, widened to whole characters.
    qsizetype head = 0;
    const qsizetype shorter = qMin(before.size(), after.size());
    while (head < shorter && before[head] == after[head]) {
        ++head;
    }
    qsizetype tail = 0;
    // The bound keeps head and tail from overlapping: for "aa" changed to "aaa", head is 2 and
    // tail stays 0, leaving one inserted "a".
    while (tail < shorter - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    // The comparison works on UTF-16 units and may stop inside a character, so both ends move
    // outwards to a boundary.
    head = boundaryAtOrBefore(after, head);
    qsizetype end = after.size() - tail;
    if (end < after.size()) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, after);
        finder.setPosition(end);
        if (!finder.isAtBoundary()) {
            end = finder.toNextBoundary();
        }
    }
    const QString prefix = after.left(head);
    const QString suffix = after.mid(end);
    const QString inserted = after.mid(head, end - head);
    // Keeping more of the insertion never makes the text fit better: the longest fitting
    // beginning is found by halving.
    const QVector<qsizetype> cuts = boundaries(inserted);
    qsizetype low = 0;
    qsizetype high = cuts.size() - 1;
    // With "abcd" changed to "abXYZcd" and 5 visible characters, the cuts are 0 to 3: mid 2 gives
    // 6 characters and fails, mid 1 gives 5 and fits, so the result is "abXcd" with the cursor at
    // 3.
    while (low < high) {
        // Rounding up makes mid greater than low; rounding down would loop forever once high is
        // low + 1.
        const qsizetype mid = (low + high + 1) / 2;
        if (fits(prefix + inserted.left(cuts[mid]) + suffix, limit)) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    const QString kept = inserted.left(cuts[low]);
    // The search does not test cut 0, so it is checked here before the edit is dropped.
    if (low == 0 && !fits(prefix + suffix, limit)) {
        // Nothing of the change fits: the text stays as it was.
        return done(before, before.size());
    }
    return done(prefix + kept + suffix, prefix.size() + kept.size());
}
