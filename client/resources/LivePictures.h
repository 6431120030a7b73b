#pragma once

#include <QList>
#include <QRectF>
#include <QString>

// The live view's pictures: split buttons, its function buttons, the side toggle and the PTZ panel.
bool paintLiveViewPictures(const QString& skin);

// The cells of a split as rectangles in a unit square; the 6 and 8 splits give the first cell more room.
QList<QRectF> splitCells(int count);
