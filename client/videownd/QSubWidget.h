/*
 * Gathers the state of one video surface and the signals through which it reports input. Callers
 * set the mode, ratio and play status with plain setters, and the protected event handlers combine
 * these with the mouse position. Results leave as signals that carry the frame's native handle or
 * plain numbers, so the surface itself carries out no camera command or zoom. The child widgets
 * are raw pointers owned by Qt's parent tree.
 */
#pragma once

#include "VideoWndTypes.h"

#include <QDateTime>
#include <QFrame>
#include <QTimer>

#include <memory>

class CVideoFrame;
class CVRToolWidget;
class QToolButton;

// The surface inside a video cell: the title bar strip, the native video frame the engine draws
// into, the idle background and message, and what the mouse does on the frame (PTZ by pointing,
// region selection, fisheye touch input).
class QSubWidget : public QFrame
{
    Q_OBJECT
public:
    QSubWidget(QWidget* parent, int nWinIndex);
    ~QSubWidget() override;

    QWidget* titleWidget() const { return m_TitleWidget; }
    CVideoFrame* videoFrame() const { return m_subFrame; }
    void setWndType(_WND_TYPE type);
    _WND_TYPE wndType() const { return m_wndtype; }

    void SetMessage(const QString& text);
    QString message() const { return m_msg; }
    void StatPicture(const QString& text);
    void StopPicture();
    bool isPictureMode() const { return m_image != nullptr; }
    void Refresh();
    bool isFloating() const { return m_bFloating; }
    bool GetWndStatus() const { return m_bPlaying; }
    QRect GetFrameRect(QPoint* screenPos = nullptr) const;
    void SetRegionRect(const QRect& rect) { m_rectRegion = rect; }
    QRect GetRegionRect() const { return m_rectRegion; }
    int GetWinIndex() const { return m_nWinIndex; }
    void* GetFrameHWND() const { return m_hWnd; }
    // The PTZ flag as a number: 1 while steering is on, otherwise 0.
    short GetAVWndSimulateInfo() const { return short(m_bEnableSimulatePTZ); }
    bool isRegionMode() const { return m_bRectangle; }
    bool isPtzMode() const { return m_bEnableSimulatePTZ; }
    void setMouseMode(int nMode);

    void setKeepWnd(bool bKeep);
    void setWndProportion(double proportion);
    void setWndRealProportion(double proportion);
    void setRealProportionEnable(bool bEnable);
    double wndProportion() const { return m_wndPreportion; }
    void changePreportion();
    void ChangedVRWidgetSize();
    void moveVRWidget(bool bButton, bool bToolBar);
    void MouseStyle(int nDirection);

    QToolButton* vrToolButton() const { return m_btnVRTool; }
    CVRToolWidget* vrToolWidget() const { return m_vrtoolWidgt; }
    // Asks for a 4:3 shape, so a width of 640 gives a height of 480.
    int heightForWidth(int w) const override { return w * 3 / 4; }

public slots:
    void setFloating(bool bFloating);
    void setActive(bool bActive, bool bNotify);
    void setActive(bool bActive) { setActive(bActive, false); }
    void SetWndStatus(int nStatus);
    void onTimeOut();
    void onBtnVRTool(bool bChecked);
    void onSetVRFishType(int nType, int nMount, int nShape);

signals:
    void action(QSubWidget*);
    void floatingChanged(bool);
    void sig_rightBtnClick();
    void DoubleClickVideoWidget(int);
    // Direction code, then 0 to begin the movement or 1 to end it.
    void sig_sendPtzCommand(int, int);
    // Frame handle and the two corners of the region under the mouse, in frame coordinates. Equal
    // corners mean an empty region.
    void sig_RectanglePoint(void*, QPoint, QPoint);
    // Frame handle, both corners as dragged and so in no fixed order, then the frame's width and
    // height for scaling them.
    void sig_selectRegion(void*, QPoint, QPoint, int, int);
    void sig_mouseMovePoint();
    void sig_setText(QString);
    void sig_setVRMountAndShapeType(int, int);
    // The first number is the kind: 0 press, 1 release, 2 drag inside the frame, 3 displacement, 4
    // wheel. The next two are a frame position, or the displacement for kind 3. The last is a time
    // in milliseconds for kind 3, the wheel angle for kind 4 and otherwise 0.
    void sig_vrMouseEventType(int, int, int, int);
    // The frame's native window was made again (reparenting, floating): the new handle replaces the old.
    void frameHandleChanged(void* hOld, void* hNew);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPoint toFrame(const QPoint& surfacePoint) const;
    bool insideFrame(const QPoint& framePoint) const;
    bool fisheye() const { return m_nFishVRType > 0; }
    void deleteVRControls();
    bool showsIdlePicture() const;
    void updateIdleFace();

    QString m_msg;
    // Non-null marks picture mode, during which the frame is hidden.
    std::unique_ptr<QImage> m_image;
    CVideoFrame* m_subFrame;
    bool m_bFloating = false;
    bool m_bKeepWnd = false;
    int m_ntimerId = 0;
    QTimer m_mouseTimer;
    int m_nWinIndex;
    // The handle last announced. eventFilter compares against it, so the same handle is not
    // reported twice.
    void* m_hWnd = nullptr;
    bool m_bEnableSimulatePTZ = false;
    bool m_bRectangle = false;
    QRect m_rectRegion;
    // True while the left button is held down.
    bool m_baction = false;
    int m_nCenterx = 0;
    int m_nCentery = 0;
    // Half-width and half-height of the PTZ dead zone around the centre, each a fifth of the
    // distance to the edge.
    int m_stepx = 0;
    int m_stepy = 0;
    bool m_bActive = false;
    // The direction under the pointer, kept up to date without a button held; m_nCommand is the
    // one already sent and still to be ended.
    int m_nTempCommand = center;
    int m_nCommand = center;
    bool m_bPlaying = false;
    // Width divided by height. 0 means no fixed ratio, and the frame then fills the area even when
    // m_bKeepWnd is set.
    double m_wndPreportion = 0;
    double m_wndRealPreportion = 4.0 / 3.0;
    bool m_bRealPreportion = false;
    // In surface coordinates, with (0, 0) standing for no movement yet.
    QPoint m_cursorPoint;
    QPoint m_lBtnDownPoint;
    QWidget* m_TitleWidget;
    QToolButton* m_btnVRTool = nullptr;
    CVRToolWidget* m_vrtoolWidgt = nullptr;
    QPoint m_PointFrame;
    _WND_TYPE m_wndtype = Monitor_Wnd;
    // 0 means no fisheye view. It also tells onSetVRFishType whether a type is new.
    int m_nFishVRType = 0;
    QDateTime m_leftPressDateTime;
};
