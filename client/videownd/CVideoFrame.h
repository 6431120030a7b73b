#pragma once

#include "OlvarFishEyeCell.h"

#include <QWidget>

#include <array>
#include <memory>

class QPainter;

// The native window inside a cell's surface that the engine draws into. While its window plays it paints
// nothing, so only the engine's picture is seen; while idle it paints the idle face, or a native window
// shows whatever was on screen before. The engine's fisheye renderer reaches it as a fisheye cell, whose
// calls travel on its three fisheye signals.
class CVideoFrame : public QWidget, public IOlvarFishEyeCell
{
    Q_OBJECT
    Q_INTERFACES(IOlvarFishEyeCell)
public:
    explicit CVideoFrame(QWidget* parent = nullptr);

    void ShowFishType(int nLensType, int nMount, int nShape) override;
    QMetaObject::Connection OnMountAndShape(QObject* context, std::function<void(int, int)> fn) override;
    QMetaObject::Connection OnMouse(QObject* context, std::function<void(int, int, int, int)> fn) override;

    bool hasBufferedFrame() const { return _bStartPreiview; }
    // Idle: the surface's background, with the skin's idle picture where the surface shows one.
    void setIdle(bool bIdle, bool bPicture);
    // The skin's idle picture stretched over the rectangle; nothing when the skin has none.
    static void PaintIdlePicture(QPainter& painter, const QRect& rect);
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
    void paintEvent(QPaintEvent*) override;

private:
    int _imageWidth = 0;
    int _imageHeight = 0;
    int _size = 0;
    bool _bStartPreiview = false;
    bool m_bIdle = true;
    bool m_bIdlePicture = true;
    std::unique_ptr<uchar[]> m_pVideoData;
    // Four native strips, so the outline stays over what the engine draws into the frame.
    std::array<QWidget*, 4> m_selectionEdges{};
};
