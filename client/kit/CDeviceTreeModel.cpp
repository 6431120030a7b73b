/*
 * Keeps a count on a device item in place of its channel rows and makes the rows on demand.
 * hasChildren and canFetchMore read that count, so a view draws an expander and calls fetchMore on
 * opening, which ends in makeChannels like the direct calls do. A count of 0 means nothing is
 * waiting, so repeated calls are harmless.
 */
#include "CDeviceTreeModel.h"

namespace {

// Kept apart from the roles the pages read.
constexpr int kDeferredChannelsRole = Qt::UserRole + 0x400;

} // namespace

CDeviceTreeModel::CDeviceTreeModel(ChannelMaker maker, QObject* parent)
    : QStandardItemModel(parent), m_maker(std::move(maker))
{}

void CDeviceTreeModel::deferChannels(QStandardItem* device, int count)
{
    device->setData(count > 0 ? QVariant(count) : QVariant(), kDeferredChannelsRole);
}

int CDeviceTreeModel::deferredChannels(const QStandardItem* device)
{
    return device ? device->data(kDeferredChannelsRole).toInt() : 0;
}

void CDeviceTreeModel::makeChannels(QStandardItem* device)
{
    const int count = deferredChannels(device);
    if (count <= 0)
        return;
    QList<QStandardItem*> rows = m_maker(*device, count);
    if (device->isCheckable() && device->checkState() == Qt::Checked)
        for (QStandardItem* row : rows)
            row->setCheckState(Qt::Checked);
    // The count is cleared before the rows go in, because appendRows notifies views and slots at
    // once; one that asked again with the count still set would get a second set of rows.
    deferChannels(device, 0);
    device->appendRows(rows);
}

void CDeviceTreeModel::makeAllChannels()
{
    for (int g = 0; g < rowCount(); ++g) {
        QStandardItem* group = item(g);
        for (int d = 0; d < group->rowCount(); ++d)
            makeChannels(group->child(d));
    }
}

void CDeviceTreeModel::makeChannelsOf(QStandardItemModel* model, QStandardItem* device)
{
    if (auto* tree = qobject_cast<CDeviceTreeModel*>(model))
        tree->makeChannels(device);
}

bool CDeviceTreeModel::hasChildren(const QModelIndex& parent) const
{
    return canFetchMore(parent) || QStandardItemModel::hasChildren(parent);
}

bool CDeviceTreeModel::canFetchMore(const QModelIndex& parent) const
{
    return parent.isValid() && deferredChannels(itemFromIndex(parent)) > 0;
}

void CDeviceTreeModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid())
        makeChannels(itemFromIndex(parent));
}
