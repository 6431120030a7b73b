#include "mainwnd/WindowSize.h"

#include <algorithm>

namespace {
// Below this a window shows no usable page.
constexpr int kMinWindowSide = 200;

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
