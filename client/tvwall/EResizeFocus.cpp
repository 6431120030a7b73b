/*
 * Draws a small square handle at one of eight places inside its parent item and shows the matching
 * resize cursor on hover. It starts hidden and is placed once on construction, so locateInHost
 * must be called again whenever the parent changes size.
 */
#include "tvwall/EResizeFocus.h"

#include <QBrush>
#include <QCursor>

EResizeFocus::EResizeFocus(PosInHost pos, QGraphicsItem* parent) : EResizeFocus(6, pos, parent) {}

EResizeFocus::EResizeFocus(qreal size, PosInHost pos, QGraphicsItem* parent)
    : QGraphicsRectItem(0, 0, size, size, parent), posInHost(pos), wsize(size)
{
    setBrush(Qt::black);
    setAcceptHoverEvents(true);
    hide();
    locateInHost();
}

void EResizeFocus::locateInHost()
{
    const QRectF host = parentItem() ? parentItem()->boundingRect() : QRectF();
    const qreal w = host.width(), h = host.height(), s = wsize;
    const qreal midX = w / 2 - s / 2 - 1, midY = h / 2 - s / 2 - 1;
    // Handles sit s + 1 inside the edges. For a 100 by 80 host and s = 6, near is 7, midX 46 and
    // farX 87, so the far handle ends at 93, 7 short of the edge.
    const qreal near = s + 1, farX = w - 2 * s - 1, farY = h - 2 * s - 1;
    // Indexed by PosInHost, so the order must follow the enum.
    static const struct
    {
        int x, y; // 0 near edge, 1 middle, 2 far edge
    } kPlaces[] = {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}};
    const qreal xs[] = {near, midX, farX}, ys[] = {near, midY, farY};
    setPos(xs[kPlaces[posInHost].x], ys[kPlaces[posInHost].y]);
}

void EResizeFocus::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    static const Qt::CursorShape kCursors[] = {Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                                               Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor,
                                               Qt::SizeHorCursor,   Qt::SizeFDiagCursor};
    setCursor(kCursors[posInHost]);
    QGraphicsRectItem::hoverEnterEvent(event);
}
