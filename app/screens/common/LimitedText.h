#pragma once

#include "TextLimits.h"

class QLineEdit;
class QPlainTextEdit;

// Holds what the member types or pastes into an edit within the field's limit (TextLimits):
// whole characters only, never half an emoji. Texts set by the program (a value read from the
// database) are shown as they are.
namespace LimitedText {
void apply(QLineEdit* edit, FieldLimit limit);
void apply(QPlainTextEdit* edit, FieldLimit limit);
} // namespace LimitedText
