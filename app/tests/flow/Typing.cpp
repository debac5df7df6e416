#include "Typing.h"

#include <QString>
#include <QTest>
#include <QWidget>

void typeText(QWidget* target, const QString& text) {
    for (qsizetype i = 0; i < text.size();) {
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QString character = text.mid(i, pair ? 2 : 1);
        i += character.size();
        const char32_t codePoint = character.toUcs4().value(0);
        if (codePoint < 0x80) {
            // Qt Test's own mapping gives ASCII its usual keys (Return, Backspace, letters).
            QTest::keyClick(target, static_cast<char>(codePoint));
            continue;
        }
        // Qt Test maps ASCII only and aborts on anything else. A keyboard reports a character
        // outside ASCII with its upper-case code point as the key (that is how Qt numbers the
        // Latin-1 keys, Qt::Key_Ccedilla and so on) and the character as the event's text.
        const auto key = static_cast<Qt::Key>(QChar::toUpper(codePoint));
        QTest::sendKeyEvent(QTest::Click, target, key, character, Qt::NoModifier);
    }
}
