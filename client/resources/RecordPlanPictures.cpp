/*
 * Paints the record plan page's pictures and saves them in the skin's icons folder. Each function
 * draws one picture, and a flag or a colour argument makes its variants: switch on or off, button
 * plain or hovered, box ticked or not, one legend bar for each lane. The saves form one && chain,
 * so the first failure ends it and makes paintRecordPlanPictures return false.
 */
#include "RecordPlanPictures.h"
#include "SkinCanvas.h"

#include <QPainter>

namespace {
const QColor kOff(0x7a, 0x84, 0x90);

// A power switch: green and lit when the service runs, grey when not.
QImage statusSwitch(bool on)
{
    return painted(40, 40, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(on ? kGo : kPlate);
        p.drawEllipse(QRectF(2, 2, 36, 36));
        p.setPen(pen(on ? Qt::white : kOff, 3.5));
        // The arc starts at 120 degrees and runs 300 anticlockwise to 420, which is 60, leaving a
        // gap of 60 degrees at the top. The bar drawn next passes through that gap.
        p.drawArc(QRectF(11, 11, 18, 18), 120 * 16, 300 * 16);
        p.drawLine(QPointF(20, 8), QPointF(20, 19));
    });
}

// A camera on a plate with a record dot: one channel of the plan.
QImage channelTile()
{
    return painted(170, 120, [](QPainter& p) {
        p.setPen(pen(kFrame, 2));
        p.setBrush(kPlate);
        p.drawRoundedRect(QRectF(4, 4, 162, 112), 8, 8);
        p.setPen(pen(kLight, 4));
        // Without this the plate's brush would fill the camera too; the body and the hood are
        // meant as outlines that share the edge at x = 103.
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(45, 42, 58, 38), 6, 6);
        p.drawPolygon(QPolygonF({{103, 55}, {125, 44}, {125, 78}, {103, 67}}));
        p.setPen(Qt::NoPen);
        p.setBrush(kDanger);
        p.drawEllipse(QPointF(140, 24), 7, 7);
    });
}

// A clock face: the weekday's periods.
QImage periodButton(bool over)
{
    return painted(20, 20, [&](QPainter& p) {
        p.setPen(pen(over ? kAccent.lighter(130) : kLight, 1.6));
        // A new painter has no brush, so the face stays see-through and shows whatever the button
        // lies on.
        p.drawEllipse(QRectF(2, 2, 16, 16));
        p.drawPolyline(QPolygonF({{10, 5}, {10, 10}, {14, 12}}));
    });
}

QImage legend(const QColor& c)
{
    return painted(15, 15, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(1, 3, 13, 9), 2, 2);
    });
}

QImage tick(bool ticked)
{
    return painted(16, 16, [&](QPainter& p) {
        p.setPen(pen(kLight, 1.2));
        p.setBrush(ticked ? kAccent : kPlate);
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
        // The unticked box needs nothing more; the box has the same bounds in both states, so
        // toggling does not make it jump.
        if (ticked) {
            p.setPen(pen(Qt::white, 2));
            p.drawPolyline(QPolygonF({{4.5, 8}, {7, 10.5}, {11.5, 5}}));
        }
    });
}
} // namespace

bool paintRecordPlanPictures(const QString& skin)
{
    const QString icons = skin + QStringLiteral("/icons/");
    return save(statusSwitch(true), icons + "Status_On.png") &&
           save(statusSwitch(false), icons + "Status_Off.png") &&
           save(channelTile(), icons + "recordchannel.png") &&
           save(periodButton(false), icons + "periodset_normal.png") &&
           save(periodButton(true), icons + "periodset_over.png") &&
           // The lane colours of the skin description, so the legend matches the bars.
           save(legend(kAccent), icons + "normal.png") && save(legend(kGold), icons + "motion.png") &&
           save(legend(kDanger), icons + "alarm.png") && save(tick(true), icons + "check.png") &&
           save(tick(false), icons + "uncheck.png");
}
