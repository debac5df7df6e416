#pragma once

class QString;
class QWidget;

// Types `text` into `target` a character at a time, as a key press and release each, the way a
// keyboard or an input method hands characters to a widget. Any Unicode text: accents, other
// scripts, characters beyond the Basic Multilingual Plane such as emoji (one event carrying both
// halves of the surrogate pair), combining marks.
void typeText(QWidget* target, const QString& text);
