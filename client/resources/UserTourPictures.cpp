#include "UserTourPictures.h"
#include "SkinCanvas.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>

namespace {
// Head and shoulders in the square r, clipped to the disc they stand on.
void drawPerson(QPainter& p, const QRectF& r, const QColor& c)
{
    const qreal s = r.width();
    QPainterPath disc;
    disc.addEllipse(r);
    p.save();
    p.setClipPath(disc);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(r.center().x(), r.top() + s * 0.38), s * 0.17, s * 0.17);
    p.drawEllipse(QRectF(r.left() + s * 0.2, r.top() + s * 0.62, s * 0.6, s * 0.6));
    p.restore();
}

// A person on a disc; the administrator's disc is blue and wears a gold star.
QImage userIcon(bool admin)
{
    return painted(80, 80, [&](QPainter& p) {
        const QRectF disc(4, 4, 72, 72);
        p.setPen(pen(admin ? kAccent.lighter(130) : kFrame.lighter(140), 2));
        p.setBrush(admin ? kAccent : kPlate);
        p.drawEllipse(disc);
        drawPerson(p, disc.adjusted(1, 1, -1, -1), admin ? QColor(Qt::white) : kLight);
        const QPointF badge(62, 62);
        p.setPen(pen(kPanel, 2));
        p.setBrush(admin ? kGold : kGo);
        p.drawEllipse(badge, 13, 13);
        if (admin) {
            QPolygonF star;
            for (int i = 0; i < 10; ++i) {
                const qreal radius = i % 2 ? 3.4 : 8.0;
                const qreal angle = -M_PI / 2 + i * M_PI / 5;
                star << badge + QPointF(std::cos(angle), std::sin(angle)) * radius;
            }
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawPolygon(star);
        } else {
            // A wrench: the operator works the system.
            p.setPen(pen(Qt::white, 3));
            p.drawLine(badge + QPointF(-5, 5), badge + QPointF(2, -2));
            p.setPen(pen(Qt::white, 2.2));
            p.drawArc(QRectF(badge.x() - 1, badge.y() - 9, 9, 9), 200 * 16, 250 * 16);
        }
    });
}

// The tag over the logged-in user's card: a ribbon with a tick.
QImage userTag()
{
    return painted(30, 25, [](QPainter& p) {
        outlinedFill(p, kGo, 140);
        p.drawPolygon(QPolygonF({{4, 1}, {26, 1}, {26, 23}, {15, 17.5}, {4, 23}}));
        p.setPen(pen(Qt::white, 2.4));
        p.drawPolyline(QPolygonF({{9.5, 9}, {13.5, 13}, {20.5, 5.5}}));
    });
}

// The empty slot that adds a card or a tile: a dashed frame round a plus.
QImage addSlot(bool over)
{
    return painted(150, 115, [&](QPainter& p) {
        QPen frame = pen(over ? kAccent : kFrame.lighter(140), 2);
        frame.setDashPattern({4, 3});
        p.setPen(frame);
        p.setBrush(over ? QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 28) : kPlate);
        p.drawRoundedRect(QRectF(2, 2, 146, 111), 8, 8);
        plusBadge(p, QPointF(75, 57.5), 22, over ? kAccent.lighter(115) : kAccent, 11.5, 4);
    });
}

// What an idle video window shows, stretched over it: a dark shade with a faint camera.
QImage idleWindow()
{
    return painted(320, 180, [](QPainter& p) {
        QRadialGradient shade(QPointF(160, 90), 200);
        shade.setColorAt(0, QColor(0x2a, 0x31, 0x3b));
        shade.setColorAt(1, QColor(0x17, 0x1b, 0x21));
        p.fillRect(p.window(), shade);
        p.setPen(pen(kFrame, 5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(122, 70, 56, 40), 6, 6);
        p.drawPolygon(QPolygonF({{178, 82}, {198, 72}, {198, 108}, {178, 98}}));
        p.setPen(Qt::NoPen);
        p.setBrush(kFrame);
        p.drawEllipse(QPointF(150, 90), 8, 8);
    });
}
} // namespace

bool paintUserAndTourPictures(const QString& skin)
{
    const QString buttons = skin + QStringLiteral("/buttons/");
    return save(userIcon(true), buttons + "user_admin.png") &&
           save(userIcon(false), buttons + "user_operator.png") && save(userTag(), buttons + "checked.png") &&
           save(addSlot(false), buttons + "add_slot.png") &&
           save(addSlot(true), buttons + "add_slot_over.png") &&
           save(idleWindow(), skin + "/icons/wnd_backgroud.png");
}
