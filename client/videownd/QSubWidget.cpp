/*
 * Runs the surface of one video cell: it keeps the native child frame placed below a title strip
 * and turns mouse input into signals. resizeEvent derives the frame rectangle, the centre and the
 * dead zone, which the mouse handlers then read. The flags set by setMouseMode choose between PTZ
 * steering and region dragging, while a positive fisheye type adds pointer events in frame
 * coordinates. SetWndStatus switches between playing and the idle face, and eventFilter reports a
 * replaced native handle. The fisheye controls come and go with onSetVRFishType, so the helpers
 * that place them test for null.
 */
#include "QSubWidget.h"

#include "CVRToolWidget.h"
#include "CVideoFrame.h"
#include "VideoGeometry.h"
#include "kit/CStyleManager.h"

#include <QCloseEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QWheelEvent>

#include <array>
#include <cstdlib>

namespace {

constexpr int kQSubWidgetTitleHeight = 20;
constexpr int kRegionTimerMs = 10;
// A region smaller than this in both directions is a click, not a selection.
constexpr int kMinRegion = 5;
// Below this frame width the fisheye controls take their small size.
constexpr int kSmallFrameWidth = 240;
// The PTZ pointing cursors' pictures are this many pixels square.
constexpr int kCursorSide = 32;

// Indexed by the direction code that mouseMoveEvent passes to MouseStyle, so the order here must
// match the numeric values of center and the go constants.
const std::array<const char*, 9> kDirectionCursors = {
    ":/resources/images/ptzcenter.png",   ":/resources/images/ptzup.png",
    ":/resources/images/ptzdown.png",     ":/resources/images/ptzleft.png",
    ":/resources/images/ptzright.png",    ":/resources/images/ptzleftup.png",
    ":/resources/images/ptzleftdown.png", ":/resources/images/ptzrightup.png",
    ":/resources/images/ptzrightdown.png"};

// The selectors match the object name VRTool. %1 stands in four places, and a single arg() call
// fills them all with the icon directory.
const char* const kVRToolStyle =
    "QToolButton#VRTool{border:0px;background: transparent;background-color:rgb(0,0,0,200);"
    "border-image:url(%1/Ferrow/VR_Tool_Normal.png)}"
    "QToolButton#VRTool:hover{border:0px;background: transparent;background-color:rgb(0,0,0,200);"
    "border-image:url(%1/Ferrow/VR_Tool_Select.png)}"
    "QToolButton#VRTool:press{border:0px;background: transparent;background-color:rgb(0,0,0,200);"
    "border-image:url(%1/Ferrow/VR_Tool_Select.png)}"
    "QToolButton#VRTool:checked{border:0px;background: transparent;background-color:rgb(0,0,0,200);"
    "border-image:url(%1/Ferrow/VR_Tool_Select.png);}";

// winId() makes Qt create the native window if there is none yet, so the caller gets a usable
// handle before the widget is first shown.
void* HandleOf(QWidget* widget)
{
    return reinterpret_cast<void*>(widget->winId());
}

// Controls over the video must be native windows themselves, or the frame's native window hides
// them on X11 and Wayland.
void KeepAboveVideo(QWidget* widget)
{
    widget->setAttribute(Qt::WA_NativeWindow);
    widget->raise();
}

} // namespace

QSubWidget::QSubWidget(QWidget* parent, int nWinIndex)
    : QFrame(parent), m_subFrame(new CVideoFrame(this)), m_nWinIndex(nWinIndex),
      m_TitleWidget(new QWidget(this))
{
    setObjectName("QSubWidget");
    m_subFrame->setMouseTracking(true);
    setMouseTracking(true);
    m_subFrame->installEventFilter(this);
    m_hWnd = HandleOf(m_subFrame);
    setCursor(Qt::PointingHandCursor);
    // This old-style connection looks the slot up by name at run time, so the parent must declare
    // slot_dbVideoWidget(). The slot takes no argument, which drops the window index the signal
    // carries.
    connect(this, SIGNAL(DoubleClickVideoWidget(int)), parent, SLOT(slot_dbVideoWidget()));
    connect(&m_mouseTimer, &QTimer::timeout, this, &QSubWidget::onTimeOut);

    m_TitleWidget->setStyleSheet("QToolButton{background:transparent;}");
    m_TitleWidget->hide();
    m_TitleWidget->setFixedHeight(kQSubWidgetTitleHeight);
    m_TitleWidget->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_TitleWidget->setCursor(Qt::ArrowCursor);
    m_PointFrame = QPoint(0, m_TitleWidget->height());

    connect(m_subFrame, &CVideoFrame::setWndStatus, this, &QSubWidget::SetWndStatus);
    connect(m_subFrame, &CVideoFrame::sig_setVRFishType, this, &QSubWidget::onSetVRFishType);
    connect(this, &QSubWidget::sig_setVRMountAndShapeType, m_subFrame,
            &CVideoFrame::sig_setVRMountAndShapeType);
    connect(this, &QSubWidget::sig_vrMouseEventType, m_subFrame, &CVideoFrame::sig_vrMouseEventType);
}

QSubWidget::~QSubWidget() = default;

// Watches the frame for a new native window. It uses internalWinId(), which reads the handle
// without creating a window as winId() would.
bool QSubWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_subFrame && event->type() == QEvent::WinIdChange) {
        void* hNew = reinterpret_cast<void*>(m_subFrame->internalWinId());
        // The handle is zero while the old window is gone and the new one is not there yet.
        // Skipping that keeps the old handle, so listeners get one old-to-new pair.
        if (hNew && hNew != m_hWnd) {
            void* hOld = m_hWnd;
            m_hWnd = hNew;
            emit frameHandleChanged(hOld, hNew);
        }
    }
    return QFrame::eventFilter(watched, event);
}

void QSubWidget::SetMessage(const QString& text)
{
    m_msg = text;
    update();
}

// Enters picture mode: the text only decides whether anything happens, and an empty one is
// ignored. The blank QImage serves as a flag, since isPictureMode() tests the pointer and not the
// image.
void QSubWidget::StatPicture(const QString& text)
{
    if (text.isEmpty())
        return;
    if (!m_image) {
        m_image = std::make_unique<QImage>();
        m_subFrame->hide();
    }
    update();
}

void QSubWidget::StopPicture()
{
    m_image.reset();
    m_subFrame->show();
    update();
}

// Leaves both mouse modes, as setMouseMode(0) does, and repaints as well.
void QSubWidget::Refresh()
{
    m_bEnableSimulatePTZ = false;
    m_bRectangle = false;
    update();
}

// 0 turns both modes off, 1 turns on PTZ steering, and any other value turns on region selection.
// The two flags are therefore never set together.
void QSubWidget::setMouseMode(int nMode)
{
    m_bEnableSimulatePTZ = nMode == 1;
    m_bRectangle = nMode != 0 && nMode != 1;
}

QRect QSubWidget::GetFrameRect(QPoint* screenPos) const
{
    if (screenPos)
        *screenPos = m_subFrame->mapToGlobal(QPoint(0, 0));
    return m_subFrame->geometry();
}

void QSubWidget::setKeepWnd(bool bKeep)
{
    if (bKeep == m_bKeepWnd)
        return;
    m_bKeepWnd = bKeep;
    changePreportion();
}

void QSubWidget::setWndProportion(double proportion)
{
    m_wndPreportion = proportion;
    changePreportion();
}

// The real ratio is stored in either case, so setRealProportionEnable(true) can pick it up later.
// It reshapes the frame at once only while real proportions are on.
void QSubWidget::setWndRealProportion(double proportion)
{
    if (m_bRealPreportion) {
        m_wndPreportion = proportion;
        changePreportion();
    }
    m_wndRealPreportion = proportion;
}

// Switching off leaves the current ratio in force until setWndProportion() sets another.
void QSubWidget::setRealProportionEnable(bool bEnable)
{
    m_bRealPreportion = bEnable;
    if (bEnable) {
        m_wndPreportion = m_wndRealPreportion;
        changePreportion();
    }
}

// Fits the frame into the area under the title strip, whose height is reserved even while the
// title is hidden. The frame has a fixed size, so a change of size or ratio has to come through
// here to show.
void QSubWidget::changePreportion()
{
    const QRect rect =
        VideoGeometry::FrameRect(width(), height(), m_TitleWidget->height(), m_bKeepWnd, m_wndPreportion);
    m_subFrame->setFixedSize(rect.size());
    m_subFrame->move(rect.topLeft());
    m_PointFrame = rect.topLeft();
    if (m_bKeepWnd)
        moveVRWidget(true, true);
}

// Sizes the controls for the current frame width, so the frame must be laid out first. It does
// nothing until both the button and the toolbar exist.
void QSubWidget::ChangedVRWidgetSize()
{
    if (!m_btnVRTool || !m_vrtoolWidgt)
        return;
    const bool small = m_subFrame->width() < kSmallFrameWidth;
    const bool twoRows = m_vrtoolWidgt->layoutType() == 1;
    m_btnVRTool->setFixedSize(small ? QSize(10, 10) : QSize(20, 20));
    m_vrtoolWidgt->changedBtnSize(small ? 1 : 0);
    // A row is as high as the button, 10 or 20 pixels. A 200-pixel frame with two rows gets a
    // height of 20, a 240-pixel frame with two rows gets 40.
    m_vrtoolWidgt->setFixedHeight(small ? (twoRows ? 20 : 10) : (twoRows ? 40 : 20));
    if (!m_vrtoolWidgt->isHidden()) {
        m_vrtoolWidgt->hide();
        m_vrtoolWidgt->show();
    }
}

// Puts the button in the frame's lower left corner and the toolbar to the right of it. The button
// goes first because the toolbar's place is read from the button's geometry.
void QSubWidget::moveVRWidget(bool bButton, bool bToolBar)
{
    const QPoint p = pos();
    const QRect frame = m_subFrame->geometry();
    if (bButton && m_btnVRTool) {
        m_btnVRTool->hide();
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. With the surface at
        // (0, 0), a frame bottom of 319 and a 20-pixel button give y = 300, so the button fills
        // rows 300 to 319.
        m_btnVRTool->move(frame.left() + p.x(), frame.bottom() - m_btnVRTool->height() + 1 + p.y());
        m_btnVRTool->show();
        m_btnVRTool->raise();
    }
    if (bToolBar && m_vrtoolWidgt && m_btnVRTool) {
        const QRect button = m_btnVRTool->geometry();
        m_vrtoolWidgt->move(button.right() + 1 + p.x(),
                            button.bottom() - m_vrtoolWidgt->height() + 1 + p.y());
        m_vrtoolWidgt->raise();
        m_vrtoolWidgt->update();
    }
}

// Remembers the direction as well as showing its cursor: the next left press in PTZ mode sends
// m_nTempCommand. A code outside the table, such as -1, gives the plain arrow.
void QSubWidget::MouseStyle(int nDirection)
{
    m_nTempCommand = nDirection;
    if (nDirection < 0 || nDirection >= int(kDirectionCursors.size())) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    // Through an icon, so a high-density screen gets the picture drawn at twice the size.
    const QPixmap pixmap = QIcon(QString::fromLatin1(kDirectionCursors[size_t(nDirection)]))
                               .pixmap(QSize(kCursorSide, kCursorSide), devicePixelRatioF());
    if (pixmap.isNull()) {
        setCursor(Qt::ArrowCursor);
    } else {
        // The hot spot counts in logical pixels and belongs in the middle. At double density the
        // 64-pixel picture is 32 logical pixels wide, so it lands at 16. The real size is asked
        // for because an icon may yield a smaller picture than requested.
        const QSizeF side = pixmap.deviceIndependentSize();
        setCursor(QCursor(pixmap, int(side.width()) / 2, int(side.height()) / 2));
    }
}

// Moves the surface between its parent's layout and a window of its own. setWindowFlags() hides
// the widget, so both branches must show it again.
void QSubWidget::setFloating(bool bFloating)
{
    if (bFloating) {
        // Taken before the flags change, while the position still refers to the docked place, so
        // the window opens where the surface stood.
        const QPoint at = mapToGlobal(QPoint(0, 0));
        setWindowFlags(Qt::Window);
        move(at);
        showNormal();
        m_bFloating = true;
    } else {
        setWindowFlags(Qt::Widget);
        show();
        m_bFloating = false;
    }
    emit floatingChanged(bFloating);
}

// The title's visibility follows playing, not activity; being active only raises it above its
// siblings. The second argument has no effect here.
void QSubWidget::setActive(bool bActive, bool)
{
    m_bActive = bActive;
    m_TitleWidget->setVisible(m_bPlaying);
    if (bActive)
        m_TitleWidget->raise();
}

// Zero means idle and any other value means playing. The title strip and the idle face both follow
// from that.
void QSubWidget::SetWndStatus(int nStatus)
{
    m_bPlaying = nStatus != 0;
    m_TitleWidget->setVisible(m_bPlaying);
    updateIdleFace();
}

void QSubWidget::setWndType(_WND_TYPE type)
{
    m_wndtype = type;
    updateIdleFace();
}

bool QSubWidget::showsIdlePicture() const
{
    return m_wndtype != TourConfig_Wnd && m_wndtype != Decoder_Wnd;
}

// Passes on the same test that paintEvent uses, so the frame and the surface around it agree on
// whether the idle picture appears.
void QSubWidget::updateIdleFace()
{
    m_subFrame->setIdle(!m_bPlaying, showsIdlePicture());
}

void QSubWidget::onTimeOut()
{
    m_mouseTimer.stop();
    if (!m_baction && m_bActive && m_TitleWidget->isVisible())
        m_TitleWidget->hide();
}

void QSubWidget::onBtnVRTool(bool bChecked)
{
    if (!m_vrtoolWidgt)
        return;
    if (bChecked) {
        moveVRWidget(false, true);
        m_vrtoolWidgt->show();
    } else {
        m_vrtoolWidgt->hide();
    }
}

void QSubWidget::deleteVRControls()
{
    delete m_btnVRTool;
    m_btnVRTool = nullptr;
    delete m_vrtoolWidgt;
    m_vrtoolWidgt = nullptr;
}

// Type 0 removes the controls. The first nonzero type builds the button and a hidden toolbar, and
// later calls just give the existing toolbar its new mount and shape.
void QSubWidget::onSetVRFishType(int nType, int nMount, int nShape)
{
    if (nType == 0) {
        deleteVRControls();
        m_nFishVRType = 0;
        return;
    }
    if (!m_btnVRTool && nType != m_nFishVRType) {
        m_btnVRTool = new QToolButton(this);
        m_btnVRTool->setFixedSize(20, 20);
        m_btnVRTool->setFocusPolicy(Qt::TabFocus);
        m_btnVRTool->setToolTip(tr("VR Tools"));
        m_btnVRTool->setAutoFillBackground(true);
        m_btnVRTool->setObjectName("VRTool");
        m_btnVRTool->setCheckable(true);
        // The sheet is set on the surface, and the object name given above lets its selectors
        // reach the button.
        setStyleSheet(QString::fromLatin1(kVRToolStyle).arg(CStyleManager::styleDir() + "/icons"));
        KeepAboveVideo(m_btnVRTool);
        moveVRWidget(true, false);
        m_btnVRTool->show();
        connect(m_btnVRTool, &QToolButton::clicked, this, &QSubWidget::onBtnVRTool);
    }
    if (m_vrtoolWidgt) {
        m_vrtoolWidgt->setShowType(nMount, nShape);
        m_nFishVRType = nType;
        return;
    }
    if (nType != m_nFishVRType) {
        m_vrtoolWidgt = new CVRToolWidget(nType, nMount, nShape, this);
        connect(m_vrtoolWidgt, &CVRToolWidget::sig_setVRMountAndShapeType, m_subFrame,
                &CVideoFrame::sig_setVRMountAndShapeType);
        KeepAboveVideo(m_vrtoolWidgt);
        // Size comes before place, because the toolbar's y depends on its height. The button is
        // moved again too, since on a small frame it has just shrunk from 20 to 10 pixels.
        ChangedVRWidgetSize();
        moveVRWidget(true, true);
        m_vrtoolWidgt->hide();
    }
    // Stored last: the checks above compare the new type with the previous one to decide whether
    // controls must be built.
    m_nFishVRType = nType;
}

QPoint QSubWidget::toFrame(const QPoint& surfacePoint) const
{
    return m_subFrame->mapFrom(this, surfacePoint);
}

// The first row and column count as outside: a 320-pixel frame accepts x from 1 to 319.
bool QSubWidget::insideFrame(const QPoint& p) const
{
    return p.x() > 0 && p.x() < m_subFrame->width() && p.y() > 0 && p.y() < m_subFrame->height();
}

// Reports the region being dragged at each tick, in frame coordinates. A cursor point of (0, 0)
// means that the mouse has not moved since the press, so nothing is sent.
void QSubWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_ntimerId)
        return QFrame::timerEvent(event);
    if (m_baction && m_cursorPoint.x() > 0 && m_cursorPoint.y() > 0)
        emit sig_RectanglePoint(m_hWnd, toFrame(m_lBtnDownPoint), toFrame(m_cursorPoint));
}

// Starts whatever the current mode does with a drag. The action signal goes out first, before any
// command or pointer event.
void QSubWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        m_baction = true;
        emit action(this);
        if (m_bEnableSimulatePTZ) {
            // The command is the direction the cursor already shows. The second argument is 0 to
            // begin a command and 1 to end it.
            m_nCommand = m_nTempCommand;
            emit sig_sendPtzCommand(m_nTempCommand, 0);
        } else if (m_bRectangle) {
            m_lBtnDownPoint = at;
            m_cursorPoint = QPoint(0, 0);
            m_ntimerId = startTimer(kRegionTimerMs);
        }
        if (fisheye()) {
            m_lBtnDownPoint = at;
            const QPoint inFrame = toFrame(at);
            if (insideFrame(inFrame)) {
                m_leftPressDateTime = QDateTime::currentDateTime();
                // From here the press point is in frame coordinates, so that later displacements
                // can be taken from points in the same system.
                m_lBtnDownPoint = inFrame;
                emit sig_vrMouseEventType(0, inFrame.x(), inFrame.y(), 0);
            }
        }
    } else if (event->button() == Qt::RightButton) {
        emit sig_rightBtnClick();
    }
    QFrame::mousePressEvent(event);
}

void QSubWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (m_bEnableSimulatePTZ) {
        const int dx = at.x() - m_nCenterx;
        const int dy = at.y() - m_nCentery;
        // The limits come from the halved size, so a width of 641 accepts x from 0 to 640.
        if (at.x() >= 0 && at.x() <= 2 * m_nCenterx && at.y() >= 0 && at.y() <= 2 * m_nCentery) {
            // The dead zone needs both offsets to be small. On a 640 by 500 surface the steps are
            // 64 and 50: the point (350, 100) has offsets 30 and -150, leaves the zone upwards and
            // gives goUp.
            const int direction = (std::abs(dx) > m_stepx || std::abs(dy) > m_stepy)
                                      ? VideoGeometry::ConfirmDirectOfMouse(dx, dy)
                                      : int(center);
            MouseStyle(direction);
            // The old direction is ended before the new one begins. Going from goUp to goRight
            // sends (goUp, 1) and then (goRight, 0); going from goUp to the middle sends only
            // (goUp, 1), as center is no movement.
            if (m_baction && (direction != m_nCommand || m_nCommand == center)) {
                if (m_nCommand > center)
                    emit sig_sendPtzCommand(m_nCommand, 1);
                if (direction > center)
                    emit sig_sendPtzCommand(direction, 0);
                m_nCommand = direction;
            }
        } else if (m_baction) {
            MouseStyle(-1);
            emit sig_sendPtzCommand(m_nCommand, 1);
            // MouseStyle(-1) has just put -1 into m_nTempCommand. Resetting both to center keeps
            // that from being sent as a command, and lets movement start afresh when the pointer
            // comes back.
            m_nTempCommand = m_nCommand = center;
        }
    } else if (m_baction) {
        if (m_bRectangle) {
            // A drag beyond the surface sticks to its edge instead of giving coordinates outside
            // it.
            m_cursorPoint = QPoint(qBound(0, at.x(), 2 * m_nCenterx), qBound(0, at.y(), 2 * m_nCentery));
        } else if (fisheye()) {
            const QPoint inFrame = toFrame(at);
            if (insideFrame(inFrame)) {
                emit sig_vrMouseEventType(2, inFrame.x(), inFrame.y(), 0);
            } else {
                const QPoint moved = inFrame - m_lBtnDownPoint;
                const int ms = int(QDateTime::currentDateTime().msecsTo(m_leftPressDateTime));
                emit sig_vrMouseEventType(3, moved.x(), moved.y(), ms);
            }
        }
    }
    QFrame::mouseMoveEvent(event);
}

// Ends the drag the press began: PTZ mode sends the stop, region mode reports the selection, and
// fisheye mode sends its closing events.
void QSubWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QFrame::mouseReleaseEvent(event);
    m_baction = false;
    if (m_ntimerId)
        killTimer(m_ntimerId);
    if (m_bEnableSimulatePTZ) {
        emit sig_sendPtzCommand(m_nCommand, 1);
        m_nCommand = center;
    } else if (m_bRectangle) {
        const QPoint p1 = toFrame(m_lBtnDownPoint);
        const QPoint p2 = toFrame(m_cursorPoint);
        const int fw = m_subFrame->width();
        const int fh = m_subFrame->height();
        // Unlike insideFrame(), this accepts all four edges, so a selection may reach the border
        // of the frame.
        const auto inside = [&](QPoint p) { return p.x() >= 0 && p.x() <= fw && p.y() >= 0 && p.y() <= fh; };
        // A region is dropped if the mouse never moved, if it is small both ways, or if a corner
        // lies outside the frame. A region of 3 by 40 pixels passes, as only one side is below the
        // minimum.
        if (m_cursorPoint == QPoint(0, 0) ||
            (std::abs(p1.x() - p2.x()) < kMinRegion && std::abs(p1.y() - p2.y()) < kMinRegion) ||
            !inside(p1) || !inside(p2))
            return;
        emit sig_selectRegion(m_hWnd, p1, p2, fw, fh);
        m_lBtnDownPoint = m_cursorPoint = QPoint(0, 0);
        // Two equal corners make an empty rectangle, which replaces the last one reported during
        // the drag.
        const QPoint origin = toFrame(QPoint(0, 0));
        emit sig_RectanglePoint(m_hWnd, origin, origin);
    }
    const QPoint inFrame = toFrame(event->position().toPoint());
    if (fisheye() && insideFrame(inFrame)) {
        // Kind 3 carries the whole displacement and the milliseconds since the press, and goes out
        // ahead of the release itself, kind 1.
        const QPoint moved = inFrame - m_lBtnDownPoint;
        emit sig_vrMouseEventType(3, moved.x(), moved.y(),
                                  int(m_leftPressDateTime.msecsTo(QDateTime::currentDateTime())));
        emit sig_vrMouseEventType(1, inFrame.x(), inFrame.y(), 0);
    }
    QFrame::mouseReleaseEvent(event);
}

void QSubWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit DoubleClickVideoWidget(m_nWinIndex);
    QFrame::mouseDoubleClickEvent(event);
}

// The event is accepted even when it is not used, so the wheel does not reach the parent widget.
void QSubWidget::wheelEvent(QWheelEvent* event)
{
    const QPoint inFrame = toFrame(event->position().toPoint());
    if (fisheye() && insideFrame(inFrame))
        emit sig_vrMouseEventType(4, inFrame.x(), inFrame.y(), event->angleDelta().y());
    event->accept();
}

void QSubWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    if (!m_bPlaying && showsIdlePicture())
        CVideoFrame::PaintIdlePicture(painter, rect().adjusted(2, 2, -2, -2));
    if (!m_msg.isEmpty()) {
        QFont font = painter.font();
        // The text grows with the surface: 500 pixels give 20 points. Under 25 pixels the division
        // yields 0, which is no valid font size, hence the minimum of 1.
        font.setPointSize(qMax(1, width() / 25));
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(QColor(255, 255, 255, 255));
        painter.drawText(rect(), Qt::AlignCenter, m_msg);
    }
}

// Brings the title strip back after onTimeOut has hidden it on an active, playing surface.
void QSubWidget::moveEvent(QMoveEvent* event)
{
    QFrame::moveEvent(event);
    if (m_bActive && m_bPlaying)
        m_TitleWidget->show();
}

// Renews the values that mouseMoveEvent steers by; they are zero until the first resize. A width
// of 640 gives a centre of 320 and a step of 64.
void QSubWidget::resizeEvent(QResizeEvent* event)
{
    m_nCenterx = width() / 2;
    m_nCentery = height() / 2;
    m_stepx = m_nCenterx / 5;
    m_stepy = m_nCentery / 5;
    // Must run before the fisheye controls are adjusted, because their size and place are read
    // from the frame's new geometry.
    changePreportion();
    QFrame::resizeEvent(event);
    if (fisheye()) {
        ChangedVRWidgetSize();
        moveVRWidget(true, true);
    }
}

void QSubWidget::closeEvent(QCloseEvent* event)
{
    if (!m_bFloating)
        return QFrame::closeEvent(event);
    // Closing a floating surface docks it again. Ignoring the event keeps Qt from hiding the
    // widget that has just been shown in its parent.
    setFloating(false);
    event->ignore();
}
