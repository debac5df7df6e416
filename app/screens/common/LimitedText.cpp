#include "LimitedText.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <memory>

void LimitedText::apply(QLineEdit* edit, FieldLimit limit) {
    // The text before each change the member makes; texts set by the program move it too. It is
    // read back from the edit: a correction made while a change is being reported is followed
    // by the report of the uncorrected text.
    auto before = std::make_shared<QString>(edit->text());
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [edit, before](const QString&) { *before = edit->text(); });
    // A member's change is reported as edited before it is reported as changed, so `before`
    // still holds the text from before the change.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, before, limit](const QString& t) {
        int cursor = 0;
        const QString kept = TextLimits::limitedEdit(*before, t, limit, &cursor);
        if (kept != t) {
            edit->setText(kept);
            edit->setCursorPosition(cursor);
        }
    });
}

void LimitedText::apply(QPlainTextEdit* edit, FieldLimit limit) {
    auto before = std::make_shared<QString>(edit->toPlainText());
    auto busy = std::make_shared<bool>(false);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, before, busy, limit] {
        if (*busy) {
            return;
        }
        const QString now = edit->toPlainText();
        int cursor = 0;
        const QString kept = TextLimits::limitedEdit(*before, now, limit, &cursor);
        if (kept != now) {
            *busy = true;
            edit->setPlainText(kept);
            QTextCursor c = edit->textCursor();
            c.setPosition(cursor);
            edit->setTextCursor(c);
            *busy = false;
        }
        *before = kept;
    });
}
