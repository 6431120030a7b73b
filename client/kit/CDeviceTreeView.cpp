#include "CDeviceTreeView.h"

#include "CModelManager.h"
#include "CheckStrip.h"
#include "DeviceTreeTypes.h"

#include <QApplication>
#include <QMouseEvent>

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
    if (event->button() == Qt::LeftButton)
        startPos = event->position().toPoint();
    const QModelIndex current = currentIndex();
    const DeviceTreeTarget target = TargetOfItem(current);
    m_lCurDeviceID = target.device;
    m_nCurChannel = target.channel;
    if (!visualRect(current).contains(event->position().toPoint()))
        return;
    if (event->buttons() & Qt::RightButton)
        emit rightClicked(current);
    else if (event->buttons() & Qt::LeftButton)
        emit leftClicked(current);
}

void CDeviceTreeView::mouseReleaseEvent(QMouseEvent* event)
{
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
    if ((event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - startPos).manhattanLength() >= QApplication::startDragDistance() &&
        m_lCurDeviceID > 0 && (_nType == DeviceTreeType_RealPlay || _nType == DeviceTreeType_HevloDeviceSet))
        emit dragStart(m_lCurDeviceID, m_nCurChannel, _nType);
    QTreeView::mouseMoveEvent(event);
}
