#pragma once

#include <QPoint>
#include <QRect>
#include <QVector>

// The geometry of the video windows, apart from any widget, so it can be checked by tables.
namespace VideoGeometry {

// Where the inner video frame sits in a surface of W x H whose title bar takes T pixels.
QRect FrameRect(int W, int H, int T, bool bKeepWnd, double proportion);

// The angle class of an offset from the centre: 1 near horizontal, 0 diagonal, -1 near vertical.
int Directin(int a, int b);
// The PTZ direction (MouseDirect) of an offset from the surface's centre; y grows downward.
int ConfirmDirectOfMouse(int dx, int dy);

// One cell's place in a page's grid layout.
struct CellPlace
{
    int row;
    int column;
    int rowSpan;
    int columnSpan;
    bool operator==(const CellPlace&) const = default;
};
// The places of cells 0 to n-1 of a page that shows n cells.
QVector<CellPlace> PagePlacement(int n);

// The picture space of digital zoom regions.
constexpr int kZoomSpace = 8192;
// The zoom region (left, top, right, bottom in the 8192 space) that a selection from p1 to p2 on a
// W x H surface asks for, inside the current region when there is one.
QRect ZoomRegion(QPoint p1, QPoint p2, int W, int H, const QRect& current);

} // namespace VideoGeometry
