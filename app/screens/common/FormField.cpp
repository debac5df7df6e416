/*
 * Builds a caption and an edit as children of the same parent and ties the caption's visibility to
 * the edit's text. The tie is textChanged, which fires for typed and program-set texts alike, so a
 * form filled by code shows its captions too.
 */
#include "FormField.h"

#include "Theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

QLineEdit* FormField::add(QBoxLayout* layout, QWidget* parent, const QString& objectName,
                          const QString& prompt) {
    auto* caption = new QLabel(prompt, parent);
    caption->setObjectName(QStringLiteral("Lbl") + objectName);
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(Theme::font(9));
    caption->setStyleSheet(QStringLiteral("color:#F27A1A;"));
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(prompt);
    edit->setMinimumHeight(36);
    edit->setFont(Theme::font(12));
    edit->setStyleSheet(
        QStringLiteral("QLineEdit{border:none;border-bottom:1px solid #DDDDDD;padding:0 4px;"
                       "background:transparent;color:#333333;}"
                       "QLineEdit:focus{border-bottom:2px solid #F27A1A;}"));
    const auto showCaption = [caption, edit] {
        // Keeps its room when hidden, so the form does not jump while typing.
        caption->setVisible(!edit->text().isEmpty());
    };
    QSizePolicy keep = caption->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    caption->setSizePolicy(keep);
    // With the caption as context, the connection ends when the caption is destroyed, so the
    // lambda cannot reach a deleted label.
    QObject::connect(edit, &QLineEdit::textChanged, caption, showCaption);
    // No signal has fired yet; this call hides the caption of the new, empty edit.
    showCaption();
    layout->addWidget(caption);
    layout->addWidget(edit);
    return edit;
}
