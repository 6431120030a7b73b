/*
 * Draws a grid of cells over a picture and lets the mouse change the cells. The cell values live
 * in one fixed array, which the setters, the mouse handlers and paintEvent() share. A press
 * records the anchor cell, later moves fill the rectangle between that anchor and the pointer, and
 * painting reads the array back. Setters leave the screen alone, so a caller finishes with
 * DrawGrid().
 */
#include "devconfig/alarm/CMotionDetectArea.h"

#include "kit/CStyleManager.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {
constexpr int kOutline = 3;

// The band of a coordinate along one side of the grid; a point on a boundary belongs to the band
// above it.
int BandOf(int position, int length, int bands)
{
    // Integer division leaves a remainder, which the last band takes: a length of 250 in 12 bands
    // gives steps of 20, and band 11 runs from 220 to 250.
    const int step = length / bands;
    for (int b = 0; b < bands; ++b) {
        const int low = step * b;
        const int high = b == bands - 1 ? length : step * (b + 1);
        if (position >= low && position <= high)
            return b;
    }
    return -1;
}
} // namespace

CMotionDetectArea::CMotionDetectArea(QWidget* parent, int width, int height) : QWidget(parent)
{
    setObjectName(QStringLiteral("CMotionDetectArea"));
    resize(width, height);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* plain = new QWidget(this);
    plain->setFixedSize(width, height);
    // The child covers the whole grid, so it lets mouse events through to this widget.
    plain->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(plain);
    // Hit testing uses this size, taken once here after resize(), while cell sizes are worked out
    // in SetGridRowCol().
    rectAreaWidget = rect();
    SetGridRowCol(m_nRgnRowNum, m_nRgnColNum);
}

bool CMotionDetectArea::SetGridRowCol(int rows, int columns)
{
    const auto r = static_cast<int16_t>(rows);
    const auto c = static_cast<int16_t>(columns);
    // The limit is the size of m_ayRgn; a refused size leaves the former grid in place.
    if (r < 1 || r > kMaxCells || c < 1 || c > kMaxCells)
        return false;
    m_nRgnRowNum = r;
    m_nRgnColNum = c;
    nPicHeigth = height();
    nPicWidth = width();
    nOneHeigth = nPicHeigth / r;
    nOneWidth = nPicWidth / c;
    return true;
}

void CMotionDetectArea::SetGridValue(int row, int column, int value)
{
    // The cast turns a negative index into a huge one, so a single comparison covers both ends.
    if (static_cast<unsigned>(row) >= kMaxCells || static_cast<unsigned>(column) >= kMaxCells)
        return;
    m_ayRgn[row][column] = value;
}

int CMotionDetectArea::GetGridValue(int row, int column) const
{
    if (static_cast<unsigned>(row) >= kMaxCells || static_cast<unsigned>(column) >= kMaxCells)
        return 0;
    return m_ayRgn[row][column];
}

void CMotionDetectArea::SetBackImgFile(const QString& path)
{
    strPicPath = path;
    pixmapPic.load(path);
}

void CMotionDetectArea::DrawGrid()
{
    update();
}

void CMotionDetectArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!pixmapPic.isNull())
        painter.drawPixmap(QRect(0, 0, rectAreaWidget.width(), rectAreaWidget.height()), pixmapPic);
    const QColor selected = CStyleManager::color(Color_MotionDetectAreaBack);
    painter.setPen(QPen(Qt::white, kOutline));
    for (int r = 0; r < m_nRgnRowNum; ++r) {
        for (int c = 0; c < m_nRgnColNum; ++c) {
            const int left = c * nOneWidth;
            const int top = r * nOneHeigth;
            // The last column and row stretch to the edge as in BandOf(), so the painted cell
            // matches the one a click finds.
            const int w = c == m_nRgnColNum - 1 ? nPicWidth - left : nOneWidth;
            const int h = r == m_nRgnRowNum - 1 ? nPicHeigth - top : nOneHeigth;
            const QRect cell(left, top, w, h);
            if (m_ayRgn[r][c] != 0)
                painter.fillRect(cell, selected);
            painter.drawRect(cell);
        }
    }
    painter.end();
    QWidget::paintEvent(event);
}

bool CMotionDetectArea::cellAt(const QPoint& point, int& row, int& column) const
{
    row = BandOf(point.y(), rectAreaWidget.height(), m_nRgnRowNum);
    column = BandOf(point.x(), rectAreaWidget.width(), m_nRgnColNum);
    return row >= 0 && column >= 0;
}

void CMotionDetectArea::mousePressEvent(QMouseEvent* event)
{
    ptMoveOld = event->position().toPoint();
    // A row of -1 means no anchor, which makes mouseMoveEvent() ignore a drag begun outside the
    // cells.
    nOldSelectRow = -1;
    nOldSelectCol = -1;
    int row = 0;
    int column = 0;
    if (!cellAt(ptMoveOld, row, column))
        return;
    nOldSelectRow = row;
    nOldSelectCol = column;
    m_ayRgn[row][column] = m_ayRgn[row][column] != 0 ? 0 : 1;
}

void CMotionDetectArea::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // Nothing happens until the pointer has moved by more than one cell size in at least one
    // direction since the last handled point.
    if (std::abs(point.x() - ptMoveOld.x()) <= nOneWidth && std::abs(point.y() - ptMoveOld.y()) <= nOneHeigth)
        return;
    ptMoveOld = point;
    if (!cellAt(point, nSelectRow, nSelectCol) || nOldSelectRow < 0) {
        nSelectRow = -1;
        nSelectCol = -1;
        return;
    }
    // Both row and column must grow to select: from cell (2,3) to (4,5) sets nine cells, while
    // (2,3) to (4,3) clears three.
    const int value = nSelectRow > nOldSelectRow && nSelectCol > nOldSelectCol ? 1 : 0;
    for (int r = std::min(nSelectRow, nOldSelectRow); r <= std::max(nSelectRow, nOldSelectRow); ++r) {
        for (int c = std::min(nSelectCol, nOldSelectCol); c <= std::max(nSelectCol, nOldSelectCol); ++c)
            m_ayRgn[r][c] = value;
    }
    repaint();
}

void CMotionDetectArea::mouseReleaseEvent(QMouseEvent*)
{
    update();
}
