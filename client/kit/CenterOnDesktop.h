#pragma once

class QWidget;

// Small windows open in the middle of the whole desktop.
void centerOnDesktop(QWidget* window);
// The whole virtual desktop's geometry.
class QRect;
QRect desktopGeometry();
// Floating panels keep to the middle of the default screen's available area.
void centerOnAvailableArea(QWidget* window);
// Where a panel of a size goes beside an anchor rectangle within an area: right of it, else left of
// it, else against the area's right edge; level with the anchor's top, kept inside the area.
class QPoint;
class QSize;
QPoint besideRect(const QSize& panel, const QRect& anchor, const QRect& area);
// Moves a floating panel beside a rectangle in global coordinates, on that rectangle's screen.
void placeBeside(QWidget* window, const QRect& anchor);
