#include "DecoderPictures.h"
#include "SkinCanvas.h"

#include <QPainter>

namespace {
// A floppy disk; with a plus at its corner when saving under a new name.
QImage disk(bool asNew)
{
    return painted(42, 42, [&](QPainter& p) {
        p.setPen(pen(kLight, 2));
        p.setBrush(kPlate);
        p.drawPolygon(QPolygonF({{7, 7}, {30, 7}, {35, 12}, {35, 35}, {7, 35}}));
        p.setBrush(kAccent);
        p.drawRect(QRectF(13, 7, 14, 9));
        p.setBrush(kLight);
        p.drawRect(QRectF(12, 23, 18, 12));
        if (asNew)
            plusBadge(p, QPointF(33, 33), 8, kGo, 4.5, 2.5);
    });
}

// Two arrows chasing each other round a screen: a tour.
QImage tour()
{
    return painted(42, 42, [](QPainter& p) {
        p.setPen(pen(kLight, 2));
        p.setBrush(kPlate);
        p.drawRoundedRect(QRectF(13, 15, 16, 12), 2, 2);
        p.setPen(pen(kAccent, 3));
        p.setBrush(Qt::NoBrush);
        const QRectF ring(5, 5, 32, 32);
        p.drawArc(ring, 20 * 16, 140 * 16);
        p.drawArc(ring, 200 * 16, 140 * 16);
        p.drawPolyline(QPolygonF({{31, 4}, {36, 11}, {28, 13}}));
        p.drawPolyline(QPolygonF({{11, 38}, {6, 31}, {14, 29}}));
    });
}
} // namespace

bool paintDecoderPictures(const QString& skin)
{
    const QString icon = skin + QStringLiteral("/icon/");
    return save(disk(false), icon + "PreProgramSave.png") &&
           save(disk(true), icon + "PreProgramResave.png") && save(tour(), icon + "AddTourPlan.png");
}
