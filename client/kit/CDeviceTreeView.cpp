/*
 * Turns mouse events on a device tree into click, check and drag signals. A press makes the row
 * under the pointer current and stores its position and target; later moves compare against that
 * position and, once far enough, send the stored target with dragStart. A release is offered to
 * the check strip first and reaches QTreeView only if the strip does not take it.
 */
#include "CDeviceTreeView.h"

#include "CModelManager.h"
#include "CheckStrip.h"
#include "DeviceTreeTypes.h"

#include <QApplication>
#include <QMouseEvent>

// Channel -1 stands for a whole device with several channels, while a camera gives its single
// channel 0. Device 0 means there is no target: a group, an invalid index or a disconnected
// device.
DeviceTreeTarget TargetOfItem(const QModelIndex& index)
{
    if (!index.isValid())
        return {};
    switch (index.data(NodeTypeRole).toInt()) {
    case DeviceTreeItemType_Channel:
        return {index.data(CommandRole).toLongLong(), index.data(NIDRole).toInt()};
    case DeviceTreeItemType_Device: {
        const bool connected = index.data(CommandRole).toInt() > 0;
        return {connected ? long(index.data(NIDRole).toLongLong()) : 0L,
                index.data(NodeSubTypeRole).toInt() == kNodeSubTypeIpc ? 0 : -1};
    }
    default:
        return {};
    }
}

CDeviceTreeView::CDeviceTreeView(QWidget* parent, int nType) : QTreeView(parent), _nType(nType) {}

void CDeviceTreeView::currentIndexChanged(const QModelIndex& index)
{
    setCurrentIndex(index);
    emit leftClicked(index);
}

int CDeviceTreeView::getCurrentIndexData(const QModelIndex&)
{
    return 1;
}

void CDeviceTreeView::mousePressEvent(QMouseEvent* event)
{
    QTreeView::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    m_bDragging = false;
    // The pressed row is current and selected before any move, so a drag carries it whatever the
    // window system delivers next.
    const QModelIndex pressed = indexAt(at);
    if (pressed.isValid() && pressed != currentIndex())
        setCurrentIndex(pressed);
    if (event->button() == Qt::LeftButton)
        startPos = at;
    const QModelIndex current = currentIndex();
    const DeviceTreeTarget target = TargetOfItem(current);
    m_lCurDeviceID = target.device;
    m_nCurChannel = target.channel;
    // A press on empty space leaves the earlier row current; this test keeps that row from being
    // reported as clicked.
    if (!visualRect(current).contains(at))
        return;
    if (event->buttons() & Qt::RightButton)
        emit rightClicked(current);
    else if (event->buttons() & Qt::LeftButton)
        emit leftClicked(current);
}

void CDeviceTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    m_bDragging = false;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (CheckStrip::toggle(model(), index, visualRect(index), event->position().toPoint())) {
        emit checkChanged(index);
        return;
    }
    if (!index.isValid() && event->button() == Qt::RightButton)
        emit triggerBackContext();
    QTreeView::mouseReleaseEvent(event);
}

void CDeviceTreeView::mouseMoveEvent(QMouseEvent* event)
{
    // Once a drag left the press, the moves belong to it, not to the row selection.
    if (m_bDragging && (event->buttons() & Qt::LeftButton))
        return;
    m_bDragging = false;
    // The threshold keeps a slightly shaky click from becoming a drag: moving from (10, 10) to
    // (16, 14) counts as 6 + 4 = 10 pixels. A target with device 0 cannot be dragged.
    if ((event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - startPos).manhattanLength() >= QApplication::startDragDistance() &&
        m_lCurDeviceID > 0 &&
        (_nType == DeviceTreeType_RealPlay || _nType == DeviceTreeType_HevloDeviceSet)) {
        m_bDragging = true;
        emit dragStart(m_lCurDeviceID, m_nCurChannel, _nType);
        return;
    }
    QTreeView::mouseMoveEvent(event);
}
