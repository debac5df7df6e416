/*
 * Keeps the widget's fixed width equal to the symbol width of its current text and paints the bars
 * Code39 returns for that text, so measuring and painting must go on sharing geometry_.
 */
#include "BarCode39.h"

#include <QPainter>

BarCode39::BarCode39(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setFixedWidth(Code39::symbolWidth(text_, geometry_));
}

void BarCode39::setText(const QString& text) {
    text_ = text;
    setFixedWidth(Code39::symbolWidth(text_, geometry_));
    update();
}

QSize BarCode39::sizeHint() const {
    return {Code39::symbolWidth(text_, geometry_), 80};
}

void BarCode39::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // White goes down first because only bars are listed; spaces and margins are whatever stays
    // uncovered.
    p.fillRect(rect(), Qt::white);
    // Bars sit on whole pixels: a reader measures their widths.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const QRect& bar : Code39::bars(text_, height(), geometry_)) {
        p.fillRect(bar, Qt::black);
    }
}
