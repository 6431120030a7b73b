/*
 * Paints the live view's button and panel pictures into PNG files of the skin folder. Each drawing
 * function picks its shapes by a count, a kind name or a flag and returns a QImage made by
 * painted; paintLiveViewPictures walks the names and hands the results to save. The name strings
 * serve twice, to choose the drawing and to form the file name, so both uses must change together.
 */
#include "LivePictures.h"
#include "SkinCanvas.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

// The order of the cells is fixed: row by row for a plain grid, and for 6 and 8 the large cell,
// the right column downwards, then the bottom row. A count of 0 gives an empty list.
QList<QRectF> splitCells(int count)
{
    QList<QRectF> cells;
    if (count == 6 || count == 8) {
        const int side = count == 6 ? 3 : 4;
        const qreal u = 1.0 / side;
        // For 6, side is 3: this cell covers 2/3 by 2/3, two cells of 1/3 stand to its right and
        // three lie below, 1 + 2 + 3 = 6. For 8, side is 4 and the sum is 1 + 3 + 4.
        cells << QRectF(0, 0, u * (side - 1), u * (side - 1));
        for (int i = 0; i < side - 1; ++i)
            cells << QRectF(u * (side - 1), u * i, u, u);
        for (int i = 0; i < side; ++i)
            cells << QRectF(u * i, u * (side - 1), u, u);
        return cells;
    }
    // Rounding up keeps the grid square, so a count that is no square gets more cells than it
    // names: 9 gives 3 by 3, and 5 gives nine cells too.
    const int side = int(std::ceil(std::sqrt(double(count))));
    const qreal u = 1.0 / side;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            cells << QRectF(x * u, y * u, u, u);
    return cells;
}

namespace {

QImage splitButton(int count)
{
    return painted(30, 26, [&](QPainter& p) {
        const QRectF area(5, 4, 20, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(kPlate);
        p.drawRoundedRect(area.adjusted(-1, -1, 1, 1), 2, 2);
        // In the 64 split a cell is only 20 / 8 = 2.5 pixels wide, so a whole pixel of gap would
        // take 40 percent of it; half a pixel leaves 2.
        const qreal gap = count >= 25 ? 0.5 : 1.0;
        for (const QRectF& c : splitCells(count)) {
            const QRectF r(area.x() + c.x() * area.width(), area.y() + c.y() * area.height(),
                           c.width() * area.width(), c.height() * area.height());
            p.setBrush(c.x() == 0 && c.y() == 0 ? kAccent : kLight);
            p.drawRect(r.adjusted(gap / 2, gap / 2, -gap / 2, -gap / 2));
        }
    });
}

// The last branch takes any kind not matched above it: "StartTour" gets the green play mark, and
// every other name there the red square.
QImage functionButton(const QString& kind)
{
    return painted(30, 30, [&](QPainter& p) {
        p.setPen(pen(kLight, 2));
        if (kind == "MaximazeWindow") {
            for (const auto& corner :
                 {QPolygonF({{6, 12}, {6, 6}, {12, 6}}), QPolygonF({{18, 6}, {24, 6}, {24, 12}}),
                  QPolygonF({{24, 18}, {24, 24}, {18, 24}}), QPolygonF({{12, 24}, {6, 24}, {6, 18}})})
                p.drawPolyline(corner);
        } else if (kind == "SaveView") {
            p.drawRoundedRect(QRectF(6, 6, 18, 18), 2, 2);
            p.setBrush(kLight);
            p.drawRect(QRectF(10, 6, 10, 6));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(10, 16, 10, 8));
        } else {
            // A circular arrow about a play or stop mark.
            p.drawArc(QRectF(5, 5, 20, 20), 30 * 16, 300 * 16);
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
            // The arc starts at 30 degrees, near (23.7, 10), and this head sits on that start.
            p.drawPolyline(QPolygonF({{22, 4}, {24, 9}, {19, 10}}));
            p.setPen(Qt::NoPen);
            if (kind == "StartTour") {
                p.setBrush(kGo);
                p.drawPolygon(QPolygonF({{12.5, 10.5}, {19.5, 15}, {12.5, 19.5}}));
            } else {
                p.setBrush(kDanger);
                p.drawRect(QRectF(11.5, 11.5, 7, 7));
            }
        }
    });
}

// Magnifier, iris and focus marks with a minus or a plus.
QImage lensIcon(const QString& kind, bool plus)
{
    // The returns inside leave only the lambda; painted still hands back the picture. A kind other
    // than "image" or "iris" is drawn as the focus frame.
    return painted(16, 16, [&](QPainter& p) {
        p.setPen(pen(kLight, 1.4));
        if (kind == "image") {
            p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
            p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
            p.drawLine(QPointF(4, 6), QPointF(8, 6));
            if (plus)
                p.drawLine(QPointF(6, 4), QPointF(6, 8));
            return;
        }
        if (kind == "iris") {
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            // Both circles keep the centre (8, 8), as 4 + 8 / 2 = 5.5 + 5 / 2 = 8; only the
            // opening's diameter changes, 8 for plus and 5 for minus.
            p.drawEllipse(QRectF(plus ? 4 : 5.5, plus ? 4 : 5.5, plus ? 8 : 5, plus ? 8 : 5));
            return;
        }
        p.drawRect(QRectF(2, 2, 12, 12));
        p.drawLine(QPointF(5, 8), QPointF(11, 8));
        if (plus)
            p.drawLine(QPointF(8, 5), QPointF(8, 11));
    });
}

// A kind that matches no branch yields a fully transparent picture and no error, so a new name
// needs its own branch.
QImage rowIcon(const QString& kind)
{
    return painted(16, 16, [&](QPainter& p) {
        p.setPen(pen(kLight, 1.6));
        if (kind == "preset_jump") {
            p.drawLine(QPointF(2, 8), QPointF(12, 8));
            p.drawPolyline(QPolygonF({{8.5, 4}, {12.5, 8}, {8.5, 12}}));
            p.drawLine(QPointF(14.5, 3), QPointF(14.5, 13));
        } else if (kind == "plus") {
            p.drawLine(QPointF(3, 8), QPointF(13, 8));
            p.drawLine(QPointF(8, 3), QPointF(8, 13));
        } else if (kind == "reduce") {
            p.drawLine(QPointF(3, 8), QPointF(13, 8));
        } else if (kind == "ptz_start") {
            p.setPen(Qt::NoPen);
            p.setBrush(kGo);
            p.drawPolygon(QPolygonF({{4, 2.5}, {13, 8}, {4, 13.5}}));
        } else if (kind == "ptz_stop") {
            p.setPen(Qt::NoPen);
            p.setBrush(kDanger);
            p.drawRoundedRect(QRectF(3, 3, 10, 10), 1.5, 1.5);
        } else if (kind == "config") {
            p.drawEllipse(QRectF(5, 5, 6, 6));
            for (int i = 0; i < 8; ++i) {
                const qreal a = i * M_PI / 4;
                p.drawLine(QPointF(8 + 4.5 * std::cos(a), 8 + 4.5 * std::sin(a)),
                           QPointF(8 + 6.5 * std::cos(a), 8 + 6.5 * std::sin(a)));
            }
        } else if (kind == "extend") {
            p.drawPolyline(QPolygonF({{4, 6}, {8, 10}, {12, 6}}));
        }
    });
}

// The whole direction pad: a ring of eight arrows about a centre disc; the hovered sector shows the
// lit picture.
QImage directionPad(bool lit)
{
    return painted(94, 91, [&](QPainter& p) {
        const QPointF c(46, 46);
        p.setPen(QPen(kFrame, 1));
        p.setBrush(lit ? kAccent : kPlate);
        p.drawEllipse(c, 45.5, 45.5);
        p.setBrush(kPanel);
        p.drawEllipse(c, 19.5, 19.5);
        p.setPen(Qt::NoPen);
        p.setBrush(kLight);
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * M_PI / 4;
            // Step 0 points up and the angle grows clockwise, as y runs downwards. For i = 2 dir
            // is (1, 0) and the tip lands at (86, 46). side is dir turned by a right angle and
            // spreads the base 4.5 pixels each way.
            const QPointF dir(std::sin(a), -std::cos(a));
            const QPointF side(-dir.y(), dir.x());
            const QPointF tip = c + dir * 40;
            const QPointF base = c + dir * 31;
            p.drawPolygon(QPolygonF({tip, base + side * 4.5, base - side * 4.5}));
        }
    });
}

} // namespace

bool paintLiveViewPictures(const QString& skin)
{
    // Once ok is false, && skips the remaining drawing and saving; files written before the
    // failure stay in place.
    bool ok = true;
    for (int count : {1, 4, 6, 8, 9, 16, 25, 36, 64})
        ok = ok && save(splitButton(count), skin + QStringLiteral("/buttons/split%1.png").arg(count));
    for (const char* name : {"MaximazeWindow", "SaveView", "StartTour", "StopTour"})
        ok = ok && save(functionButton(QLatin1String(name)), skin + "/buttons/" + name + ".png");
    for (const char* kind : {"image", "iris", "focus"}) {
        ok = ok && save(lensIcon(QLatin1String(kind), false), skin + "/icons/" + kind + "_narrow.png") &&
             save(lensIcon(QLatin1String(kind), true), skin + "/icons/" + kind + "_enlarg.png");
    }
    for (const char* name : {"preset_jump", "plus", "reduce", "ptz_start", "ptz_stop", "config"})
        ok = ok && save(rowIcon(QLatin1String(name)), skin + "/buttons/" + name + ".png");
    return ok && save(rowIcon("extend"), skin + "/icons/extend.png") &&
           save(panelArrow(Qt::Vertical, false), skin + "/icons/PanelRightArrow.png") &&
           save(panelArrow(Qt::Vertical, true), skin + "/icons/PanelLeftArrow.png") &&
           save(directionPad(false), skin + "/image/ptz_btn_normal.png") &&
           save(directionPad(true), skin + "/image/ptz_btn_over.png");
}
