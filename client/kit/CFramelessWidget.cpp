/*
 * A child widget that the mouse drags and resizes inside a container rectangle. With no button
 * held, mouse moves sort the pointer position into a handle and a cursor shape; a left press
 * stores the starting geometry, and later moves apply the pointer's travel to that stored start.
 * The cursor shape chosen while hovering also decides between moving and resizing, so it has to
 * stay unchanged during a drag. The container and the geometry share the parent's coordinates,
 * while travel is measured in global ones.
 */
#include "kit/CFramelessWidget.h"

#include "kit/CStyleManager.h"

#include <QMouseEvent>
#include <QToolButton>

namespace {
constexpr int kBorder = 3;
constexpr int kMinimumSide = 25;
constexpr int kCloseSide = 20;
constexpr int kInitialSide = 100;
} // namespace

CFramelessWidget::CFramelessWidget(const QRect& container, QWidget* parent, bool closeButton)
    : QWidget(parent), m_containerArea(container)
{
    // Without tracking, Qt sends moves only while a button is held, and the hover step that picks
    // the handle would not run before a press.
    setMouseTracking(true);
    if (closeButton) {
        m_btnClose = new QToolButton(this);
        m_btnClose->setFixedSize(kCloseSide, kCloseSide);
        m_btnClose->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_btnClose->setStyleSheet(
            QStringLiteral("QToolButton{border:0px;border-image:url(%1/buttons/sys_cls.png)}")
                .arg(CStyleManager::styleDir()));
        connect(m_btnClose, &QToolButton::clicked, this, &CFramelessWidget::onClose);
    }
    setGeometry(container.left(), container.top(), kInitialSide, kInitialSide);
}

void CFramelessWidget::onClose()
{
    close();
}

// Sorts a widget-local point into a handle, stores it in m_position for wndResize() and returns
// the matching cursor. Both border limits count as inside: at width 100 the left edge is x 0 to 3
// and the right edge starts at x 97. Sides are tested before corners, so a corner is reached only
// when neither side test holds. The top-left corner matches no case and falls through to the move
// cursor.
Qt::CursorShape CFramelessWidget::getCursorShape(const QPoint& pos)
{
    const int x = pos.x();
    const int y = pos.y();
    const int w = width();
    const int h = height();
    const bool left = x <= kBorder;
    const bool right = x >= w - kBorder;
    const bool top = y <= kBorder;
    const bool bottom = y >= h - kBorder;
    if ((left || right) && y >= kBorder && y <= h - kBorder) {
        m_position = left ? Click_Position_Left : Click_Position_Right;
        return Qt::SizeHorCursor;
    }
    if (x >= kBorder && x <= w - kBorder && (top || bottom)) {
        m_position = top ? Click_Position_Top : Click_Position_Bottom;
        return Qt::SizeVerCursor;
    }
    if (right && bottom) {
        m_position = Click_Position_RightBottom;
        return Qt::SizeFDiagCursor;
    }
    if (left && bottom) {
        m_position = Click_Position_LeftBottom;
        return Qt::SizeBDiagCursor;
    }
    if (right && top) {
        m_position = Click_Position_RightTop;
        return Qt::SizeBDiagCursor;
    }
    m_position = Click_Position_Unknown;
    return Qt::SizeAllCursor;
}

void CFramelessWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_bLeftBtnState = true;
        // The drag works from these values rather than from the last step, so clamping at the
        // container edge adds up no drift: the widget picks the pointer up again when it comes
        // back.
        m_sourcePos = pos();
        // Global, because the widget moves under the pointer and a local position would shift with
        // it.
        m_clickPos = event->globalPosition().toPoint();
        m_sourceArea = geometry();
    }
    QWidget::mousePressEvent(event);
}

void CFramelessWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_bLeftBtnState = false;
    setCursor(Qt::ArrowCursor);
    m_CursorShape = Qt::ArrowCursor;
    m_sourceArea = geometry();
    QWidget::mouseReleaseEvent(event);
}

void CFramelessWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bLeftBtnState) {
        m_CursorShape = getCursorShape(event->position().toPoint());
        setCursor(m_CursorShape);
    } else if (m_CursorShape == Qt::SizeAllCursor) {
        wndMove(event);
    } else {
        wndResize(event);
    }
    QWidget::mouseMoveEvent(event);
}

void CFramelessWidget::leaveEvent(QEvent* event)
{
    setCursor(Qt::ArrowCursor);
    QWidget::leaveEvent(event);
}

void CFramelessWidget::resizeEvent(QResizeEvent* event)
{
    if (m_btnClose != nullptr)
        m_btnClose->move(0, 0);
    QWidget::resizeEvent(event);
}

// Clamps left and top first, then right and bottom. With a container whose right() is 399 and a
// widget 100 wide, x goes no further than 299.
void CFramelessWidget::wndMove(QMouseEvent* event)
{
    QPoint to = m_sourcePos + (event->globalPosition().toPoint() - m_clickPos);
    to.setX(std::max(to.x(), m_containerArea.left()));
    to.setY(std::max(to.y(), m_containerArea.top()));
    if (to.x() + width() > m_containerArea.right())
        to.setX(m_containerArea.right() - width());
    if (to.y() + height() > m_containerArea.bottom())
        to.setY(m_containerArea.bottom() - height());
    move(to);
}

void CFramelessWidget::wndResize(QMouseEvent* event)
{
    const QPoint delta = event->globalPosition().toPoint() - m_clickPos;
    const QRect& s = m_sourceArea;
    const QRect& c = m_containerArea;
    QRect area = s;
    const Click_Position p = m_position;

    if (p == Click_Position_Left || p == Click_Position_LeftBottom) {
        // Moving the left edge keeps the right edge in place. QRect::right() is left + width - 1,
        // hence the + 1: with right at 124 the left edge stops at 100, which leaves the minimum
        // width of 25.
        const int left = std::min(std::max(s.left() + delta.x(), c.left()), s.right() - kMinimumSide + 1);
        area.setLeft(left);
    }
    if (p == Click_Position_Top || p == Click_Position_RightTop) {
        const int top = std::min(std::max(s.top() + delta.y(), c.top()), s.bottom() - kMinimumSide + 1);
        area.setTop(top);
    }
    if (p == Click_Position_Right || p == Click_Position_RightBottom || p == Click_Position_RightTop) {
        // The left edge stays put here, so the width alone is limited, first by the container and
        // last by the minimum side.
        const int width = std::max(std::min(s.width() + delta.x(), c.right() - s.left()), kMinimumSide);
        area.setWidth(width);
    }
    if (p == Click_Position_Bottom || p == Click_Position_LeftBottom || p == Click_Position_RightBottom) {
        const int height = std::max(std::min(s.height() + delta.y(), c.bottom() - s.top()), kMinimumSide);
        area.setHeight(height);
    }
    setGeometry(area);
}
