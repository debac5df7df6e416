#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QPushButton;
class QWidget;

// Colours and fonts of the club app's look.
namespace Theme {
inline const QColor Orange(0xF2, 0x7A, 0x1A);
inline const QColor OrangeDark(0xD9, 0x62, 0x0A);
inline const QColor OrangeLight(0xFF, 0xF1, 0xE4);
inline const QColor Text(0x33, 0x33, 0x33);
inline const QColor TextSoft(0x77, 0x77, 0x77);
inline const QColor RowAlternate(0xF7, 0xF7, 0xF7);
inline const QColor Line(0xE6, 0xE6, 0xE6);
QFont font(int pointSize, bool bold = false);
// The orange, round-ended button that confirms a screen's form.
QPushButton* confirmButton(const QString& objectName, const QString& text, QWidget* parent);
} // namespace Theme
