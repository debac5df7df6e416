/*
 * Shows a turning arc over its host while work is pending. start and stop switch both visibility
 * and the timer, so no ticks run while the overlay is stopped.
 */
#include "WaitOverlay.h"

#include "Theme.h"

#include <QPainter>
#include <QTimer>

WaitOverlay::WaitOverlay(QWidget* host) : QWidget(host) {
    setObjectName(QStringLiteral("Aguarde"));
    hide();
    timer_ = new QTimer(this);
    timer_->setInterval(40);
    connect(timer_, &QTimer::timeout, this, [this] {
        // 12 degrees every 40 ms make a full turn in about 1.2 seconds.
        angle_ = (angle_ + 12) % 360;
        update();
    });
}

void WaitOverlay::start() {
    angle_ = 0;
    show();
    // Siblings created after the overlay would otherwise be drawn above it.
    raise();
    timer_->start();
}

void WaitOverlay::stop() {
    timer_->stop();
    hide();
}

void WaitOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0, 0, 0, 70));
    const QPoint c = rect().center();
    const QRect disc(c.x() - 34, c.y() - 34, 68, 68);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(disc, 16, 16);
    const QRect ring = disc.adjusted(14, 14, -14, -14);
    p.setPen(QPen(Theme::OrangeLight, 5));
    p.drawEllipse(ring);
    p.setPen(QPen(Theme::Orange, 5, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counterclockwise; the minus sign turns the
    // 100-degree arc clockwise.
    p.drawArc(ring, -angle_ * 16, 100 * 16);
}
