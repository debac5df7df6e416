/*
 * Paints a rounded card and turns a left press followed by a left release inside the tile into one
 * clicked signal. The press sets pressed_, which paintEvent reads to choose the orange look, and
 * the release clears it. Both child labels let mouse events through, so the tile itself receives
 * the taps made on them.
 */
#include "MenuTile.h"

#include "Theme.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

MenuTile::MenuTile(const QString& objectName, const QString& caption, const QPixmap& picture,
                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(120, 112);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 12, 8, 8);
    layout->setSpacing(6);
    picture_ = new QLabel(this);
    picture_->setObjectName(objectName + QStringLiteral("Imagem"));
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setPixmap(picture);
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(picture_, 1);
    caption_ = new QLabel(caption, this);
    caption_->setObjectName(objectName + QStringLiteral("Texto"));
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setFont(Theme::font(11, true));
    caption_->setStyleSheet(QStringLiteral("color:#3A3A3A;"));
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(caption_);
}

QString MenuTile::caption() const {
    return caption_->text();
}

void MenuTile::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        update();
    }
}

void MenuTile::mouseReleaseEvent(QMouseEvent* event) {
    // The flag is saved before it is cleared: a release outside the tile still resets the look but
    // emits nothing.
    const bool wasPressed = pressed_;
    pressed_ = false;
    update();
    if (wasPressed && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

void MenuTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset keeps the outline, which is centred on the card's edge, from being clipped.
    const QRectF card = QRectF(rect()).adjusted(4, 4, -4, -4);
    p.setPen(QPen(pressed_ ? Theme::Orange : Theme::Line, 1.2));
    p.setBrush(pressed_ ? Theme::OrangeLight : QColor(Qt::white));
    p.drawRoundedRect(card, 14, 14);
}
