/*
 * Draws the app's pictures with QPainter code and hands them out as square images or pixmaps.
 * pixmap() goes through image(), which looks in a cache that lives as long as the program and, on
 * a miss, scales a painter from the 100 x 100 canvas to the wanted side and lets draw() paint the
 * kind. draw() combines a few shared shapes with strokes of its own, with y growing downwards. Pen
 * and brush stay set on the painter, so a step either sets them or builds on what the step before
 * left. The cache has no lock, so calls must not run on several threads at once.
 */
#include "Pictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
const QColor orange(0xF2, 0x7A, 0x1A);
const QColor orangeDark(0xD9, 0x62, 0x0A);
const QColor cream(0xFF, 0xF1, 0xE4);
const QColor ink(0x3A, 0x3A, 0x3A);
const QColor ball(0xC8, 0xE0, 0x2E);

// Round caps matter beyond looks: the dot of the warning sign is a single point drawn with a pen 8
// wide, which the round cap turns into a disc.
QPen pen(const QColor& c, qreal w) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Every picture is drawn on a 100 x 100 canvas.
void tennisBall(QPainter& p, const QPointF& c, qreal r) {
    p.setPen(pen(orangeDark, 2.5));
    p.setBrush(ball);
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(Qt::white, 3));
    // The two seams are arcs of ellipses centred 0.9 r left and right of the ball. Qt counts
    // angles in sixteenths of a degree from three o'clock, so -60 * 16 with a span of 120 * 16 is
    // the side facing the centre. The arc's ends lie at about (-0.5 r, 0.78 r) and its mirror,
    // 0.93 r from the centre, so the seams stay inside the ball without a clip.
    p.drawArc(QRectF(c.x() - r * 1.7, c.y() - r * 0.9, r * 1.6, r * 1.8), -60 * 16, 120 * 16);
    p.drawArc(QRectF(c.x() + r * 0.1, c.y() - r * 0.9, r * 1.6, r * 1.8), 120 * 16, 120 * 16);
}

// The point given is the centre of the head; before the rotation the handle hangs straight down.
// Positive angles turn clockwise on screen, so a negative one swings the handle to the right: from
// (40, 36) at -30 degrees, the handle's end 44 units below lands near (62, 74). A solid head is
// orange with holes, the other white with strings.
void racket(QPainter& p, const QPointF& head, qreal angle, bool solid) {
    p.save();
    p.translate(head);
    p.rotate(angle);
    p.setPen(pen(ink, 3));
    p.setBrush(solid ? QBrush(orange) : QBrush(Qt::white));
    p.drawEllipse(QPointF(0, 0), 17, 21);
    if (!solid) {
        p.setPen(pen(QColor(0xBB, 0xBB, 0xBB), 1.2));
        for (int i = -12; i <= 12; i += 6) {
            p.drawLine(QPointF(i, -19), QPointF(i, 19));
            p.drawLine(QPointF(-15, i), QPointF(15, i));
        }
        // The strings were painted over the frame, so the outline is drawn a second time on top.
        // The brush must be off here, or the white fill would cover the strings.
        p.setPen(pen(ink, 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(0, 0), 17, 21);
    } else {
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        for (int x = -8; x <= 8; x += 8) {
            for (int y = -10; y <= 10; y += 10) {
                p.drawEllipse(QPointF(x, y), 2.2, 2.2);
            }
        }
    }
    p.setPen(pen(ink, 6));
    p.drawLine(QPointF(0, 22), QPointF(0, 44));
    // Undoes the translation and rotation together with the pen and brush. Without it, the ball
    // that draw() adds next would be placed in the racket's turned coordinates.
    p.restore();
}

// A round head over a dome of shoulders, s wide, reaching from 0.73 s above c to 0.55 s below it.
// With s = 56 at (42, 52) that is x 14 to 70 and y about 11 to 83. On return the painter has no
// pen and the figure's colour as brush.
void person(QPainter& p, const QPointF& c, qreal s, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(c.x(), c.y() - s * 0.45), s * 0.28, s * 0.28);
    QPainterPath body;
    body.moveTo(c.x() - s * 0.5, c.y() + s * 0.55);
    body.cubicTo(c.x() - s * 0.5, c.y() - s * 0.1, c.x() + s * 0.5, c.y() - s * 0.1,
                 c.x() + s * 0.5, c.y() + s * 0.55);
    body.closeSubpath();
    p.drawPath(body);
}

void volleyball(QPainter& p, const QPointF& c, qreal r, const QColor& fill) {
    // Three panels meeting near the centre, the classic ball: a white ball with orange seams
    // and one orange panel.
    QPainterPath outline;
    outline.addEllipse(c, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(outline);
    p.save();
    // The panel and the seams run past the edge of the ball on purpose, so that they meet its rim
    // whatever their curve. With r = 30 the panel's corner at (1.2 r, 0.6 r) is about 40 units
    // from the centre, and the clip cuts it off at 30.
    p.setClipPath(outline);
    QPainterPath panel;
    panel.moveTo(c);
    panel.cubicTo(c + QPointF(r * 0.2, -r * 0.6), c + QPointF(r * 0.9, -r * 0.9),
                  c + QPointF(r * 1.1, -r * 0.2));
    panel.lineTo(c + QPointF(r * 1.2, r * 0.6));
    panel.cubicTo(c + QPointF(r * 0.6, r * 0.2), c + QPointF(r * 0.2, r * 0.1), c);
    p.setBrush(orange);
    p.drawPath(panel);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(ink, 2.6));
    QPainterPath seams;
    // The first two seams follow the same curves as the panel's edges, the second one in the
    // opposite direction with its control points swapped. A change to the panel's curves has to be
    // made here too, or the seam leaves the edge of the orange area.
    seams.moveTo(c);
    seams.cubicTo(c + QPointF(r * 0.2, -r * 0.6), c + QPointF(r * 0.9, -r * 0.9),
                  c + QPointF(r * 1.1, -r * 0.2));
    seams.moveTo(c);
    seams.cubicTo(c + QPointF(r * 0.2, r * 0.1), c + QPointF(r * 0.6, r * 0.2),
                  c + QPointF(r * 1.2, r * 0.6));
    seams.moveTo(c);
    seams.cubicTo(c + QPointF(-r * 0.5, r * 0.1), c + QPointF(-r * 0.8, r * 0.6),
                  c + QPointF(-r * 0.6, r * 1.1));
    seams.moveTo(c + QPointF(-r * 0.2, -r * 1.0));
    seams.cubicTo(c + QPointF(-r * 0.6, -r * 0.5), c + QPointF(-r * 0.9, -r * 0.1),
                  c + QPointF(-r * 1.1, r * 0.2));
    p.drawPath(seams);
    p.restore();
    // The rim comes last, after the clip is gone. Under the clip the outer half of this 3-wide
    // line would be lost, and the panel and seams would cover part of the inner half.
    p.setPen(pen(ink, 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
}

// Paints one kind on an already scaled painter, back to front, since later shapes cover earlier
// ones. There is no default case: a Kind added to the enum needs its own case here, otherwise its
// picture stays fully transparent.
void draw(QPainter& p, Pictures::Kind kind) {
    using K = Pictures::Kind;
    switch (kind) {
    case K::Tenis:
        racket(p, QPointF(40, 36), -30, false);
        tennisBall(p, QPointF(70, 70), 13);
        break;
    case K::Beach: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xC1, 0x3B));
        p.drawEllipse(QPointF(74, 24), 12, 12);
        p.setPen(pen(QColor(0x2E, 0x9C, 0xCA), 4));
        QPainterPath wave;
        wave.moveTo(8, 84);
        // Each pass adds one crest and one trough, 7 units wide each. x takes 8, 22, 36, 50, 64
        // and 78, so the wave ends at 92, as far from the right edge as it starts from the left.
        for (int x = 8; x < 92; x += 14) {
            wave.quadTo(x + 3.5, 78, x + 7, 84);
            wave.quadTo(x + 10.5, 90, x + 14, 84);
        }
        p.drawPath(wave);
        racket(p, QPointF(38, 38), -25, true);
        tennisBall(p, QPointF(72, 56), 8);
        break;
    }
    case K::Volei:
        volleyball(p, QPointF(50, 48), 30, Qt::white);
        break;
    case K::FuteVolei: {
        p.setPen(pen(ink, 2));
        for (int x = 10; x <= 90; x += 10) {
            p.drawLine(QPointF(x, 66), QPointF(x, 90));
        }
        p.drawLine(QPointF(8, 66), QPointF(92, 66));
        p.drawLine(QPointF(8, 78), QPointF(92, 78));
        p.drawLine(QPointF(8, 90), QPointF(92, 90));
        p.setPen(pen(ink, 3));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(50, 36), 24, 24);
        QPolygonF pent;
        for (int i = 0; i < 5; ++i) {
            // Corners are 72 degrees apart, starting at -90, which points up because y grows
            // downwards. The first one is therefore (50, 26), 10 units above the ball's centre.
            const qreal a = (-90 + i * 72) * 3.14159265 / 180.0;
            pent << QPointF(50 + 10 * std::cos(a), 36 + 10 * std::sin(a));
        }
        p.setBrush(ink);
        p.drawPolygon(pent);
        for (const QPointF& corner : pent) {
            // Stretches the corner's distance from the centre from 10 to 23, so the seam stops
            // just inside the ball's outline at 24.
            const QPointF out = QPointF(50, 36) + (corner - QPointF(50, 36)) * 2.3;
            p.drawLine(corner, out);
        }
        break;
    }
    case K::Paddle:
        racket(p, QPointF(42, 34), -35, true);
        p.setPen(pen(orangeDark, 2.5));
        p.setBrush(QColor(0xFF, 0xE0, 0x5A));
        p.drawEllipse(QPointF(72, 70), 10, 10);
        break;
    case K::Card:
        p.setPen(pen(ink, 3));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(10, 22, 80, 56), 8, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(orange);
        // The band is inset by 1.5, half of the card's 3-wide border, so it fills the top of the
        // card without covering the border's inner half. The bands of the bookings and calendar
        // pictures are inset in the same way.
        p.drawRoundedRect(QRectF(11.5, 23.5, 77, 14), 6, 6);
        person(p, QPointF(30, 58), 22, QColor(0x99, 0x99, 0x99));
        // The bars have no outline because person() left the painter without a pen. They stand 4.4
        // apart and the first of every three is wide: the ninth starts at 83.2 and ends at 84.6,
        // inside the card's edge at 90.
        p.setBrush(ink);
        for (int i = 0; i < 9; ++i) {
            p.drawRect(QRectF(48 + i * 4.4, 46, (i % 3 == 0) ? 2.6 : 1.4, 22));
        }
        break;
    case K::Profile: {
        person(p, QPointF(42, 52), 56, ink);
        p.save();
        // The pencil is drawn upright around its own origin and then turned clockwise by 45
        // degrees. Its point at (0, 22) ends up near (56, 78), down and to the left, and the white
        // outline sets it off from the figure beneath.
        p.translate(72, 62);
        p.rotate(45);
        p.setPen(pen(Qt::white, 2));
        p.setBrush(orange);
        p.drawRect(QRectF(-5, -22, 10, 34));
        p.setBrush(QColor(0xFF, 0xD9, 0xB5));
        QPolygonF tip;
        tip << QPointF(-5, 12) << QPointF(5, 12) << QPointF(0, 22);
        p.drawPolygon(tip);
        p.restore();
        break;
    }
    case K::Kiosk: {
        p.setPen(pen(ink, 3));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(18, 42, 64, 44));
        // The awning is narrower at the top: stripes are 17 apart there and 19 apart at the
        // bottom. Four of them span x 16 to 84 above and 12 to 88 below, overhanging the stall's
        // walls at 18 and 82. The pen set for the walls also outlines the stripes.
        for (int i = 0; i < 4; ++i) {
            QPainterPath stripe;
            stripe.moveTo(12 + i * 19, 42);
            stripe.lineTo(16 + i * 17, 22);
            stripe.lineTo(33 + i * 17, 22);
            stripe.lineTo(31 + i * 19, 42);
            stripe.closeSubpath();
            p.setBrush(i % 2 == 0 ? orange : QBrush(Qt::white));
            p.drawPath(stripe);
        }
        p.setBrush(cream);
        p.drawRect(QRectF(28, 54, 44, 20));
        p.setBrush(QColor(0xFF, 0xC1, 0x3B));
        p.drawEllipse(QPointF(40, 64), 5, 5);
        p.drawEllipse(QPointF(58, 64), 5, 5);
        break;
    }
    case K::Bookings:
        p.setPen(pen(ink, 3));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(14, 20, 72, 66), 8, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(orange);
        p.drawRoundedRect(QRectF(15.5, 21.5, 69, 16), 6, 6);
        p.setPen(pen(ink, 5));
        p.drawLine(QPointF(32, 14), QPointF(32, 28));
        p.drawLine(QPointF(68, 14), QPointF(68, 28));
        p.setPen(pen(QColor(0x2E, 0xA0, 0x4A), 7));
        p.drawPolyline(QPolygonF{QPointF(34, 60), QPointF(46, 72), QPointF(68, 48)});
        break;
    case K::Members:
        // The grey figure goes first so that the darker, larger one stands in front of it.
        person(p, QPointF(66, 52), 40, QColor(0xB0, 0xB0, 0xB0));
        person(p, QPointF(40, 58), 52, ink);
        break;
    case K::Complaints: {
        QPolygonF tri;
        tri << QPointF(50, 12) << QPointF(90, 84) << QPointF(10, 84);
        p.setPen(pen(orangeDark, 5));
        p.setBrush(QColor(0xFF, 0xC1, 0x3B));
        p.drawPolygon(tri);
        p.setPen(pen(ink, 8));
        p.drawLine(QPointF(50, 38), QPointF(50, 60));
        p.drawPoint(QPointF(50, 73));
        break;
    }
    case K::Challenges: {
        racket(p, QPointF(36, 36), -35, false);
        racket(p, QPointF(64, 36), 35, false);
        p.setPen(pen(orangeDark, 3));
        p.setBrush(QColor(0xFF, 0xC1, 0x3B));
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // Ten points 36 degrees apart alternate between radius 12 and 5, which gives a
            // five-pointed star. Even points are the tips, the first of them straight up at (50,
            // 70).
            const qreal a = (-90 + i * 36) * 3.14159265 / 180.0;
            const qreal r = (i % 2 == 0) ? 12 : 5;
            star << QPointF(50 + r * std::cos(a), 82 + r * std::sin(a));
        }
        p.drawPolygon(star);
        break;
    }
    case K::Ranking:
        p.setPen(pen(ink, 3));
        p.setBrush(QColor(0xC0, 0xC0, 0xC0));
        // The three steps share one base line: 50 + 36, 30 + 56 and 60 + 26 all come to 86. A
        // change of a step's top needs the opposite change of its height.
        p.drawRect(QRectF(12, 50, 24, 36));
        p.setBrush(QColor(0xFF, 0xC1, 0x3B));
        p.drawRect(QRectF(38, 30, 24, 56));
        p.setBrush(QColor(0xD9, 0x8C, 0x4A));
        p.drawRect(QRectF(64, 60, 24, 26));
        p.setPen(pen(orangeDark, 3));
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 14, QFont::Bold));
        p.drawText(QRectF(38, 32, 24, 24), Qt::AlignCenter, QStringLiteral("1"));
        p.drawText(QRectF(12, 52, 24, 24), Qt::AlignCenter, QStringLiteral("2"));
        p.drawText(QRectF(64, 60, 24, 24), Qt::AlignCenter, QStringLiteral("3"));
        break;
    case K::Scoreboard: {
        p.setPen(pen(ink, 3));
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(10, 24, 80, 56), 8, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(orange);
        p.drawRoundedRect(QRectF(16, 32, 30, 40), 4, 4);
        p.drawRoundedRect(QRectF(54, 32, 30, 40), 4, 4);
        p.setPen(pen(Qt::white, 3));
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 20, QFont::Bold));
        p.drawText(QRectF(16, 32, 30, 40), Qt::AlignCenter, QStringLiteral("6"));
        p.drawText(QRectF(54, 32, 30, 40), Qt::AlignCenter, QStringLiteral("4"));
        p.setPen(pen(ink, 5));
        p.drawLine(QPointF(30, 24), QPointF(30, 12));
        p.drawLine(QPointF(70, 24), QPointF(70, 12));
        break;
    }
    case K::Calendar: {
        p.setPen(pen(ink, 3));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(12, 18, 76, 70), 8, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(orange);
        p.drawRoundedRect(QRectF(13.5, 19.5, 73, 16), 6, 6);
        p.setPen(pen(ink, 5));
        p.drawLine(QPointF(32, 12), QPointF(32, 26));
        p.drawLine(QPointF(68, 12), QPointF(68, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xC8, 0xC8, 0xC8));
        // Twelve day boxes, 16 apart across and 14 down, ending at x 78 and y 80. The ball is
        // drawn afterwards and covers those at the lower right.
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 4; ++col) {
                p.drawRect(QRectF(20 + col * 16, 44 + row * 14, 10, 8));
            }
        }
        tennisBall(p, QPointF(70, 72), 11);
        break;
    }
    case K::DefaultPhoto:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE4, 0xE4, 0xE4));
        // Unlike the other kinds this one paints the whole square, corners included, so it leaves
        // no transparent area. The shoulders reach y 62 + 39.6 = 101.6 and are cut at the canvas
        // edge.
        p.drawRect(QRectF(0, 0, 100, 100));
        p.setClipRect(QRectF(0, 0, 100, 100));
        person(p, QPointF(50, 62), 72, QColor(0xA8, 0xA8, 0xA8));
        break;
    case K::AppLogo:
        p.setPen(Qt::NoPen);
        p.setBrush(orange);
        p.drawEllipse(QPointF(50, 50), 46, 46);
        p.setPen(pen(Qt::white, 11));
        p.drawPolyline(QPolygonF{QPointF(28, 30), QPointF(50, 74), QPointF(72, 30)});
        tennisBall(p, QPointF(73, 27), 11);
        break;
    case K::MakerLogo:
        p.setPen(pen(QColor(0x9A, 0x9A, 0x9A), 5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(50, 50), 40, 40);
        p.drawPolyline(QPolygonF{QPointF(28, 66), QPointF(36, 34), QPointF(50, 56),
                                 QPointF(64, 34), QPointF(72, 66)});
        break;
    case K::Clubs: {
        QPainterPath shield;
        shield.moveTo(50, 10);
        shield.lineTo(86, 22);
        shield.cubicTo(86, 56, 72, 78, 50, 92);
        shield.cubicTo(28, 78, 14, 56, 14, 22);
        shield.closeSubpath();
        // White strokes without a fill: this picture, like Back, Close and Menu, can be seen only
        // on a coloured background.
        p.setPen(pen(Qt::white, 5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shield);
        p.setPen(pen(Qt::white, 4));
        p.drawEllipse(QPointF(50, 48), 14, 14);
        // The two arcs bulge towards each other and touch at the ball's centre, (50, 48).
        p.drawArc(QRectF(26, 34, 24, 28), -60 * 16, 120 * 16);
        p.drawArc(QRectF(50, 34, 24, 28), 120 * 16, 120 * 16);
        break;
    }
    case K::Back:
        p.setPen(pen(Qt::white, 10));
        p.drawPolyline(QPolygonF{QPointF(58, 18), QPointF(26, 50), QPointF(58, 82)});
        p.drawLine(QPointF(28, 50), QPointF(84, 50));
        break;
    case K::Close:
        p.setPen(pen(Qt::white, 10));
        p.drawLine(QPointF(24, 24), QPointF(76, 76));
        p.drawLine(QPointF(76, 24), QPointF(24, 76));
        break;
    case K::Menu:
        p.setPen(pen(Qt::white, 10));
        p.drawLine(QPointF(18, 26), QPointF(82, 26));
        p.drawLine(QPointF(18, 50), QPointF(82, 50));
        p.drawLine(QPointF(18, 74), QPointF(82, 74));
        break;
    case K::Eye: {
        p.setPen(pen(QColor(0x88, 0x88, 0x88), 6));
        p.setBrush(Qt::NoBrush);
        QPainterPath eye;
        eye.moveTo(10, 50);
        // A quadratic curve goes only halfway towards its control point: the lids pass through y
        // 30 and 70, not 10 and 90, which leaves room for the pupil of radius 10.
        eye.quadTo(50, 10, 90, 50);
        eye.quadTo(50, 90, 10, 50);
        p.drawPath(eye);
        p.setBrush(QColor(0x88, 0x88, 0x88));
        p.drawEllipse(QPointF(50, 50), 10, 10);
        break;
    }
    }
}
} // namespace

// Looks the picture up by kind and side, and paints it only the first time. Entries are not
// removed, so each new side keeps one more image in memory. The QImage returned shares its pixels
// with the cached one until somebody writes to it, when Qt gives the writer a copy.
QImage Pictures::image(Kind kind, int size) {
    static QHash<quint64, QImage> cache;
    // Kind in the upper 32 bits, side in the lower: Beach (1) at 48 pixels gives 4294967296 + 48.
    // Without the widening cast the shift would go beyond an int.
    const quint64 key = (static_cast<quint64>(kind) << 32) | static_cast<quint32>(size);
    if (auto it = cache.constFind(key); it != cache.constEnd()) {
        return *it;
    }
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and most kinds leave part of the canvas unpainted.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // With a side of 50 the factor is 0.5, so positions and pen widths both halve and a 3-wide
    // line becomes 1.5 pixels.
    p.scale(size / 100.0, size / 100.0);
    draw(p, kind);
    // Painting must be over before the image is copied into the cache, because an active painter
    // still holds on to it.
    p.end();
    cache.insert(key, picture);
    return picture;
}

// Only the image comes from the cache; the conversion to a pixmap happens on each call. QPixmap
// needs a running QGuiApplication.
QPixmap Pictures::pixmap(Kind kind, int size) {
    return QPixmap::fromImage(image(kind, size));
}
