/*
 * Stacks the device tree and the view project list in one panel and passes on what happens in
 * them. The tree's signals go out again as the panel's own, apart from config, which goes straight
 * to the global logic, and changedCheck, which makes the panel read the check boxes again. Both
 * channel reports rest on one walk over the shared select model, not on the tree widget. The view
 * list's last valid row is remembered, and the Remove command acts on that row.
 */
#include "CDeviceTreeWidget.h"

#include "CDeviceTree.h"
#include "CDeviceTreeModel.h"
#include "CDeviceTreeView.h"
#include "CModelManager.h"
#include "CMyListView.h"
#include "FancyMessageBox.h"
#include "core/CGlobalLogic.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QSignalMapper>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kTitleHeight = 25;

// The parent owns the button. It stretches in width but not in height, so the titles keep their
// size while the visible pane takes the rest of the panel.
QToolButton* TitleButton(QWidget* parent, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName("DeviceTreeTitleButton");
    button->setText(text);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFixedHeight(kTitleHeight);
    return button;
}

// A partly checked item counts as unchecked, so a group or device in that state adds nothing by
// itself and its children are judged by their own boxes.
bool Checked(const QStandardItem* item)
{
    return item->checkState() == Qt::Checked;
}

} // namespace

// Both panes are built for every tree type; the list starts hidden and the title buttons swap the
// two. The children are parented to the panel, which deletes them.
CDeviceTreeWidget::CDeviceTreeWidget(QWidget* parent, int nTreeType)
    : QFrame(parent), m_deviceTree(new CDeviceTree(this, nTreeType)), m_treeType(nTreeType),
      m_listViewProject(new CMyListView(this)), m_actionRemoveView(new QAction(tr("Remove"), this)),
      m_signalMapper(new QSignalMapper(this))
{
    setObjectName("DeviceTreeWidget");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QToolButton* devices = TitleButton(this, tr("Devices"));
    QToolButton* views = TitleButton(this, tr("View"));
    m_deviceTree->setObjectName("DeviceProjectTable");
    m_listViewProject->setObjectName("ViewProjectTable");
    m_listViewProject->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_listViewProject->setModel(CModelManager::Instance()->getModel(ModelType_ViewProjectList));
    // Double click is left out of the edit triggers because it is reported through
    // onViewRowDoubleClicked; editing starts from a click on a selected row or from the keyboard.
    m_listViewProject->setEditTriggers(QAbstractItemView::SelectedClicked |
                                       QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_listViewProject->hide();
    layout->addWidget(devices);
    layout->addWidget(m_deviceTree);
    layout->addWidget(views);
    layout->addWidget(m_listViewProject);
    connect(devices, &QToolButton::clicked, this, [this] {
        m_deviceTree->show();
        m_listViewProject->hide();
    });
    connect(views, &QToolButton::clicked, this, [this] {
        m_deviceTree->hide();
        m_listViewProject->show();
    });
    // These tree types show the tree alone: without the titles there is no button left to bring up
    // the view list.
    if (nTreeType == DeviceTreeType_PlaybackDevice || nTreeType == DeviceTreeType_PlaybackLocal ||
        nTreeType == DeviceTreeType_DeviceConfig || nTreeType == DeviceTreeType_HevloDeviceSet) {
        devices->hide();
        views->hide();
        m_listViewProject->hide();
    }
    // The action's command number travels through the mapper: triggered calls map(), the mapper
    // looks up its sender and emits mappedInt with ViewListCommand_Remove, which ends in
    // onViewCommand. A further command needs its own mapping here and a branch there.
    m_signalMapper->setMapping(m_actionRemoveView, ViewListCommand_Remove);
    connect(m_actionRemoveView, &QAction::triggered, m_signalMapper, qOverload<>(&QSignalMapper::map));
    connect(m_signalMapper, &QSignalMapper::mappedInt, this, &CDeviceTreeWidget::onViewCommand);

    connect(m_deviceTree, &CDeviceTree::realPlay, this, &CDeviceTreeWidget::realPlay);
    connect(m_deviceTree, &CDeviceTree::stopRealPlay, this, &CDeviceTreeWidget::stopRealPlay);
    connect(m_deviceTree, &CDeviceTree::playDevice, this, &CDeviceTreeWidget::playDevice);
    connect(m_deviceTree, &CDeviceTree::stopDevice, this, &CDeviceTreeWidget::stopDevice);
    connect(m_deviceTree, &CDeviceTree::rebootDevice, this, &CDeviceTreeWidget::rebootDevice);
    connect(m_deviceTree, &CDeviceTree::synDeviceTime, this, &CDeviceTreeWidget::synDeviceTime);
    connect(m_deviceTree, &CDeviceTree::syncDeviceTimeByGroup, this,
            &CDeviceTreeWidget::syncDeviceTimeByGroup);
    connect(m_deviceTree, &CDeviceTree::talk, this, &CDeviceTreeWidget::talk);
    connect(m_deviceTree, &CDeviceTree::removeGroup, this, &CDeviceTreeWidget::removeGroup);
    connect(m_deviceTree, &CDeviceTree::doubleClickedChannel, this, &CDeviceTreeWidget::doubleClickedChannel);
    connect(m_deviceTree, &CDeviceTree::channelClicked, this, &CDeviceTreeWidget::channelClicked);
    connect(m_deviceTree, &CDeviceTree::clearSourcetable, this, &CDeviceTreeWidget::clearSourcetable);
    connect(m_deviceTree, &CDeviceTree::addDeviceToHevlo, this, &CDeviceTreeWidget::addDeviceToHevlo);
    connect(m_deviceTree, &CDeviceTree::dragStart, this, &CDeviceTreeWidget::dragStart);
    connect(m_deviceTree, &CDeviceTree::changedCheck, this, &CDeviceTreeWidget::onChangedCheck);
    connect(m_deviceTree, &CDeviceTree::config, CGlobalLogic::Instance(), &CGlobalLogic::config);
    connect(m_listViewProject, &CMyListView::clicked, this, &CDeviceTreeWidget::onViewRowClicked);
    connect(m_listViewProject, &CMyListView::doubleClicked, this, &CDeviceTreeWidget::onViewRowDoubleClicked);
    connect(m_listViewProject, &CMyListView::rightClicked, this, &CDeviceTreeWidget::onViewRightClicked);
}

// Walks groups, devices and channels from the top and lets a checked parent stand for what is
// below it. With bGroupsCount set and a group checked, a device 7 that is no IP camera and has
// channels 0 to 3 gives {7,0} to {7,3}, even if none of their own boxes is checked. Without the
// flag the same group adds nothing unless the device or a channel is checked.
QList<SELECT_CHANNEL> CDeviceTreeWidget::checkedChannels(bool bGroupsCount) const
{
    QList<SELECT_CHANNEL> out;
    QStandardItemModel* model = CModelManager::Instance()->getModel(ModelType_DeviceTreeSelect);
    if (!model)
        return out;
    for (int g = 0; g < model->rowCount(); ++g) {
        QStandardItem* group = model->item(g);
        const bool groupChecked = bGroupsCount && Checked(group);
        for (int d = 0; d < group->rowCount(); ++d) {
            QStandardItem* device = group->child(d);
            const long id = device->data(NIDRole).toLongLong();
            const bool deviceChecked = groupChecked || Checked(device);
            // A checked IP camera is one entry with channel 0; its child rows are skipped, so it
            // cannot be listed twice.
            if (deviceChecked && device->data(NodeSubTypeRole).toInt() == kNodeSubTypeIpc) {
                out.append({id, 0});
                continue;
            }
            // This has to come before the loop below, which reads rowCount() afresh and so also
            // takes in channel rows added by this call.
            if (deviceChecked)
                CDeviceTreeModel::makeChannelsOf(model, device);
            for (int c = 0; c < device->rowCount(); ++c) {
                if (deviceChecked || Checked(device->child(c)))
                    out.append({id, device->child(c)->data(NIDRole).toInt()});
            }
        }
    }
    return out;
}

QList<SELECT_CHANNEL> CDeviceTreeWidget::getSelectedChannels() const
{
    return checkedChannels(false);
}

void CDeviceTreeWidget::seleteDevice(long device)
{
    m_deviceTree->selectDevice(device);
}

// The list is complete before the first signal goes out, so a slot that changes check boxes does
// not alter this round. With nothing checked, the message replaces the signals.
void CDeviceTreeWidget::onGetSelectedChannels()
{
    const QList<SELECT_CHANNEL> channels = checkedChannels(false);
    for (const SELECT_CHANNEL& c : channels)
        emit channelSelected(c.lDeviceID, c.nChannel);
    if (channels.isEmpty())
        FancyMessageBox::showMessage(tr("Please select some channels"));
}

// The changed index is not used: each change reports the whole current selection again, with group
// boxes counted, and not just the difference. The closing notice is sent only for a selection that
// is not empty, after its channels.
void CDeviceTreeWidget::onChangedCheck(const QModelIndex&)
{
    const QList<SELECT_CHANNEL> channels = checkedChannels(true);
    for (const SELECT_CHANNEL& c : channels)
        emit changedChannelCheck(c.lDeviceID, c.nChannel);
    if (channels.isEmpty())
        FancyMessageBox::showMessage(tr("Please select some channels"));
    else
        emit noticeHasSelectedChannels(true);
}

void CDeviceTreeWidget::onViewRowDoubleClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    m_currentViewIndex = index;
    emit doubleClickedView(index.data(MyDataRole).toInt());
}

void CDeviceTreeWidget::onViewRowClicked(const QModelIndex& index)
{
    if (index.isValid())
        m_currentViewIndex = index;
}

// The row is remembered before the menu opens because exec() blocks until the menu closes, and a
// chosen Remove runs onViewCommand within that time.
void CDeviceTreeWidget::onViewRightClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    m_currentViewIndex = index;
    QMenu menu;
    menu.addAction(m_actionRemoveView);
    menu.exec(QCursor::pos());
}

// The project is removed through the global logic first, and the row leaves the list only if that
// call returns more than 0, so a failed removal keeps its row.
void CDeviceTreeWidget::onViewCommand(int command)
{
    if (command != ViewListCommand_Remove || !m_currentViewIndex.isValid())
        return;
    if (CGlobalLogic::Instance()->removeViewProject(m_currentViewIndex.data(MyDataRole).toInt()) > 0)
        m_listViewProject->model()->removeRow(m_currentViewIndex.row(), m_currentViewIndex.parent());
}

// If the lookup finds no such channel, the tree keeps its current item.
void CDeviceTreeWidget::onSelectDeviceChannel(long device, int channel)
{
    if (QStandardItem* item = CModelManager::Instance()->findChannelItem(ModelType_DeviceTreeNormal, device,
                                                                         channel, DeviceTreeItemType_Channel))
        m_deviceTree->treeView()->setCurrentIndex(item->index());
}
