#pragma once

#include "DeviceTreeTypes.h"

#include <QFrame>
#include <QModelIndex>

class CDeviceTree;
class CMyListView;
class QAction;
class QSignalMapper;
class QStandardItemModel;

// The panel of groups, devices and channels most pages show on their left, with the view project
// list for the live view. Talks to the engine only to remove a view project.
class CDeviceTreeWidget : public QFrame
{
    Q_OBJECT
public:
    CDeviceTreeWidget(QWidget* parent, int nTreeType);

    CDeviceTree* deviceTree() const { return m_deviceTree; }
    CMyListView* viewList() const { return m_listViewProject; }
    QList<SELECT_CHANNEL> getSelectedChannels() const;
    void seleteDevice(long device);

signals:
    void realPlay(long, int, int, int);
    void stopRealPlay(long, int);
    void playDevice(long, int);
    void stopDevice(long);
    void rebootDevice(long);
    void synDeviceTime(long);
    void syncDeviceTimeByGroup(long);
    void talk(long);
    void removeGroup(long);
    void doubleClickedChannel(long, int);
    void channelClicked(long, int);
    void clearSourcetable();
    void addDeviceToHevlo(long, int, QString);
    void dragStart(long, int, int);
    void channelSelected(long, int);
    void changedChannelCheck(long, int);
    void noticeHasSelectedChannels(bool);
    void doubleClickedView(int);

public slots:
    void onGetSelectedChannels();
    void onChangedCheck(const QModelIndex& index);
    void onViewRowDoubleClicked(const QModelIndex& index);
    void onViewRowClicked(const QModelIndex& index);
    void onViewRightClicked(const QModelIndex& index);
    void onViewCommand(int command);
    void onSelectDeviceChannel(long device, int channel);
    void onChangeDeviceTreeStatue(int) {}

protected:
    void showEvent(QShowEvent*) override {}

private:
    // The checked channels of the check box tree in tree order; group check states count only when
    // asked to.
    QList<SELECT_CHANNEL> checkedChannels(bool bGroupsCount) const;

    CDeviceTree* m_deviceTree;
    int m_treeType;
    CMyListView* m_listViewProject;
    QAction* m_actionRemoveView;
    QSignalMapper* m_signalMapper;
    QModelIndex m_currentViewIndex;
};
