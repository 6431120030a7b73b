/*
 * Does the arithmetic for video cells without touching a widget: fitting a frame, reading a
 * pointing direction, laying out a page and turning a dragged region into zoom coordinates. The
 * functions keep no state, so each result depends on the arguments and constants alone.
 */
#include "VideoGeometry.h"

#include "VideoWndTypes.h"

#include <cmath>
#include <cstdlib>

namespace VideoGeometry {

namespace {

// The written constant, kept so that the sector borders fall where they always did.
const double kTan22 = std::tan(3.1415926 * 0.125);
// About 0.414 and 2.414, the slopes at 22.5 and 67.5 degrees that separate the diagonal sector
// from its two neighbours.
const double kTan67 = std::tan(3.1415926 * 3 * 0.125);

// The special layouts of 5, 6, 8, 13 and 20 cells, in cell order.
QVector<CellPlace> SpecialPlacement(int n)
{
    switch (n) {
    case 5:
        return {{1, 0, 1, 4}, {0, 0, 1, 1}, {0, 1, 1, 1}, {0, 2, 1, 1}, {0, 3, 1, 1}};
    case 6:
        return {{0, 0, 2, 2}, {0, 2, 1, 1}, {1, 2, 1, 1}, {2, 0, 1, 1}, {2, 1, 1, 1}, {2, 2, 1, 1}};
    case 8:
        return {{0, 0, 3, 3}, {0, 3, 1, 1}, {1, 3, 1, 1}, {2, 3, 1, 1},
                {3, 0, 1, 1}, {3, 1, 1, 1}, {3, 2, 1, 1}, {3, 3, 1, 1}};
    case 13:
        return {{1, 1, 2, 2}, {0, 0, 1, 1}, {0, 1, 1, 1}, {0, 2, 1, 1}, {0, 3, 1, 1},
                {1, 0, 1, 1}, {1, 3, 1, 1}, {2, 0, 1, 1}, {2, 3, 1, 1}, {3, 0, 1, 1},
                {3, 1, 1, 1}, {3, 2, 1, 1}, {3, 3, 1, 1}};
    case 20: {
        // Two 3 by 3 cells fill the top, then 18 small ones follow in three rows of six: i = 7
        // falls in row 4, column 1.
        QVector<CellPlace> places{{0, 0, 3, 3}, {0, 3, 3, 3}};
        for (int i = 0; i < 18; ++i)
            places.append({3 + i / 6, i % 6, 1, 1});
        return places;
    }
    default:
        return {};
    }
}

} // namespace

// Tries the full height first. With T = 20, H = 220 and ratio 1.5, the width is 300, so W = 400
// leaves 50 on each side. A ratio of 0 fills the area and never reaches the division below.
QRect FrameRect(int W, int H, int T, bool bKeepWnd, double proportion)
{
    if (!bKeepWnd || proportion == 0)
        return QRect(0, T, W, H - T);
    const int w = int((H - T) * proportion);
    if (w <= W)
        return QRect((W - w) / 2, T, w, H - T);
    // The title bar comes off the fitted height, as the window always did.
    const int h = int(W / proportion);
    return QRect(0, T + (H - h) / 2, W, h - T);
}

// Takes absolute offsets: 1 is near the a axis, -1 near the b axis and 0 diagonal. For a = 100 the
// diagonal runs from b = 41.4 to 241.4.
int Directin(int a, int b)
{
    if (b < a * kTan22)
        return 1;
    if (b <= a * kTan67)
        return 0;
    return -1;
}

// Positive dy points down, as on the screen. (100, -50) is diagonal and gives goRightUp. Two zeros
// give goUp, so callers sort out the middle beforehand.
int ConfirmDirectOfMouse(int dx, int dy)
{
    if (dx == 0)
        return dy > 0 ? goDown : goUp;
    if (dy == 0)
        return dx > 0 ? goRight : goLeft;
    const int angle = Directin(std::abs(dx), std::abs(dy));
    const int horizontal = dx > 0 ? goRight : goLeft;
    const int vertical = dy > 0 ? goDown : goUp;
    if (angle == 1)
        return horizontal;
    if (angle == -1)
        return vertical;
    if (dx > 0)
        return dy > 0 ? goRightDown : goRightUp;
    return dy > 0 ? goLeftDown : goLeftUp;
}

QVector<CellPlace> PagePlacement(int n)
{
    QVector<CellPlace> places = SpecialPlacement(n);
    if (!places.isEmpty() || n <= 0)
        return places;
    // The root is rounded down, so 7 cells get two columns and the last one stands in row 3,
    // column 0. The check on n above keeps side from being 0.
    const int side = int(std::sqrt(double(n)));
    for (int i = 0; i < n; ++i)
        places.append({i / side, i % side, 1, 1});
    return places;
}

QRect ZoomRegion(QPoint p1, QPoint p2, int W, int H, const QRect& current)
{
    const QRect whole(QPoint(0, 0), QPoint(kZoomSpace, kZoomSpace));
    if (W <= 0 || H <= 0)
        return whole;
    const int x1 = std::min(p1.x(), p2.x());
    const int x2 = std::max(p1.x(), p2.x());
    const int y1 = std::min(p1.y(), p2.y());
    const int y2 = std::max(p1.y(), p2.y());
    qint64 left, right, top, bottom;
    // Zooms within the present region. If it starts at 2000 and is 4000 wide, dragging from 25 to
    // 74 on a frame of 100 gives 3000 to 5000. An empty region means the whole space is in view.
    if (current.width() != 0 && current.height() != 0) {
        left = qint64(x1) * current.width() / W + current.left();
        right = left + qint64(x2 - x1 + 1) * current.width() / W;
        top = qint64(y1) * current.height() / H + current.top();
        bottom = top + qint64(y2 - y1 + 1) * current.height() / H;
    } else {
        left = qint64(x1) * kZoomSpace / W;
        right = qint64(x2) * kZoomSpace / W;
        top = qint64(y1) * kZoomSpace / H;
        bottom = qint64(y2) * kZoomSpace / H;
    }
    // A region without extent in either direction resets the zoom to the whole picture.
    if (left >= right || top >= bottom)
        return whole;
    return QRect(QPoint(int(left), int(top)), QPoint(int(right), int(bottom)));
}

} // namespace VideoGeometry
