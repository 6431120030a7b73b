/*
 * Declares the page whose tile list doubles as the plan's slot order. Spacers are kept in a list
 * of their own, so they do not count as channels.
 */
#pragma once

#include "OlvarClientRecords.h"

#include <QList>
#include <QWidget>

class CDeviceTreeWidget;
class CHevloDeviceSetItem;
class CScrollArea;
class QGridLayout;
class QLabel;

// The record plan's channels: the device tree on the left, a tile per plan slot on the right. Every
// add and removal is stored at once.
class CHevloDeviceSetWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CHevloDeviceSetWidget(QWidget* parent = nullptr);

    // Gives 1 when the store accepted the record and -1 otherwise; out may be null.
    int saveHevlo(long slot, long device, int channel, const QString& channelName, Olvar_HevloDevice* out);
    // Compares device and channel only; the name plays no part.
    int getDeviceHasAdd(long device, int channel, const QString& name) const;
    int showDevicesList(const Olvar_HevloDevice* devices, int count);
    int updateItemListLayout();

    const QList<CHevloDeviceSetItem*>& tiles() const { return m_deviceSetItemList; }
    CDeviceTreeWidget* treeWidget() const { return m_treeWidget; }
    CScrollArea* scrollArea() const { return m_scrollArea; }
    QWidget* tileArea() const { return m_DeviceListWidget; }

public slots:
    void onAddDeviceToHevlo(long device, int channel, const QString& name);
    void onRemoveDevice(long device, int channel, long tile);
    void onBtnSave();
    // Starts a drag only when treeType is DeviceTreeType_HevloDeviceSet.
    void onDragStart(long device, int channel, int treeType);
    // A channel of -1 means the whole device, which is added after the user agrees.
    void onAddDevicePlanByDrag(long device, int channel);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CHevloDeviceSetItem* newTile(const Olvar_HevloDevice& record);
    CHevloDeviceSetItem* spacer(int row);

    CDeviceTreeWidget* m_treeWidget;
    CScrollArea* m_scrollArea;
    QLabel* m_emptyHint;
    QWidget* m_DeviceListWidget;
    QGridLayout* m_DeviceListLayout;
    QList<CHevloDeviceSetItem*> m_deviceSetItemList;
    // Spacer n closes grid row n; the list grows as needed and is not shortened.
    QList<CHevloDeviceSetItem*> m_deviceSpaceList;
};
