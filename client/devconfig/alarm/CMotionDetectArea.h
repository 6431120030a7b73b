#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

// The motion grid over a still picture of the channel: a press toggles a cell, a drag down and to the
// right selects the spanned cells and any other drag clears them.
class CMotionDetectArea : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxCells = 36;

    CMotionDetectArea(QWidget* parent, int width, int height);

    bool SetGridRowCol(int rows, int columns);
    void SetGridValue(int row, int column, int value);
    int GetGridValue(int row, int column) const;
    void SetBackImgFile(const QString& path);
    void DrawGrid();
    int rows() const { return m_nRgnRowNum; }
    int columns() const { return m_nRgnColNum; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The cell under a point; false when the point lies in none.
    bool cellAt(const QPoint& point, int& row, int& column) const;

    QString strPicPath;
    int m_nRgnColNum = 16;
    int m_nRgnRowNum = 12;
    int m_ayRgn[kMaxCells][kMaxCells] = {};
    int nOneHeigth = 0;
    int nOneWidth = 0;
    int nPicHeigth = 0;
    int nPicWidth = 0;
    int nSelectRow = -1;
    int nSelectCol = -1;
    int nOldSelectRow = -1;
    int nOldSelectCol = -1;
    QRect rectAreaWidget;
    QPixmap pixmapPic;
    QPoint ptMoveOld;
};
