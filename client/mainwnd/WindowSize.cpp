/*
 * Computes window sizes and resize edges without keeping any state. fitToScreen() treats width and
 * height apart through fitSide(); edgesNear() turns a point into edges, and edgeCursor() turns
 * those into a cursor.
 */
#include "mainwnd/WindowSize.h"

#include <algorithm>

namespace {
// Below this a window shows no usable page.
constexpr int kMinWindowSide = 200;
// The band along a frameless window's edge that resizes it.
constexpr int kEdgeBand = 5;

// The screen's limit is applied last and wins over the least side: wanted 0 and fallback 150 give
// 200 on 1000 available pixels, but 180 on 180.
int fitSide(int wanted, int fallback, int available)
{
    const int side = std::max(wanted > 0 ? wanted : fallback, kMinWindowSide);
    return available > 0 ? std::min(side, available) : side;
}
} // namespace

QSize fitToScreen(const QSize& wanted, const QSize& fallback, const QSize& available)
{
    return QSize(fitSide(wanted.width(), fallback.width(), available.width()),
                 fitSide(wanted.height(), fallback.height(), available.height()));
}

Qt::Edges edgesNear(const QSize& window, const QPoint& at)
{
    Qt::Edges edges;
    if (at.x() < 0 || at.y() < 0 || at.x() >= window.width() || at.y() >= window.height())
        return edges;
    if (at.x() < kEdgeBand)
        edges |= Qt::LeftEdge;
    else if (at.x() >= window.width() - kEdgeBand)
        edges |= Qt::RightEdge;
    if (at.y() < kEdgeBand)
        edges |= Qt::TopEdge;
    else if (at.y() >= window.height() - kEdgeBand)
        edges |= Qt::BottomEdge;
    return edges;
}

Qt::CursorShape edgeCursor(Qt::Edges edges)
{
    // Corners are tested first, since the single-edge tests below would match them too.
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        return Qt::SizeFDiagCursor;
    if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
        return Qt::SizeBDiagCursor;
    if (edges & (Qt::LeftEdge | Qt::RightEdge))
        return Qt::SizeHorCursor;
    if (edges & (Qt::TopEdge | Qt::BottomEdge))
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}
