/*
 * Builds the app's fonts and its confirm button, so screens share one look. The button belongs to
 * the parent passed in.
 */
#include "Theme.h"

#include <QPushButton>

QFont Theme::font(int pointSize, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(pointSize);
    f.setBold(bold);
    return f;
}

QPushButton* Theme::confirmButton(const QString& objectName, const QString& text,
                                  QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    // The 22px corner radius below is half of this height, which gives the round ends; a taller
    // button would show straight sides.
    button->setMinimumHeight(44);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(font(12, true));
    button->setStyleSheet(QStringLiteral(
        "QPushButton{background:#F27A1A;color:white;border:1px solid #D9620A;border-radius:22px;}"
        "QPushButton:pressed{background:#D9620A;}"));
    return button;
}
