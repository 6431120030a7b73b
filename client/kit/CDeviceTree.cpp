/*
 * Shows one device tree and turns clicks, double clicks, menu choices and check changes into
 * signals for the page that holds it. Double clicks and menu choices become a command, an id and a
 * channel, and both end in onDeviceOperation, which maps commands to signals. The tree type
 * decides which model is shown and which gestures count. What a role holds depends on the row: on
 * a device row NIDRole is the device id and CommandRole the connection state, while on a channel
 * row CommandRole is the device id and NIDRole the channel.
 */
#include "CDeviceTree.h"

#include "CDeviceTreeDelegate.h"
#include "CDeviceTreeView.h"
#include "CModelManager.h"
#include "FilterWidget.h"
#include "TreeExpansion.h"
#include "core/CGlobalData.h"
#include "core/CGlobalLogic.h"

#include <QCursor>
#include <QMenu>
#include <QStandardItem>
#include <QVBoxLayout>

namespace {

constexpr int kExpandDelayMs = 800;

bool IsCamera(const QModelIndex& index)
{
    return index.data(NodeSubTypeRole).toInt() == kNodeSubTypeIpc;
}

// Meaningful for device rows only: on a channel row the same role holds the device id, which would
// pass this test whatever the connection.
bool IsConnected(const QModelIndex& index)
{
    return index.data(CommandRole).toInt() > 0;
}

// Devices whose vendor library lets the operator talk to them.
bool CanTalk(int vendor)
{
    return vendor == DeviceVendor_Olv || vendor == DeviceVendor_Yadrel || vendor == DeviceVendor_Yadrel_Harlo;
}

// Camera vendors whose devices take reboot, time, talk and configuration from the tree.
bool CanManageCamera(int vendor)
{
    return CanTalk(vendor) || vendor == DeviceVendor_DH;
}

// The command number travels as the action's data, where onCommand reads it back; an action added
// without it would arrive as command 0.
QAction* AddCommand(QMenu* menu, const QString& text, int command)
{
    QAction* action = menu->addAction(text);
    action->setData(command);
    return action;
}

} // namespace

CDeviceTree::CDeviceTree(QWidget* parent, int nTreeType)
    : QFrame(parent), m_filterWidget(new FilterWidget(this)),
      m_treeview(new CDeviceTreeView(this, nTreeType)), m_treeType(nTreeType)
{
    setObjectName("DeviceTreeFrame");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 5, 3, 3);
    layout->setSpacing(5);
    m_filterWidget->setFixedHeight(20);
    m_filterWidget->hide();
    layout->addWidget(m_filterWidget);
    layout->addWidget(m_treeview);

    m_treeview->setIndentation(15);
    m_treeview->setItemDelegate(new CDeviceTreeDelegate(m_treeview));
    // The listed types show the normal model and the others the select model. selectDevice looks
    // its item up in the normal model, so it suits only trees of the listed types.
    const bool normal = nTreeType == DeviceTreeType_RealPlay || nTreeType == DeviceTreeType_TourConfig ||
                        nTreeType == DeviceTreeType_DeviceConfig ||
                        nTreeType == DeviceTreeType_HevloDeviceSet;
    QStandardItemModel* model =
        CModelManager::Instance()->getModel(normal ? ModelType_DeviceTreeNormal : ModelType_DeviceTreeSelect);
    m_treeview->setModel(model);
    m_treeview->setAllColumnsShowFocus(true);
    m_treeview->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_treeview->setSelectionMode(QAbstractItemView::SingleSelection);
    m_treeview->setAutoExpandDelay(kExpandDelayMs);
    m_treeview->setAnimated(true);
    m_treeview->setHeaderHidden(true);
    ExpandMadeRows(m_treeview);
    // The item view's own drag and drop stays off; drags leave through the view's dragStart
    // signal, which is passed on below.
    m_treeview->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_treeview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);

    connect(m_treeview, &CDeviceTreeView::leftClicked, this, &CDeviceTree::onLeftClicked);
    connect(m_treeview, &CDeviceTreeView::rightClicked, this, &CDeviceTree::onRightClicked);
    connect(m_treeview, &CDeviceTreeView::doubleClicked, this, &CDeviceTree::onDoubleClicked);
    connect(m_treeview, &CDeviceTreeView::checkChanged, this, &CDeviceTree::onCheckChanged);
    connect(m_treeview, &CDeviceTreeView::dragStart, this, &CDeviceTree::dragStart);
    // The model may be null, and connecting to it then would only give a warning.
    if (model)
        connect(model, &QAbstractItemModel::rowsInserted, this, &CDeviceTree::onRowsInsert);
}

void CDeviceTree::selectItem(QStandardItem* item)
{
    if (item)
        m_treeview->setCurrentIndex(item->index());
}

// Unlike selectItem, which only moves the current row, this goes through the view's
// currentIndexChanged, which also emits leftClicked. The page is therefore told of the device as
// if the operator had clicked it. An unknown device changes nothing.
void CDeviceTree::selectDevice(long device)
{
    if (QStandardItem* item = CModelManager::Instance()->findDeviceItem(ModelType_DeviceTreeNormal, device))
        m_treeview->currentIndexChanged(item->index());
}

// The playback and alarm types pass on the two roles as they stand, so their meaning follows the
// row type. The other trees get a resolved target: a connected camera with id 7 gives
// channelClicked(7, 0), another connected device with that id (7, -1), and a disconnected one
// reports device 0.
void CDeviceTree::onLeftClicked(const QModelIndex& index)
{
    m_currentIndex = index;
    const long commandId = index.data(CommandRole).toLongLong();
    const int nid = index.data(NIDRole).toInt();
    switch (m_treeType) {
    case DeviceTreeType_PlaybackDevice:
        emit GetRecordDevice(commandId, nid);
        break;
    case DeviceTreeType_PlaybackLocal:
    case DeviceTreeType_AlarmConfigSource:
    case DeviceTreeType_AlarmConfigLinkageChanel:
    case DeviceTreeType_AlarmConfigLinkageAlarmOutput:
    case DeviceTreeType_HevloDeviceSet:
        emit GetRecordLocal(commandId, nid);
        break;
    default: {
        const DeviceTreeTarget target = TargetOfItem(index);
        emit channelClicked(target.device, target.channel);
        break;
    }
    }
}

// A channel needs a status other than 0. A device row counts only if it is a camera, whose channel
// stays 0, and it must be connected except in the tour tree, where a camera can be picked while
// offline.
void CDeviceTree::onDoubleClicked(const QModelIndex& index)
{
    if (m_treeType != DeviceTreeType_RealPlay && m_treeType != DeviceTreeType_TourConfig &&
        m_treeType != DeviceTreeType_HevloDeviceSet)
        return;
    m_currentIndex = index;
    const int nodeType = index.data(NodeTypeRole).toInt();
    long device = 0;
    int channel = 0;
    if (nodeType == DeviceTreeItemType_Channel) {
        device = index.data(CommandRole).toLongLong();
        channel = index.data(NIDRole).toInt();
        if (index.data(MyDataRoleChannelStatus).toInt() == 0)
            return;
    } else if (nodeType == DeviceTreeItemType_Device) {
        if (!IsCamera(index))
            return;
        device = index.data(NIDRole).toLongLong();
        if (!IsConnected(index) && m_treeType != DeviceTreeType_TourConfig)
            return;
    } else if (m_treeType == DeviceTreeType_RealPlay) {
        return;
    }
    int command = DeviceTreeCommand_AddDeviceToHevlo;
    // In the live view tree a double click toggles: a playing row is closed, an idle one opened.
    // For an idle channel 2 of device 7 logged in by UUID, the command is the sub stream and
    // realPlay(7, 2, 1, Triggered_Source_DoubleClick) goes out. The tour tree has no toggle and
    // always opens.
    if (m_treeType != DeviceTreeType_HevloDeviceSet) {
        if (m_treeType == DeviceTreeType_RealPlay && index.data(MyDataRolePlayStatus).toInt() != 0) {
            command = DeviceTreeCommand_RealPlay_CloseStream;
        } else {
            // Devices reached through the cloud get the lighter stream.
            Olvar_DeviceInfo info{};
            // If the lookup fails, the login type is not consulted and the main stream is chosen.
            const bool found = CGlobalLogic::Instance()->getDeviceInfo(device, &info) > 0;
            command =
                found && (info.loginType == DeviceLoginType_CloudSN || info.loginType == DeviceLoginType_UUID)
                    ? DeviceTreeCommand_RealPlay_SubStream
                    : DeviceTreeCommand_RealPlay_MainStream;
        }
    }
    onDeviceOperation(command, device, channel, Triggered_Source_DoubleClick);
}

// Works down from groups to devices other than cameras, then to cameras and channels, and returns
// as soon as a row's entries are complete. The result is never null, but it is empty for an
// invalid index or a row with nothing to offer. The menu is a child of the tree, so one that is
// not deleted lives as long as the tree.
QMenu* CDeviceTree::buildMenu(const QModelIndex& index)
{
    auto* menu = new QMenu(this);
    const int nodeType = index.data(NodeTypeRole).toInt();
    const bool realPlay = m_treeType == DeviceTreeType_RealPlay;
    if (!index.isValid())
        return menu;
    if (nodeType == DeviceTreeItemType_Group) {
        // The group with id 0 cannot be removed, so its menu holds only the time entry.
        if (index.data(NIDRole).toLongLong() != 0)
            AddCommand(menu, tr("Remove"), DeviceTreeCommand_Remove);
        AddCommand(menu, tr("Sync the System Time of All Devices"), DeviceTreeCommand_SyncAllDeviceTime);
        return menu;
    }
    const bool device = nodeType == DeviceTreeItemType_Device;
    const bool channel = nodeType == DeviceTreeItemType_Channel;
    const long deviceId =
        device ? long(index.data(NIDRole).toLongLong()) : long(index.data(CommandRole).toLongLong());
    // May be null for a device the global data does not hold; the entries that depend on the
    // vendor are then left out.
    const DEVICE_INFO* known = CGlobalData::Instance()->GetDevice(deviceId);
    // A device with several channels gets commands for the whole device, and only in the live view
    // tree while it is connected.
    if (device && !IsCamera(index)) {
        if (!realPlay || !IsConnected(index))
            return menu;
        AddCommand(menu, tr("Open All by Main Stream"), DeviceTreeCommand_RealPlay_All_MainStream);
        AddCommand(menu, tr("Open All by Sub Stream"), DeviceTreeCommand_RealPlay_All_SubStream);
        AddCommand(menu, tr("Close All Channels"), DeviceTreeCommand_RealPlay_Close_All);
        AddCommand(menu, tr("Reboot Device"), DeviceTreeCommand_RebootDevice);
        AddCommand(menu, tr("Sync the System Time"), DeviceTreeCommand_SynDeviceTime);
        if (known && CanTalk(known->vendorType)) {
            QAction* talk = AddCommand(menu, tr("Talk"), DeviceTreeCommand_Talk);
            talk->setCheckable(true);
            talk->setChecked(known->bTalking);
        }
        AddCommand(menu, tr("Config"), DeviceTreeCommand_Config);
        return menu;
    }
    // Past this point the row is a channel or a connected camera, in both cases with a channel
    // status above 0.
    if ((device && !IsConnected(index)) || (!device && !channel) ||
        index.data(MyDataRoleChannelStatus).toInt() <= 0)
        return menu;
    QAction* mainStream = AddCommand(menu, tr("Main Stream"), DeviceTreeCommand_RealPlay_MainStream);
    QAction* extraStream = AddCommand(menu, tr("Extra Stream"), DeviceTreeCommand_RealPlay_SubStream);
    mainStream->setCheckable(true);
    extraStream->setCheckable(true);
    // The tour tree stops here: it offers the two streams without a check mark, since it shows no
    // playing state.
    if (!realPlay)
        return menu;
    // 0 is the main and 1 the extra stream, the same numbers onDeviceOperation passes to realPlay,
    // so the check mark shows the stream that is open.
    const int stream = index.data(MyDataRoleStreamType).toInt();
    mainStream->setChecked(stream == 0);
    extraStream->setChecked(stream == 1);
    if (stream != StreamType_Close)
        AddCommand(menu, tr("Close"), DeviceTreeCommand_RealPlay_CloseStream);
    // These commands act on the device as a whole, so a channel row does not get them even when
    // its device would allow them.
    if (device && known && CanManageCamera(known->vendorType)) {
        AddCommand(menu, tr("Reboot Device"), DeviceTreeCommand_RebootDevice);
        AddCommand(menu, tr("Sync the System Time"), DeviceTreeCommand_SynDeviceTime);
        QAction* talk = AddCommand(menu, tr("Talk"), DeviceTreeCommand_Talk);
        talk->setCheckable(true);
        talk->setChecked(known->bTalking);
        AddCommand(menu, tr("Config"), DeviceTreeCommand_Config);
    }
    return menu;
}

void CDeviceTree::onRightClicked(const QModelIndex& index)
{
    if (m_treeType != DeviceTreeType_RealPlay && m_treeType != DeviceTreeType_TourConfig)
        return;
    // Stored before the menu opens, because onCommand runs inside exec() and takes its target from
    // here and not from the menu.
    m_currentIndex = index;
    QMenu* menu = buildMenu(index);
    connect(menu, &QMenu::triggered, this, &CDeviceTree::onCommand);
    menu->exec(QCursor::pos());
    // The menu's parent is the tree, so without this each right click would leave one more menu
    // behind.
    menu->deleteLater();
}

void CDeviceTree::onCommand(QAction* action)
{
    const int command = action->data().toInt();
    // The row may have gone while the menu was open; the persistent index is then invalid and the
    // command is dropped.
    if (!m_currentIndex.isValid())
        return;
    const int nodeType = m_currentIndex.data(NodeTypeRole).toInt();
    if (m_treeType == DeviceTreeType_RealPlay && nodeType != DeviceTreeItemType_Group &&
        nodeType != DeviceTreeItemType_Device && nodeType != DeviceTreeItemType_Channel)
        return;
    // For groups and devices NIDRole is the id itself. On a channel row with CommandRole 7 and
    // NIDRole 2 the pair becomes id 7, channel 2.
    long id = m_currentIndex.data(NIDRole).toLongLong();
    int channel = 0;
    if (nodeType == DeviceTreeItemType_Channel) {
        id = m_currentIndex.data(CommandRole).toLongLong();
        channel = m_currentIndex.data(NIDRole).toInt();
    }
    onDeviceOperation(command, id, channel, Triggered_Source_RightMenu);
}

// The id is a group id for DeviceTreeCommand_Remove and DeviceTreeCommand_SyncAllDeviceTime and a
// device id otherwise. The source reaches the page only with realPlay. As a public slot it can be
// called without a gesture; it does not check the id, and an unknown command does nothing.
void CDeviceTree::onDeviceOperation(int command, long id, int channel, int source)
{
    switch (command) {
    case DeviceTreeCommand_RealPlay_MainStream:
        emit realPlay(id, channel, 0, source);
        break;
    case DeviceTreeCommand_RealPlay_SubStream:
        emit realPlay(id, channel, 1, source);
        break;
    case DeviceTreeCommand_RealPlay_CloseStream:
        emit stopRealPlay(id, channel);
        break;
    case DeviceTreeCommand_RealPlay_All_MainStream:
        emit playDevice(id, 0);
        break;
    case DeviceTreeCommand_RealPlay_All_SubStream:
        emit playDevice(id, 1);
        break;
    case DeviceTreeCommand_RealPlay_Close_All:
        emit stopDevice(id);
        break;
    case DeviceTreeCommand_RebootDevice:
        emit rebootDevice(id);
        break;
    case DeviceTreeCommand_SynDeviceTime:
        emit synDeviceTime(id);
        break;
    case DeviceTreeCommand_Remove:
        emit removeGroup(id);
        break;
    case DeviceTreeCommand_Talk:
        emit talk(id);
        break;
    case DeviceTreeCommand_Config:
        emit config(id);
        break;
    case DeviceTreeCommand_SyncAllDeviceTime:
        emit syncDeviceTimeByGroup(id);
        break;
    case DeviceTreeCommand_AddDeviceToHevlo: {
        QString caption;
        if (m_treeType == DeviceTreeType_HevloDeviceSet) {
            QStandardItem* item = CModelManager::Instance()->findDeviceItem(ModelType_DeviceTreeNormal, id);
            if (!item)
                return;
            // The channel number serves as the row number, so channel rows must stand in channel
            // order from 0. Without a row at that place the caption stays empty and the signal
            // still goes out, whereas a missing device ends the command.
            if (QStandardItem* child = item->child(channel))
                caption = child->text();
        }
        emit addDeviceToHevlo(id, channel, caption);
        break;
    }
    default:
        break;
    }
}

void CDeviceTree::onCheckChanged(const QModelIndex& index)
{
    m_currentIndex = index;
    if (m_treeType != DeviceTreeType_AlarmConfigSource &&
        m_treeType != DeviceTreeType_AlarmConfigLinkageChanel &&
        m_treeType != DeviceTreeType_AlarmConfigLinkageAlarmOutput)
        return;
    // The clearing signal goes first, so a listener empties its table before it handles the new
    // check; the other way round it would wipe what it had just filled.
    emit clearSourcetable();
    emit changedCheck(index);
}

// Opens the parent of new rows, so a group unfolds when a device joins it, and so does a device
// when CDeviceTreeModel makes its waiting channels.
void CDeviceTree::onRowsInsert(const QModelIndex& parent, int, int)
{
    m_treeview->expand(parent);
}
