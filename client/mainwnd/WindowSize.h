#pragma once

#include <QSize>

// A window size read from the settings, kept within the screen's available area: a side that is not
// positive takes the fallback's, and no side is smaller than a usable window or larger than the area
// (an empty area bounds nothing).
QSize fitToScreen(const QSize& wanted, const QSize& fallback, const QSize& available);
