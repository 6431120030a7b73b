#pragma once

#include <QStandardItemModel>

#include <functional>

// A device tree whose devices may leave their channel rows to be made when first needed: such a
// device reports children, and its rows are made when a view expands it, a filter looks into it or
// the program asks for them.
class CDeviceTreeModel : public QStandardItemModel
{
    Q_OBJECT
public:
    using ChannelMaker = std::function<QList<QStandardItem*>(const QStandardItem& device, int count)>;

    CDeviceTreeModel(ChannelMaker maker, QObject* parent);

    // Before the device joins the tree: its `count` channel rows wait until they are needed.
    static void deferChannels(QStandardItem* device, int count);
    static int deferredChannels(const QStandardItem* device);
    // Makes the device's waiting rows; they take a checked device's check.
    void makeChannels(QStandardItem* device);
    void makeAllChannels();
    // A model's tree when it is one, for callers that hold it as a plain item model.
    static void makeChannelsOf(QStandardItemModel* model, QStandardItem* device);

    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    ChannelMaker m_maker;
};
