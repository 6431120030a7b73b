/*
 * Keeps the state of one fisheye view and turns it into frames that can be drawn without touching
 * that state again. Setters and touch handlers change size, picture, lens, mount, shape, pan, tilt
 * and zoom under one mutex. TakeFrame takes the same mutex, has Layout split the view into panes,
 * and scales the lens circle and rectangles to picture pixels. Angles are in radians, with
 * positive tilt and elevation pointing down. Methods ending in Locked leave the locking to their
 * caller.
 */
#include "CFerrowView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegree = kPi / 180.0f;
// Keeps the pixel arithmetic within int: 8192 x 8192 is 67,108,864 luma bytes, and the chroma adds
// half as much again.
constexpr int kMaxSide = 8192;

// The shader's toCamera compares against these numbers directly, so the two must change together.
enum Mount
{
    Mount_Ceiling = 0,
    Mount_Wall = 1,
    Mount_WallInverted = 2,
    Mount_Table = 3,
    Mount_End = 4,
};

// Each shape needs a case in Layout; a value without one yields no panes.
enum Shape
{
    Shape_Ball = 0,
    Shape_Ball_Hat,
    Shape_Ball_Bowl,
    Shape_Cylinder,
    Shape_CylinderS,
    Shape_Rectangle,
    Shape_Rectangle_2R,
    Shape_Grid_4R,
    Shape_Grid_1O_5R,
    Shape_Grid_1L_2R,
    Shape_Grid_3R,
};

bool LooksDown(int nMount)
{
    return nMount == Mount_Ceiling;
}

bool LooksUp(int nMount)
{
    return nMount == Mount_Table;
}

// The yaw that a mount's views share between them: all around for a lens looking down or up, the half
// in front for one on a wall.
float Spread(int nMount)
{
    return LooksDown(nMount) || LooksUp(nMount) ? 2 * kPi : kPi;
}

// Edge k of `parts` equal parts of n pixels.
int Edge(int n, int k, int parts)
{
    return n * k / parts;
}

// Takes the size as the difference of two rounded edges, so neighbours meet without gaps or
// overlap: 100 pixels in 3 columns have edges 0, 33, 66, 100 and widths 33, 33, 34.
FerrowPane Cell(int nWidth, int nHeight, int nCol, int nCols, int nRow, int nRows)
{
    FerrowPane pane;
    pane.x = Edge(nWidth, nCol, nCols);
    pane.w = Edge(nWidth, nCol + 1, nCols) - pane.x;
    pane.y = Edge(nHeight, nRow, nRows);
    pane.h = Edge(nHeight, nRow + 1, nRows) - pane.y;
    return pane;
}

FerrowPane Disc(FerrowPane pane, int nRadial, float fPan)
{
    pane.nKind = FerrowPane_Disc;
    pane.nRadial = nRadial;
    pane.fYaw = fPan;
    return pane;
}

// View i of n straight views spread evenly over the mount's yaw.
FerrowPane Straight(FerrowPane pane, int nMount, float fPan, int i, int n)
{
    pane.nKind = FerrowPane_Perspective;
    // Aims at the middle of share i. Four views on a ceiling mount get pan -135, -45, +45 and +135
    // degrees; a single view looks straight along pan.
    pane.fYaw = fPan + ((i + 0.5f) / n - 0.5f) * Spread(nMount);
    return pane;
}

// The strip is centred on pan plus fOffset. For lenses facing down or up the elevations stop short
// of the pole, where a whole row would shrink to one point, and of the horizon, which is the rim
// of the lens circle.
FerrowPane Strip(FerrowPane pane, int nMount, float fPan, float fOffset, float fSpan)
{
    pane.nKind = FerrowPane_Panorama;
    pane.fYaw = fPan + fOffset;
    pane.fSpan = fSpan;
    if (LooksDown(nMount)) {
        pane.fElevTop = 5 * kDegree;
        pane.fElevBottom = 80 * kDegree;
    } else if (LooksUp(nMount)) {
        pane.fElevTop = -80 * kDegree;
        pane.fElevBottom = -5 * kDegree;
    } else {
        pane.fElevTop = -60 * kDegree;
        pane.fElevBottom = 60 * kDegree;
    }
    return pane;
}

} // namespace

CFerrowView::CFerrowView()
{
    ResetViewLocked();
}

// Depends on its arguments alone. Tilt and zoom are absent because they apply to the whole frame
// and reach the shader separately.
std::vector<FerrowPane> CFerrowView::Layout(int nShape, int nMount, float fPan, int nWidth, int nHeight)
{
    const auto cell = [&](int col, int cols, int row, int rows) {
        return Cell(nWidth, nHeight, col, cols, row, rows);
    };
    const float spread = Spread(nMount);
    std::vector<FerrowPane> panes;
    switch (nShape) {
    case Shape_Ball:
        panes.push_back(Disc(cell(0, 1, 0, 1), FerrowRadial_Equidistant, fPan));
        break;
    case Shape_Ball_Hat:
        panes.push_back(Disc(cell(0, 1, 0, 1), FerrowRadial_Orthographic, fPan));
        break;
    case Shape_Ball_Bowl:
        panes.push_back(Disc(cell(0, 1, 0, 1), FerrowRadial_Stereographic, fPan));
        break;
    case Shape_Cylinder:
        panes.push_back(Strip(cell(0, 1, 0, 1), nMount, fPan, 0, spread));
        break;
    case Shape_CylinderS:
        // The halves join up: with a full turn the upper strip covers pan -180 to pan, the lower
        // one pan to pan +180 degrees.
        panes.push_back(Strip(cell(0, 1, 0, 2), nMount, fPan, -spread / 4, spread / 2));
        panes.push_back(Strip(cell(0, 1, 1, 2), nMount, fPan, spread / 4, spread / 2));
        break;
    case Shape_Rectangle:
        panes.push_back(Straight(cell(0, 1, 0, 1), nMount, fPan, 0, 1));
        break;
    case Shape_Rectangle_2R:
        for (int i = 0; i < 2; ++i)
            panes.push_back(Straight(cell(i, 2, 0, 1), nMount, fPan, i, 2));
        break;
    case Shape_Grid_4R:
        for (int i = 0; i < 4; ++i)
            panes.push_back(Straight(cell(i % 2, 2, i / 2, 2), nMount, fPan, i, 4));
        break;
    case Shape_Grid_1O_5R:
        panes.push_back(Disc(cell(0, 3, 0, 2), FerrowRadial_Equidistant, fPan));
        // Cell 0 holds the disc, so the views start one cell on: i = 0 lands in column 1 of row 0,
        // i = 2 in column 0 of row 1.
        for (int i = 0; i < 5; ++i)
            panes.push_back(Straight(cell((i + 1) % 3, 3, (i + 1) / 3, 2), nMount, fPan, i, 5));
        break;
    case Shape_Grid_1L_2R:
        // One row instead of two gives this pane the full height; the other two share the right
        // half.
        panes.push_back(Straight(cell(0, 2, 0, 1), nMount, fPan, 0, 3));
        panes.push_back(Straight(cell(1, 2, 0, 2), nMount, fPan, 1, 3));
        panes.push_back(Straight(cell(1, 2, 1, 2), nMount, fPan, 2, 3));
        break;
    case Shape_Grid_3R:
        for (int i = 0; i < 3; ++i)
            panes.push_back(Straight(cell(i, 3, 0, 1), nMount, fPan, i, 3));
        break;
    default:
        break;
    }
    return panes;
}

float CFerrowView::DefaultTilt(int nMount)
{
    if (LooksDown(nMount))
        return kPi / 4;
    if (LooksUp(nMount))
        return -kPi / 4;
    return 0;
}

// Narrower than the quarter turn either way that TurnLocked allows; only AutoAdjust applies it.
std::array<float, 2> CFerrowView::TiltRange(int nMount)
{
    if (LooksDown(nMount))
        return {0, kPi / 2};
    if (LooksUp(nMount))
        return {-kPi / 2, 0};
    return {-kPi / 4, kPi / 4};
}

// Ends a drag in progress too, so further moves are ignored until the next TouchDown. Shape,
// picture, lens and rectangles stay.
void CFerrowView::ResetViewLocked()
{
    m_fPan = 0;
    m_fTilt = DefaultTilt(m_nMount);
    m_fZoom = 1;
    m_bTouching = false;
}

bool CFerrowView::SetSize(int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0 || nWidth > kMaxSide || nHeight > kMaxSide)
        return false;
    std::lock_guard lock(m_mutex);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    return true;
}

// Copies the planes, so the caller may reuse the buffer on return. Bytes beyond the needed size
// are ignored, and a rejected call leaves the previous picture in place.
bool CFerrowView::SetPicture(const unsigned char* pBuffer, int nSize, int nWidth, int nHeight)
{
    if (!pBuffer || nWidth <= 0 || nHeight <= 0 || nWidth > kMaxSide || nHeight > kMaxSide)
        return false;
    // Odd sides round up for chroma: 7x5 needs 35 + 2 * 4 * 3 = 59 bytes.
    const int64_t need = int64_t(nWidth) * nHeight + 2 * int64_t((nWidth + 1) / 2) * ((nHeight + 1) / 2);
    if (nSize < need)
        return false;
    std::lock_guard lock(m_mutex);
    m_yuv.assign(pBuffer, pBuffer + need);
    m_nPicWidth = nWidth;
    m_nPicHeight = nHeight;
    m_bNewPicture = true;
    return true;
}

// Stores the values unchecked; TakeFrame uses them only if the radius and both image sizes are
// positive.
bool CFerrowView::SetFecParams(int nOffsetX, int nOffsetY, int nRadius, int nImageWidth, int nImageHeight)
{
    std::lock_guard lock(m_mutex);
    m_fec = {nOffsetX, nOffsetY, nRadius, nImageWidth, nImageHeight};
    return true;
}

// Keeps the rectangle in its own coordinate space, since the picture size may change before
// TakeFrame scales it. The space sizes become divisors there, hence the zero check. When the list
// is full the oldest entry makes room.
bool CFerrowView::AddRect(int nLeft, int nTop, int nRight, int nBottom, int nSpaceWidth, int nSpaceHeight)
{
    if (nSpaceWidth <= 0 || nSpaceHeight <= 0 || nLeft > nRight || nTop > nBottom)
        return false;
    std::lock_guard lock(m_mutex);
    if (m_rects.size() == kMaxRects)
        m_rects.erase(m_rects.begin());
    m_rects.push_back({nLeft, nTop, nRight, nBottom, nSpaceWidth, nSpaceHeight});
    return true;
}

int CFerrowView::GetType() const
{
    std::lock_guard lock(m_mutex);
    return m_nType;
}

// Overwrites mount, shape and view, so it has to come before SetMount and SetShape.
bool CFerrowView::SetType(int nType)
{
    if (nType != 0 && nType != 1)
        return false;
    std::lock_guard lock(m_mutex);
    m_nType = nType;
    // A 180 lens hangs on a wall and starts unrolled; a 360 lens starts on the ceiling as a ball.
    m_nMount = nType == 0 ? Mount_Ceiling : Mount_End;
    m_nShape = nType == 0 ? Shape_Ball : Shape_Cylinder;
    ResetViewLocked();
    return true;
}

int CFerrowView::GetMount() const
{
    std::lock_guard lock(m_mutex);
    return m_nMount;
}

bool CFerrowView::SetMount(int nMount)
{
    if (nMount < 0 || nMount >= kMountCount)
        return false;
    std::lock_guard lock(m_mutex);
    m_nMount = nMount;
    // The default tilt depends on the mount, so the old view cannot carry over; SetShape, by
    // contrast, keeps it.
    ResetViewLocked();
    return true;
}

int CFerrowView::GetShape() const
{
    std::lock_guard lock(m_mutex);
    return m_nShape;
}

bool CFerrowView::SetShape(int nShape)
{
    if (nShape < 0 || nShape >= kShapeCount)
        return false;
    std::lock_guard lock(m_mutex);
    m_nShape = nShape;
    return true;
}

// Subtracting makes a straight view follow the finger. At zoom 2 the field of view is 45 degrees,
// so a 100 pixel drag to the right across a 1000 pixel view lowers pan by 4.5 degrees.
void CFerrowView::TurnLocked(float dx, float dy)
{
    // Dragging by the view's width turns it by a straight view's field of view.
    const float fov = (kPi / 2) / m_fZoom;
    if (m_nWidth > 0)
        m_fPan -= dx * fov / m_nWidth;
    if (m_nHeight > 0)
        m_fTilt = std::clamp(m_fTilt - dy * fov / m_nHeight, -kPi / 2, kPi / 2);
}

void CFerrowView::TouchDown(float x, float y)
{
    std::lock_guard lock(m_mutex);
    m_bTouching = true;
    m_fLastX = x;
    m_fLastY = y;
}

void CFerrowView::TouchMove(float x, float y)
{
    std::lock_guard lock(m_mutex);
    if (!m_bTouching)
        return;
    TurnLocked(x - m_fLastX, y - m_fLastY);
    m_fLastX = x;
    m_fLastY = y;
}

void CFerrowView::TouchUp()
{
    std::lock_guard lock(m_mutex);
    m_bTouching = false;
}

// Applied at once as a drag of velocity times kFlingSeconds; there is no animation.
void CFerrowView::Fling(float vx, float vy)
{
    std::lock_guard lock(m_mutex);
    TurnLocked(vx * kFlingSeconds, vy * kFlingSeconds);
}

bool CFerrowView::PinchScale(float fScale)
{
    // Written as a negation so that NaN is refused as well.
    if (!(fScale > 0))
        return false;
    std::lock_guard lock(m_mutex);
    m_fZoom = std::clamp(m_fZoom * fScale, kMinZoom, kMaxZoom);
    return true;
}

void CFerrowView::AutoAdjust()
{
    std::lock_guard lock(m_mutex);
    const auto range = TiltRange(m_nMount);
    m_fTilt = std::clamp(m_fTilt, range[0], range[1]);
    // Brings pan within half a turn of zero without changing the view: 350 degrees becomes -10.
    m_fPan = std::remainder(m_fPan, 2 * kPi);
}

// Everything is read under one lock, so the frame is consistent even while other threads change
// the view.
FerrowFrame CFerrowView::TakeFrame()
{
    std::lock_guard lock(m_mutex);
    FerrowFrame frame;
    frame.nWidth = m_nWidth;
    frame.nHeight = m_nHeight;
    frame.nMount = m_nMount;
    frame.fTilt = m_fTilt;
    frame.fZoom = m_fZoom;
    frame.panes = Layout(m_nShape, m_nMount, m_fPan, m_nWidth, m_nHeight);
    frame.nPicWidth = m_nPicWidth;
    frame.nPicHeight = m_nPicHeight;
    const auto [offX, offY, radius, imageW, imageH] = m_fec;
    if (radius > 0 && imageW > 0 && imageH > 0) {
        const float sx = float(m_nPicWidth) / imageW;
        const float sy = float(m_nPicHeight) / imageH;
        // Offsets count from the image centre. With a 1000x1000 calibration image, offset 10,
        // radius 480 and a 500x500 picture, the centre x is (500 + 10) * 0.5 = 255 and the radius
        // 240.
        frame.lens = {(imageW / 2.0f + offX) * sx, (imageH / 2.0f + offY) * sy, radius * sx};
    } else {
        // Without usable parameters the largest centred circle serves: 1280x720 gives centre (640,
        // 360) and radius 360.
        frame.lens = {m_nPicWidth / 2.0f, m_nPicHeight / 2.0f, std::min(m_nPicWidth, m_nPicHeight) / 2.0f};
    }
    for (const auto& r : m_rects) {
        const float sx = float(m_nPicWidth) / r[4];
        const float sy = float(m_nPicHeight) / r[5];
        frame.rects.push_back({r[0] * sx, r[1] * sy, r[2] * sx, r[3] * sy});
    }
    frame.bNewPicture = m_bNewPicture;
    // Swapping hands over the bytes without a copy, so a picture goes out in one frame only. If
    // several arrive between two frames, the last one wins.
    if (m_bNewPicture)
        frame.yuv.swap(m_yuv);
    m_bNewPicture = false;
    return frame;
}
