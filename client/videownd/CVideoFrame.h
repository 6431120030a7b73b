#pragma once

#include <QWidget>

#include <array>
#include <memory>

// The native window inside a cell's surface that the engine draws into. It paints nothing itself. The
// engine's fisheye renderer connects to its three fisheye signals by name.
class CVideoFrame : public QWidget
{
    Q_OBJECT
public:
    explicit CVideoFrame(QWidget* parent = nullptr);

    bool hasBufferedFrame() const { return _bStartPreiview; }
    // Outlines the rectangle with corners p1 and p2 in red over the picture; equal corners remove it.
    void showSelection(QPoint p1, QPoint p2);
    bool hasSelection() const;

public slots:
    void slot_BufferChanged(ulong dwBuffer, int width, int height, int size);

signals:
    void setWndStatus(int);
    void sig_setVRFishType(int, int, int);
    void sig_setVRMountAndShapeType(int, int);
    void sig_vrMouseEventType(int, int, int, int);

protected:
    void paintEvent(QPaintEvent*) override {}

private:
    int _imageWidth = 0;
    int _imageHeight = 0;
    int _size = 0;
    bool _bStartPreiview = false;
    std::unique_ptr<uchar[]> m_pVideoData;
    // Four native strips, so the outline stays over what the engine draws into the frame.
    std::array<QWidget*, 4> m_selectionEdges{};
};
