/*
 * Paints 16 by 16 pictures in code and writes them as PNG files into the icons folder of a given
 * skin. Small functions each return a finished QImage, and state such as connected or not comes in
 * as arguments, so one drawing can yield several files. paintTreePictures runs them in turn and
 * reports whether every save worked. The drawings share only constants and the lamp helper, so
 * their order does not matter.
 */
#include "TreePictures.h"
#include "SkinCanvas.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kSide = 16;

// A small round lamp in the lower right corner: green once connected, red while not.
void lamp(QPainter& p, const QColor& colour)
{
    p.setPen(pen(Qt::white, 1));
    p.setBrush(colour);
    // With radius 2.8 and half of the 1 wide pen, the lamp reaches 12.5 + 2.8 + 0.5 = 15.8, just
    // inside the canvas.
    p.drawEllipse(QPointF(12.5, 12.5), 2.8, 2.8);
}

// A recorder: a flat box with its front lights.
QImage recorder(bool connected)
{
    return painted(kSide, kSide, [&](QPainter& p) {
        outlinedFill(p, connected ? kAccent : kMuted, 140);
        p.drawRoundedRect(QRectF(1.5, 4.5, 13, 7), 1.5, 1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(kLight);
        // The lights start at x 3.5, 6 and 8.5 and end at y 9, just above the lamp, whose rim
        // begins near 9.2.
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(3.5 + i * 2.5, 7, 1.5, 2));
        lamp(p, connected ? kGo : kDanger);
    });
}

// A bullet camera on its mount.
QImage camera(const QColor& body, const QColor& lampColour)
{
    return painted(kSide, kSide, [&](QPainter& p) {
        outlinedFill(p, body, 140);
        p.drawRoundedRect(QRectF(1.5, 3.5, 10, 5.5), 1.5, 1.5);
        p.drawLine(QPointF(6, 9), QPointF(6, 13.5));
        p.drawLine(QPointF(3.5, 13.5), QPointF(8.5, 13.5));
        p.setBrush(kPlate);
        p.drawEllipse(QPointF(11.5, 6.2), 1.8, 1.8);
        // A default QColor is invalid and means no lamp, which is how IPC_RealPlayed is drawn.
        if (lampColour.isValid())
            lamp(p, lampColour);
    });
}

// A channel: a lens seen from the front.
QImage channel(bool connected, bool source)
{
    return painted(kSide, kSide, [&](QPainter& p) {
        outlinedFill(p, connected ? kAccent : kMuted, 140);
        p.drawEllipse(QPointF(8, 8), 6, 6);
        p.setBrush(kPlate);
        p.drawEllipse(QPointF(8, 8), 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(kLight);
        p.drawEllipse(QPointF(7, 7), 1, 1);
        if (!source) {
            p.setPen(pen(kDanger, 1.8));
            p.drawLine(QPointF(3, 13), QPointF(13, 3));
        }
    });
}

// A saved view: four windows.
QImage view()
{
    return painted(kSide, kSide, [](QPainter& p) {
        p.setPen(pen(kAccent.darker(140), 1));
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) {
                p.setBrush(x == 0 && y == 0 ? kAccent : kLight);
                p.drawRoundedRect(QRectF(1.5 + x * 7, 1.5 + y * 7, 6, 6), 1, 1);
            }
        }
    });
}

QImage cloud()
{
    return painted(kSide, kSide, [](QPainter& p) {
        QPainterPath shape;
        // The puffs are united into one path so that the outline runs round the whole cloud and
        // not through it where they overlap.
        for (const QRectF& puff : {QRectF(1, 6, 7, 7), QRectF(4, 2.5, 8, 8), QRectF(8.5, 6, 6.5, 6.5)}) {
            QPainterPath part;
            part.addEllipse(puff);
            shape = shape.united(part);
        }
        QPainterPath base;
        base.addRect(QRectF(4.5, 9, 7, 4));
        p.setPen(pen(kAccent.darker(140), 1));
        p.setBrush(kAccent.lighter(130));
        p.drawPath(shape.united(base));
    });
}

QImage pencil()
{
    return painted(kSide, kSide, [](QPainter& p) {
        // The pencil is drawn upright about the origin and turned 45 degrees clockwise, so its tip
        // at (0, 6.5) lands near (3.4, 12.6), at the lower left.
        p.translate(8, 8);
        p.rotate(45);
        p.setPen(pen(kPlate, 1));
        p.setBrush(kGold);
        p.drawRect(QRectF(-1.8, -6.5, 3.6, 9));
        p.setBrush(kLight);
        const QPointF tip[] = {{-1.8, 2.5}, {1.8, 2.5}, {0, 6.5}};
        p.drawPolygon(tip, 3);
        p.setBrush(kDanger);
        p.drawRect(QRectF(-1.8, -7.5, 3.6, 1.5));
    });
}

// An address change: two linked nodes.
QImage addressChange()
{
    return painted(kSide, kSide, [](QPainter& p) {
        p.setPen(pen(kPlate, 1.4));
        // Joins the centres of the two boxes and is drawn first, so that they cover its ends.
        p.drawLine(QPointF(4.5, 11.5), QPointF(11.5, 4.5));
        outlinedFill(p, kAccent, 140);
        p.drawRoundedRect(QRectF(1, 8, 7, 7), 1.5, 1.5);
        p.setBrush(kGo);
        p.drawRoundedRect(QRectF(8, 1, 7, 7), 1.5, 1.5);
    });
}
} // namespace

bool paintTreePictures(const QString& skin)
{
    const QString icons = skin + QStringLiteral("/icons/");
    // The && chain stops at the first failed save: later pictures are not painted, and those
    // already written stay.
    return save(recorder(true), icons + "DVR_Connected.png") &&
           save(recorder(false), icons + "DVR_Disconnected.png") &&
           save(camera(kAccent, kGo), icons + "IPC_Connected.png") &&
           save(camera(kMuted, kDanger), icons + "IPC_Disconnected.png") &&
           save(camera(kGo, QColor()), icons + "IPC_RealPlayed.png") &&
           save(channel(true, true), icons + "Channel_Connected.png") &&
           save(channel(false, true), icons + "Channel_Disconnected.png") &&
           save(channel(false, false), icons + "Channel_NoSource.png") && save(view(), icons + "View.png") &&
           save(cloud(), icons + "cloud.png") && save(pencil(), icons + "edit.png") &&
           save(addressChange(), icons + "modifyip.png");
}
