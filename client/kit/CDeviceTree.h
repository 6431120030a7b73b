#pragma once

#include "DeviceTreeTypes.h"

#include <QFrame>
#include <QModelIndex>
#include <QPersistentModelIndex>

class CDeviceTreeView;
class FilterWidget;
class QAction;
class QMenu;
class QStandardItem;

// The tree of groups, devices and channels of one tree type; turns the operator's gestures into
// signals with device ids, channels and commands for the page that holds it.
class CDeviceTree : public QFrame
{
    Q_OBJECT
public:
    CDeviceTree(QWidget* parent, int nTreeType);

    CDeviceTreeView* treeView() const { return m_treeview; }
    int treeType() const { return m_treeType; }
    void selectItem(QStandardItem* item);
    void selectDevice(long device);
    // The context menu of an item as the operator would see it; the caller owns it.
    QMenu* buildMenu(const QModelIndex& index);

signals:
    void realPlay(long, int, int, int);
    void stopRealPlay(long, int);
    void playDevice(long, int);
    void stopDevice(long);
    void rebootDevice(long);
    void synDeviceTime(long);
    void syncDeviceTimeByGroup(long);
    void removeGroup(long);
    void talk(long);
    void config(long);
    void GetRecordDevice(long, int);
    void GetRecordLocal(long, int);
    void channelClicked(long, int);
    void changedCheck(const QModelIndex&);
    void clearSourcetable();
    void doubleClickedChannel(long, int);
    void addDeviceToHevlo(long, int, QString);
    void dragStart(long, int, int);

public slots:
    void onCommand(QAction* action);
    void onDeviceOperation(int command, long id, int channel, int source);
    void onDoubleClicked(const QModelIndex& index);
    void onLeftClicked(const QModelIndex& index);
    void onRightClicked(const QModelIndex& index);
    void onCheckChanged(const QModelIndex& index);
    void onRowsInsert(const QModelIndex& parent, int first, int last);

private:
    // Persistent: rows move or go while the context menu is open (a device changes group or is
    // removed), and its command must reach the item it was opened on or none.
    QPersistentModelIndex m_currentIndex;
    FilterWidget* m_filterWidget;
    CDeviceTreeView* m_treeview;
    int m_treeType;
};
