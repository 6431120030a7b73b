/*
 * Paints the e-map's markers and controls, each on a small canvas of its own through painted.
 * paintMapPictures saves most of them below the kit folder's emap directory and two in the skin,
 * stopping at the first picture that cannot be written. The map icon is drawn twice, once for each
 * place, so a change to it shows in both. Shapes with a darker rim share outlinedFill, which sets
 * both pen and brush for what follows it.
 */
#include "MapPictures.h"
#include "SkinCanvas.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kPaper(0xf2, 0xe6, 0xc4);

// A folded paper map with a pin: maps and sub-maps.
QImage mapIcon()
{
    return painted(16, 16, [](QPainter& p) {
        // The folds at x = 5.5 and x = 10.5 run between corner points of this outline, so moving
        // those points means moving the two fold lines as well.
        const QPolygonF sheet(
            {{1, 3}, {5.5, 1.5}, {10.5, 3}, {15, 1.5}, {15, 13}, {10.5, 14.5}, {5.5, 13}, {1, 14.5}});
        outlinedFill(p, kPaper, 150);
        p.drawPolygon(sheet);
        p.setPen(pen(kPaper.darker(130), 0.8));
        p.drawLine(QPointF(5.5, 1.5), QPointF(5.5, 13));
        p.drawLine(QPointF(10.5, 3), QPointF(10.5, 14.5));
        p.setPen(pen(kGo, 1.4));
        p.drawPolyline(QPolygonF({{2.5, 11}, {6, 8}, {9, 10}, {13.5, 5.5}}));
        p.setPen(Qt::NoPen);
        p.setBrush(kDanger);
        p.drawEllipse(QPointF(11, 5.5), 2.2, 2.2);
    });
}

// A small camera body with its lens: a camera on a map.
QImage cameraIcon()
{
    return painted(16, 16, [](QPainter& p) {
        outlinedFill(p, kAccent, 150);
        p.drawRoundedRect(QRectF(1.5, 4.5, 10, 7), 1.5, 1.5);
        // The hood still uses the pen and brush that outlinedFill set for the body, so it has to
        // be drawn before they are changed for the lens.
        p.drawPolygon(QPolygonF({{11.5, 6.5}, {14.5, 4.5}, {14.5, 11.5}, {11.5, 9.5}}));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(6.5, 8), 2.2, 2.2);
        p.setBrush(kPlate);
        p.drawEllipse(QPointF(6.5, 8), 1.1, 1.1);
    });
}

// A red warning triangle: an alarm device.
QImage alarmIcon()
{
    return painted(16, 16, [](QPainter& p) {
        outlinedFill(p, kDanger, 140);
        p.drawPolygon(QPolygonF({{8, 1.5}, {15, 14.5}, {1, 14.5}}));
        p.setPen(pen(Qt::white, 1.8));
        p.drawLine(QPointF(8, 6), QPointF(8, 10));
        // With the round pen a single point becomes a dot 1.8 pixels across, as wide as the stroke
        // above it.
        p.drawPoint(QPointF(8, 12.5));
    });
}

// An arrow head pointing along the angle (0 up, 90 right, ...).
QImage arrow(qreal angle, int size, const QColor& colour)
{
    return painted(size, size, [&](QPainter& p) {
        // The origin moves to the middle first, so the turn is about the centre. At 90 degrees and
        // size 16 the tip (0, -2.5) turns to (2.5, 0), and the chevron points right.
        p.translate(size / 2.0, size / 2.0);
        p.rotate(angle);
        // The chevron is laid out for 16 pixels; s scales its points and its stroke together, so a
        // size of 32 gives the same shape doubled.
        const qreal s = size / 16.0;
        p.setPen(pen(colour, 2 * s));
        p.drawPolyline(QPolygonF({{-4 * s, 2 * s}, {0, -2.5 * s}, {4 * s, 2 * s}}));
    });
}

QImage zoomSign(bool plus)
{
    return painted(16, 16, [&](QPainter& p) {
        p.setPen(pen(kLight, 2));
        p.drawLine(QPointF(4, 8), QPointF(12, 8));
        if (plus)
            p.drawLine(QPointF(8, 4), QPointF(8, 12));
    });
}

QImage groove()
{
    return painted(10, 40, [](QPainter& p) {
        p.setPen(pen(kAccent.darker(160), 1));
        p.setBrush(kPlate);
        p.drawRoundedRect(QRectF(3, 0.5, 4, 39), 2, 2);
    });
}

QImage block()
{
    return painted(20, 9, [](QPainter& p) {
        outlinedFill(p, kAccent, 150);
        // The one-pixel rim runs along half-pixel edges, so it covers the picture's border
        // exactly, from 0 to 20 across and 0 to 9 down, and nothing is cut off.
        p.drawRoundedRect(QRectF(0.5, 0.5, 19, 8), 3, 3);
    });
}

// The overview's toggle: a corner arrow on a dark square.
QImage corner(bool towardsTopLeft)
{
    return painted(15, 15, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kPlate);
        p.drawRect(QRectF(0, 0, 15, 15));
        p.setPen(pen(kLight, 1.6));
        if (towardsTopLeft) {
            p.drawLine(QPointF(11, 11), QPointF(4, 4));
            p.drawPolyline(QPolygonF({{4, 9}, {4, 4}, {9, 4}}));
        } else {
            p.drawLine(QPointF(4, 4), QPointF(11, 11));
            p.drawPolyline(QPolygonF({{6, 11}, {11, 11}, {11, 6}}));
        }
    });
}

QImage removeControl()
{
    return painted(16, 16, [](QPainter& p) { crossedDisc(p, QRectF(1, 1, 14, 14), kDanger, 4.5, 1.8); });
}
} // namespace

bool paintMapPictures(const QString& skin, const QString& kit)
{
    const QString images = kit + QStringLiteral("/emap/");
    return save(mapIcon(), images + "map.png") && save(cameraIcon(), images + "map_camera.png") &&
           save(alarmIcon(), images + "map_Alarm.png") && save(arrow(0, 16, kLight), images + "up.png") &&
           save(arrow(90, 16, kLight), images + "right.png") &&
           save(arrow(180, 16, kLight), images + "down.png") &&
           save(arrow(270, 16, kLight), images + "left.png") && save(zoomSign(true), images + "larger.png") &&
           save(zoomSign(false), images + "smaller.png") && save(groove(), images + "groove.png") &&
           save(block(), images + "block.png") && save(corner(true), images + "topleft.png") &&
           save(corner(false), images + "bottomright.png") && save(mapIcon(), skin + "/icons/map.png") &&
           save(removeControl(), skin + "/buttons/tab_close.png");
}
