/*
 * Edits which video channels are linked to an alarm, for one channel's arming record and one alarm
 * kind at a time. The record is borrowed through setChannel; updateLinkinfo copies the chosen
 * kind's links into table rows, and saveData copies the rows back. Until then, added, deleted and
 * edited rows exist in the table alone, so a switch of channel or kind saves before it loads. New
 * rows come from double clicks in the device tree, and the delegate limits what can be entered in
 * the number columns.
 */
#include "alarm/CAlarmLinkPanel.h"

#include "OlvarConfigAlarm.h"
#include "core/CGlobalLogic.h"
#include "core/ClientLog.h"
#include "kit/CModelManager.h"
#include "kit/CStyleManager.h"

#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>

namespace {
constexpr int kMaxLinks = 9;
constexpr int kMaxWindow = 9;
constexpr int kDefaultStay = 20;
constexpr int kLinkAlarmInput = 1;
constexpr int kIpcSubType = 1;
// Table columns in the order of the header labels; the delegate picks its range by these numbers.
enum Column
{
    ColDevice,
    ColChannel,
    ColWindow,
    ColPreset,
    ColStay,
    ColDelete
};
// The name cell carries the device and channel numbers under these roles, since its visible text
// isn't enough to write the link back.
constexpr int kDeviceRole = 55;
constexpr int kChannelRole = 56;

// Inclusive bounds; high below low marks a column that isn't edited.
struct Range
{
    int low, high;
};
Range rangeOf(int column)
{
    switch (column) {
    case ColWindow:
        return {1, 9};
    case ColPreset:
        return {0, 255};
    case ColStay:
        return {10, 999};
    default:
        return {0, -1};
    }
}

QTableWidgetItem* centred(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}
} // namespace

CAlarmLinkPanel::CAlarmLinkPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("CAlarmLinkPanel"));
    setMinimumHeight(285);
    setStyleSheet(QStringLiteral("color:rgb(135,135,135);"));
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    const QString underline = QStringLiteral("QLabel{border:0px;border-bottom:1px solid rgb(208,208,208);}");
    auto* config = new QLabel(tr("Link Config"), this);
    config->setMinimumHeight(25);
    config->setAlignment(Qt::AlignCenter);
    auto* list = new QLabel(tr("Link List"), this);
    list->setAlignment(Qt::AlignCenter);
    list->setStyleSheet(underline);
    auto* devices = new QLabel(tr("Link Device"), this);
    devices->setAlignment(Qt::AlignCenter);
    devices->setStyleSheet(underline);
    grid->addWidget(config, 0, 0);
    grid->addWidget(list, 0, 2);
    grid->addWidget(devices, 0, 4);

    auto* typeBox = new QWidget(this);
    typeBox->setObjectName(QStringLiteral("m_widgetAlarmType"));
    typeBox->setMinimumHeight(28);
    typeBox->setStyleSheet(QStringLiteral("#m_widgetAlarmType{border-top:1px solid rgb(146,146,146);}"));
    auto* typeGrid = new QGridLayout(typeBox);
    typeGrid->setSpacing(6);
    typeGrid->setContentsMargins(6, 6, 6, 6);
    typeGrid->addWidget(new QLabel(tr("Alarm Type"), typeBox), 0, 0);
    m_cmbAlarmType = new QComboBox(typeBox);
    m_cmbAlarmType->setMinimumWidth(90);
    m_cmbAlarmType->setContextMenuPolicy(Qt::NoContextMenu);
    typeGrid->addWidget(m_cmbAlarmType, 0, 1, 1, 2);
    typeGrid->setRowStretch(1, 1);
    grid->addWidget(typeBox, 1, 0, 2, 1);

    m_linkList = new QTableWidget(this);
    m_linkList->setAlternatingRowColors(true);
    m_linkList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_linkList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_linkList->setShowGrid(false);
    m_linkList->horizontalHeader()->setDefaultSectionSize(100);
    m_linkList->horizontalHeader()->setHighlightSections(false);
    m_linkList->verticalHeader()->hide();
    m_linkList->verticalHeader()->setDefaultSectionSize(25);
    m_linkList->setItemDelegate(new CAlarmLinkDelegate(m_linkList));
    m_linkList->setColumnCount(6);
    m_linkList->setHorizontalHeaderLabels(
        {tr("Device"), tr("Channel"), tr("Window"), tr("Preset Point"), tr("Stay Time"), QString()});
    m_linkList->horizontalHeader()->setStretchLastSection(true);
    m_linkList->setColumnWidth(ColDevice, 140);
    m_linkList->setColumnWidth(ColChannel, 180);
    grid->addWidget(m_linkList, 1, 2, 2, 2);

    m_deviceTree = new QTreeView(this);
    m_deviceTree->setFixedWidth(150);
    m_deviceTree->setHeaderHidden(true);
    m_deviceTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_deviceTree->setStyleSheet(
        QStringLiteral("border:0px;\nborder-top:1px solid rgb(146,146,146);\nbackground:rgba(0,0,0,0);"));
    m_deviceTree->setModel(CModelManager::Instance()->getModel(ModelType_DeviceTreeNormal));
    grid->addWidget(m_deviceTree, 1, 4, 2, 1);

    connect(m_cmbAlarmType, &QComboBox::currentIndexChanged, this, &CAlarmLinkPanel::onPolicyAlarmType);
    connect(m_deviceTree, &QTreeView::doubleClicked, this, &CAlarmLinkPanel::onTreeDoubleClicked);
}

// Saves the open table to the old record, then shows the new one. A null config detaches the
// panel: the table is emptied and saveData does nothing until a record is set again. A record has
// to stay alive while it is set here, because the next call still writes to it.
void CAlarmLinkPanel::setChannel(int device, int channelType, int channel, Olvar_AlarmArmConfig* config)
{
    if (m_armConfig != nullptr)
        saveData();
    m_nDeviceID = device;
    m_nChannel = channel;
    m_armConfig = config;
    // With -1, saveData refuses to write until updateLinkinfo has chosen a kind for the new
    // record.
    m_nCurType = -1;
    // Refilling the kind list must not save the old table into the new record.
    m_loading = true;
    changeAlarmTypeCmb(channelType);
    m_loading = false;
    updateLinkinfo();
}

void CAlarmLinkPanel::changeAlarmTypeCmb(int channelType)
{
    // The entry count tells which list is in place, one entry for an alarm input and three for
    // video, so the box is refilled only when the type changes. The two counts must stay different
    // for this to work.
    const int wanted = channelType == kLinkAlarmInput ? 1 : 3;
    if (m_cmbAlarmType->count() != wanted) {
        m_cmbAlarmType->clear();
        if (channelType == kLinkAlarmInput) {
            m_cmbAlarmType->addItem(tr("IO Alarm"), 0);
        } else {
            m_cmbAlarmType->addItem(tr("Motion Detect"), 0);
            m_cmbAlarmType->addItem(tr("Camera Masking"), 1);
            m_cmbAlarmType->addItem(tr("Video Loss"), 2);
        }
    }
    m_cmbAlarmType->setCurrentIndex(0);
}

void CAlarmLinkPanel::updateLinkinfo()
{
    m_linkList->setRowCount(0);
    if (m_armConfig == nullptr)
        return;
    // The entry's data is the index into armConfig: Camera Masking carries 1 and reads
    // armConfig[1].
    m_nCurType = m_cmbAlarmType->currentData().toInt();
    const Olvar_ArmConfig& slot = m_armConfig->armConfig[m_nCurType];
    // A stored count outside 0 to 9 is cut to that range before it drives the loop: 12 gives 9, -1
    // gives 0.
    const int count = qBound(0, int(slot.nLinkedVideoNum), kMaxLinks);
    for (int i = 0; i < count; ++i) {
        const Olvar_LinkVideoPolicy& p = slot.policy[i];
        appandLinkChannel(p.lDeviceID, p.nChannel, p.nStream, p.nVWndNo, p.nPresetPoint, p.nStayTime);
    }
}

void CAlarmLinkPanel::appandLinkChannel(int device, int channel, int, int window, int preset, int stayTime)
{
    Olvar_DeviceInfo info;
    // Checked before insertRow, so a device without info leaves no empty row.
    if (CGlobalLogic::Instance()->getDeviceInfo(device, &info) <= 0)
        return;
    const int row = m_linkList->rowCount();
    m_linkList->insertRow(row);
    QTableWidgetItem* name = centred(QString::fromLocal8Bit(info.name));
    // onTreeDoubleClicked builds the same key to find a channel that is already linked.
    name->setData(IDRole, QStringLiteral("%1-%2").arg(device).arg(channel));
    name->setData(kDeviceRole, device);
    name->setData(kChannelRole, channel);
    m_linkList->setItem(row, ColDevice, name);
    m_linkList->setItem(row, ColChannel, centred(QString::number(channel + 1)));
    // Windows are stored from 0 and shown from 1; saveData subtracts the 1 again.
    m_linkList->setItem(row, ColWindow, centred(QString::number(window + 1)));
    m_linkList->setItem(row, ColPreset, centred(preset > 0 ? QString::number(preset) : tr("None")));
    m_linkList->setItem(row, ColStay, centred(QString::number(stayTime)));
    auto* remove = new QToolButton;
    remove->setStyleSheet(
        QStringLiteral("QToolButton{border:0px solid white;color:#666666;background:rgba(0,0,0,0);}"
                       "QToolButton:hover{color:blue;}"));
    remove->setIcon(QIcon(CStyleManager::styleDir() + QStringLiteral("/buttons/tab_close.png")));
    connect(remove, &QToolButton::clicked, this, &CAlarmLinkPanel::onDeletePolicy);
    m_linkList->setCellWidget(row, ColDelete, remove);
}

void CAlarmLinkPanel::saveData()
{
    if (m_armConfig == nullptr || m_nCurType < 0)
        return;
    Olvar_ArmConfig& slot = m_armConfig->armConfig[m_nCurType];
    const int rows = qMin(m_linkList->rowCount(), kMaxLinks);
    // Entries past this count keep their old contents; updateLinkinfo reads no further than the
    // count.
    slot.nLinkedVideoNum = rows;
    for (int r = 0; r < rows; ++r) {
        Olvar_LinkVideoPolicy& p = slot.policy[r];
        if (QTableWidgetItem* name = m_linkList->item(r, ColDevice)) {
            p.lDeviceID = name->data(kDeviceRole).toInt();
            p.nChannel = name->data(kChannelRole).toInt();
            p.nStream = 0;
        }
        if (QTableWidgetItem* window = m_linkList->item(r, ColWindow))
            p.nVWndNo = window->text().toInt() - 1;
        // The word shown for no preset isn't a number, so toInt gives 0: a new link's -1 is shown
        // as that word and saved as 0.
        if (QTableWidgetItem* preset = m_linkList->item(r, ColPreset))
            p.nPresetPoint = preset->text().toInt();
        if (QTableWidgetItem* stay = m_linkList->item(r, ColStay))
            p.nStayTime = stay->text().toInt();
    }
}

void CAlarmLinkPanel::onPolicyAlarmType(int)
{
    if (m_loading)
        return;
    // The box already shows the new kind, but m_nCurType still holds the old one, so the rows go
    // back to the slot they came from. updateLinkinfo then moves m_nCurType on and empties the
    // table; called first, it would lose the edits.
    saveData();
    updateLinkinfo();
}

// Links the pressed channel, or a device of kIpcSubType as its channel 0; other nodes are ignored.
// Channel nodes give the device number in CommandRole and their own number in NIDRole, while
// device nodes give the device number in NIDRole.
void CAlarmLinkPanel::onTreeDoubleClicked(const QModelIndex& index)
{
    int device = 0, channel = 0;
    const int node = index.data(NodeTypeRole).toInt();
    if (node == DeviceTreeItemType_Channel) {
        device = index.data(CommandRole).toInt();
        channel = index.data(NIDRole).toInt();
    } else if (node == DeviceTreeItemType_Device && index.data(NodeSubTypeRole).toInt() == kIpcSubType) {
        device = index.data(NIDRole).toInt();
    } else {
        return;
    }
    if (m_linkList->rowCount() >= kMaxLinks)
        return;
    const QString key = QStringLiteral("%1-%2").arg(device).arg(channel);
    int highest = 0;
    for (int r = 0; r < m_linkList->rowCount(); ++r) {
        QTableWidgetItem* name = m_linkList->item(r, ColDevice);
        if (name && name->data(IDRole).toString() == key) {
            qCDebug(lcClientAlarm) << "Channel Has Linked!";
            return;
        }
        if (QTableWidgetItem* window = m_linkList->item(r, ColWindow))
            highest = qMax(highest, window->text().toInt());
    }
    // The highest shown number, counted from 1, is passed on as a stored one, counted from 0,
    // which gives the next window: with 1 and 2 in use, 2 is passed and 3 shown. Once 9 is in use,
    // 8 is passed and 9 is shown again. The -1 stands for no preset.
    appandLinkChannel(device, channel, 0, qMin(highest, kMaxWindow - 1), -1, kDefaultStay);
}

void CAlarmLinkPanel::onDeletePolicy()
{
    QObject* button = sender();
    // Rows move up when one above them is removed, so the button is looked up in the table instead
    // of remembering a row number.
    for (int r = 0; r < m_linkList->rowCount(); ++r) {
        if (m_linkList->cellWidget(r, ColDelete) == button) {
            m_linkList->removeRow(r);
            m_linkList->setCurrentCell(-1, -1);
            return;
        }
    }
}

QWidget* CAlarmLinkDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                          const QModelIndex& index) const
{
    const Range range = rangeOf(index.column());
    // Returning no editor keeps the device, channel and delete columns from being edited.
    if (range.high < range.low)
        return nullptr;
    auto* spin = new QSpinBox(parent);
    spin->setRange(range.low, range.high);
    return spin;
}

void CAlarmLinkDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* spin = qobject_cast<QSpinBox*>(editor);
    if (spin == nullptr)
        return QStyledItemDelegate::setEditorData(editor, index);
    const QString text = index.data().toString();
    // The text is compared through CAlarmLinkPanel::tr, the context that filled the cell; the
    // delegate's own tr could give another word. No preset opens the spin box at 0.
    spin->setValue(index.column() == ColPreset && text == CAlarmLinkPanel::tr("None") ? 0 : text.toInt());
}

void CAlarmLinkDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const
{
    auto* spin = qobject_cast<QSpinBox*>(editor);
    if (spin == nullptr)
        return QStyledItemDelegate::setModelData(editor, model, index);
    // Takes in typed text the spin box hasn't interpreted yet, so that value() is current.
    spin->interpretText();
    const int value = spin->value();
    model->setData(index, index.column() == ColPreset && value == 0 ? CAlarmLinkPanel::tr("None")
                                                                    : QString::number(value));
}
