#pragma once

#include <QRect>
#include <QSize>

// A window size read from the settings, kept within the screen's available area: a side that is not
// positive takes the fallback's, and no side is smaller than a usable window or larger than the area
// (an empty area bounds nothing).
QSize fitToScreen(const QSize& wanted, const QSize& fallback, const QSize& available);

// The edges of a window of that size within a few pixels of a point inside it, where a press resizes
// the window.
Qt::Edges edgesNear(const QSize& window, const QPoint& at);
// The cursor that shows those edges can be dragged.
Qt::CursorShape edgeCursor(Qt::Edges edges);
