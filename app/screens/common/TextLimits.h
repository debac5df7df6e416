#pragma once

#include <QString>

// Limits of the fields a member types into, counted in characters a person sees (grapheme
// clusters: "é" written as e + accent, a flag or a family emoji is one character). A stored
// limit keeps the text within its column too, which counts code points; the server runs in
// strict mode and refuses a text that does not fit instead of cutting it.
struct FieldLimit {
    int visible = 0; // characters a person sees
    int stored = 0;  // code points the column holds (0: no limit of its own)
};

namespace TextLimits {
// Characters a person sees in the text.
int visibleLength(const QString& text);
// Code points of the text (what a utf8mb4 column counts).
int codePoints(const QString& text);
bool fits(const QString& text, FieldLimit limit);
// The longest beginning of the text made of whole characters that fits the limit: a pasted text
// is cut between two characters, never inside one.
QString clipped(const QString& text, FieldLimit limit);

// What an edit holds after the member changed `before` into `after` (typing, pasting,
// deleting): the change as made when it fits; otherwise only as much of the inserted text as
// fits, whole characters only, with the rest of the text kept. A change that shortens a text
// longer than the limit (one stored before the limit) is let through. `cursor`, when given,
// receives the position just after the kept insertion.
QString limitedEdit(const QString& before, const QString& after, FieldLimit limit,
                    int* cursor = nullptr);
} // namespace TextLimits
