#pragma once

#include <QBitmap>
#include <QSize>

// The shape of the box windows that float over a shade: a rectangle with rounded corners of radius r.
QBitmap roundedMask(const QSize& size, int radius);
