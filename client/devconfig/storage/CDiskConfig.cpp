/*
 * Shows a device's disks as a table of partitions and runs disk actions on the selected one.
 * onUpdateConfig rebuilds the table from the record and drops the selection; a click on a
 * partition row sets it again, and the action slots refuse to run without one. A confirmed action
 * fills the control block inside the same record and calls onSaveConfig. The outcome arrives in
 * onUpdateSaveOpertionStorageInfoResult, which requests the configuration anew, has the device
 * rebooted or shows the failure.
 */
#include "devconfig/storage/CDiskConfig.h"
#include "devconfig/CPageButtons.h"

#include "core/CGlobalLogic.h"
#include "core/FailureText.h"
#include "devconfig/storage/CDiskPartitionWidget.h"
#include "kit/CMessageBox.h"
#include "kit/FancyMessageBox.h"
#include "kit/FlowLayout.h"

#include <OlvarConfigStorage.h>
#include <OlvarConfigTypes.h>

#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
// Index of the disk in the record's array, kept on the first cell of each row; -1 on the All row.
constexpr int kDiskRole = Qt::UserRole + 1;
constexpr int kPartRole = Qt::UserRole + 2;
constexpr int kMaxDisks = 8;
constexpr int kMaxParts = 4;

QStandardItem* Cell(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setEditable(false);
    return item;
}

// The count comes from the device, so it is clamped before it bounds a loop over the disks: 12
// gives 8 and -1 gives 0.
int Disks(const tagOlvar_DeviceStorageInfo& s)
{
    return std::clamp(s.stDeviceStorageInfoAll.iDiskNumber, 0, kMaxDisks);
}

// Same clamp for the partitions of one disk, to 0 to 4; the table and the partition action both
// loop by it.
int Parts(const tagOlvar_StorageDisk& d)
{
    return std::clamp(d.iPartNumber, 0, kMaxParts);
}

// The table leaves out types above FileSystemDriverType_Snapshot, so a larger number does not show
// up there as Unknown.
QString TypeText(int type)
{
    switch (type) {
    case FileSystemDriverType_ReadWrite:
        return CDiskConfig::tr("Read/Write");
    case FileSystemDriverType_Read:
        return CDiskConfig::tr("Read Only");
    case FileSystemDriverType_Redundant:
        return CDiskConfig::tr("Redundant");
    case FileSystemDriverType_Snapshot:
        return CDiskConfig::tr("Snapshot");
    default:
        return CDiskConfig::tr("Unknown");
    }
}
} // namespace

CDiskConfig::CDiskConfig(QWidget* parent)
    : CConfigPage(parent), _modelDisk(new QStandardItemModel(this)), tableViewDisk(new QTableView(this))
{
    setObjectName(QStringLiteral("DeviceConfigWidget_CDiskConfig"));
    _modelDisk->setHorizontalHeaderLabels({tr("No."), tr("Type"), tr("Status"), tr("Total Size"),
                                           tr("Free Size"), tr("Record Start Time"), tr("Record End Time")});
    tableViewDisk->setObjectName(QStringLiteral("tableViewDisk"));
    tableViewDisk->setModel(_modelDisk);
    tableViewDisk->setSelectionMode(QAbstractItemView::SingleSelection);
    tableViewDisk->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableViewDisk->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableViewDisk->setContextMenuPolicy(Qt::NoContextMenu);
    tableViewDisk->verticalHeader()->hide();
    tableViewDisk->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Columns as wide as their title and cells, so a small window cuts neither.
    tableViewDisk->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tableViewDisk->horizontalHeader()->setStretchLastSection(true);
    tableViewDisk->verticalScrollBar()->setObjectName(QStringLiteral("VerticalScrollBar"));
    tableViewDisk->horizontalScrollBar()->setObjectName(QStringLiteral("HorizontalScrollBar"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(30, 30, 30, 30);
    grid->addWidget(tableViewDisk, 0, 0, 1, 2);
    // The actions wrap onto a second row rather than cut their texts in a narrow window.
    auto* actions = new FlowLayout(0, 6, 6);
    grid->addLayout(actions, 1, 0);
    grid->setColumnStretch(0, 1);
    // Makes a button without placing it. Cancel uses this directly and so stays out of the
    // wrapping row of actions.
    auto button = [this](const QString& text) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setObjectName(QStringLiteral("NormalControlButton"));
        b->setMinimumSize(100, 35);
        return b;
    };
    // Also adds the button to the flow layout, so the order of the calls below is the order on
    // screen.
    auto action = [&](const QString& text) {
        QToolButton* b = button(text);
        actions->addWidget(b);
        return b;
    };
    toolButtonRWDisk = action(tr("R/W Disk"));
    toolButtonSnapshotDisk = action(tr("Snapshot Disk"));
    toolButtonReadOnlyDisk = action(tr("Read Only Disk"));
    toolButtonRedundantDisk = action(tr("Redundant Disk"));
    toolButtonFormat = action(tr("Format"));
    toolButtonRecover = action(tr("Recover"));
    toolButtonPartition = action(tr("Partition"));
    toolButtonCancel = button(tr("Cancel"));
    PinPageButtons(this, {toolButtonCancel});

    connect(tableViewDisk, &QTableView::clicked, this, &CDiskConfig::onClickedTableViewDisk);
    connect(toolButtonRWDisk, &QToolButton::clicked, this, &CDiskConfig::onClickedBtnReadWriteDisk);
    connect(toolButtonSnapshotDisk, &QToolButton::clicked, this, &CDiskConfig::onClickedBtnSnapshotDisk);
    connect(toolButtonReadOnlyDisk, &QToolButton::clicked, this, &CDiskConfig::onClickedBtnReadOnlyDisk);
    connect(toolButtonRedundantDisk, &QToolButton::clicked, this, &CDiskConfig::onClickedBtnRedundantDisk);
    connect(toolButtonFormat, &QToolButton::clicked, this, &CDiskConfig::onClickedBtnFormatDisk);
    connect(toolButtonRecover, &QToolButton::clicked, this, &CDiskConfig::onClickedBtnRecoverDisk);
    connect(toolButtonPartition, &QToolButton::clicked, this, &CDiskConfig::onClickedBtnPartitionDisk);
    connect(toolButtonCancel, &QToolButton::clicked, this, &CDiskConfig::returnToMainPanel);
}

// From 1024 MB on, the size is shown in GB with two decimals: 1536 gives 1.50GB, while 1023 stays
// 1023MB.
QString CDiskConfig::sizeText(int megabytes)
{
    if (megabytes >= 1024)
        return QString::asprintf("%0.2fGB", megabytes / 1024.0);
    return QStringLiteral("%1MB").arg(megabytes);
}

// Formats a device time in three ways: a valid one through QDateTime, an all-zero one as empty
// text, and any other with its raw numbers. A date such as 30 February 2024 is therefore shown as
// 2024-02-30 00:00:00 instead of vanishing.
QString CDiskConfig::timeText(const tagOlvar_Time& t)
{
    const QDateTime when(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
    if (when.date().isValid() && when.time().isValid())
        return when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // A partition that holds no recording yet has no time to show.
    if (t.year == 0 && t.month == 0 && t.day == 0 && t.hour == 0 && t.minute == 0 && t.second == 0)
        return {};
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                             t.second);
}

void CDiskConfig::onEnableAllControl(bool enable)
{
    // Cancel is left out, so the user can still leave the page while the other controls are
    // disabled.
    enableAllControlsBut(toolButtonCancel, enable);
}

void CDiskConfig::clearSelection()
{
    // -1 marks nothing selected in all three, since 0 is a real disk or partition index.
    m_nPhyNo = m_nPartNo = m_nLogicNo = -1;
}

// Rebuilds the whole table from the record: one All row with the sums, then a row for each
// partition of a known type.
void CDiskConfig::onUpdateConfig(int type, long device, int channel, char* config, int ok)
{
    // An answer meant for another page, device or channel must not replace the rows shown here.
    if (!isMine(type, device, channel))
        return;
    onEnableAllControl(ok != 0);
    const tagOlvar_DeviceStorageInfo s = record();
    _modelDisk->removeRows(0, _modelDisk->rowCount());
    QStandardItem* all = Cell(tr("All"));
    all->setData(-1, kDiskRole);
    all->setData(-1, kPartRole);
    // These two cells are kept by pointer because the All row goes in first, while its sums are
    // known only after the loop. The model owns them once the row is appended.
    QStandardItem* allTotal = Cell(QString());
    QStandardItem* allFree = Cell(QString());
    _modelDisk->appendRow(
        {all, Cell(tr("--")), Cell(QString()), allTotal, allFree, Cell(QString()), Cell(QString())});
    // Summed in 64 bits, since several large partitions together can exceed what an int holds in
    // megabytes.
    int64_t total = 0;
    int64_t free = 0;
    for (int d = 0; d < Disks(s); ++d) {
        const tagOlvar_StorageDisk& disk = s.stDeviceStorageInfoAll.vStorageDeviceInfoAll[d];
        for (int p = 0; p < Parts(disk); ++p) {
            const tagOlvar_DriverInformation& part = disk.diPartitions[p];
            // A partition of a type beyond the known ones gets no row and does not count in the
            // sums either.
            if (part.iDriverType > FileSystemDriverType_Snapshot)
                continue;
            // The text shows the physical disk number and the partition number, both counted from
            // 1: physical disk 0, partition 1 reads 1-2. onClickedTableViewDisk parses this text,
            // so its format must change together with that method.
            QStandardItem* number = Cell(QStringLiteral("%1-%2").arg(disk.iPhysicalNo + 1).arg(p + 1));
            // The array index is stored apart from the text because the physical number need not
            // equal the disk's position in the array.
            number->setData(d, kDiskRole);
            number->setData(p, kPartRole);
            const auto totalMb = static_cast<int32_t>(part.uiTotalSpace);
            const auto freeMb = static_cast<int32_t>(part.uiRemainSpace);
            total += totalMb;
            free += freeMb;
            _modelDisk->appendRow({number, Cell(TypeText(part.iDriverType)),
                                   Cell(part.iStatus == 0 ? tr("Normal") : tr("Error")),
                                   Cell(sizeText(totalMb)), Cell(sizeText(freeMb)),
                                   Cell(timeText(part.tmStartTimeNew)), Cell(timeText(part.tmEndTimeNew))});
        }
    }
    // sizeText takes an int, so the sum is clamped first. A sum above INT32_MAX megabytes is shown
    // as 2097152.00GB rather than wrapping round.
    allTotal->setText(sizeText(static_cast<int>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX))));
    allFree->setText(sizeText(static_cast<int>(std::clamp<int64_t>(free, INT32_MIN, INT32_MAX))));
    // The rows were replaced, so an earlier selection could point at a disk that is no longer
    // there or has moved.
    clearSelection();
    toolButtonSnapshotDisk->setVisible(s.bSupportSnap != 0);
    // Comes after onEnableAllControl, so that for these buttons the device's support flag has the
    // last word.
    for (QToolButton* action :
         {toolButtonRWDisk, toolButtonSnapshotDisk, toolButtonReadOnlyDisk, toolButtonRedundantDisk,
          toolButtonFormat, toolButtonRecover, toolButtonPartition})
        action->setEnabled(s.bSupportHardDiskOpertion != 0);
    CConfigPageBase::onUpdateConfig(type, device, channel, config, ok);
}

void CDiskConfig::onSaveConfig()
{
    CConfigPageBase::onSaveConfig();
}

// Turns the clicked row into the three selection numbers. The text 2-1 gives physical disk 1 and
// partition 0, and the array index comes from kDiskRole.
void CDiskConfig::onClickedTableViewDisk(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QStandardItem* number = _modelDisk->item(index.row(), 0);
    // Cleared before the row is read, so each early return below leaves nothing selected instead
    // of the previous disk.
    clearSelection();
    if (number == nullptr)
        return;
    // The All row has no hyphen, so it yields a single part, fails the check below and counts as
    // no selection.
    const QStringList parts = number->text().split(QLatin1Char('-'));
    bool phyOk = false;
    bool partOk = false;
    const int phy = parts.size() == 2 ? parts[0].toInt(&phyOk) : 0;
    const int part = parts.size() == 2 ? parts[1].toInt(&partOk) : 0;
    if (!phyOk || !partOk || phy < 1 || part < 1)
        return;
    m_nPhyNo = phy - 1;
    m_nPartNo = part - 1;
    m_nLogicNo = number->data(kDiskRole).toInt();
}

// Guards the disk actions and tells the user itself, so callers just return on false.
bool CDiskConfig::hasSelection()
{
    if (m_nPhyNo == -1 || m_nPartNo == -1 || m_nLogicNo == -1) {
        FancyMessageBox::showMessage(tr("Please select a disk"));
        return false;
    }
    return true;
}

// Common path of the actions that need no sizes: check the selection, ask, fill the control block,
// save. The action and type go to the device as given.
void CDiskConfig::runAction(const QString& question, int action, int type)
{
    if (!hasSelection())
        return;
    // An answer other than 0 ends here, before the record has been touched.
    if (CMessageBox::question(QApplication::activeWindow(), tr("Prompt"), question, tr("Yes"), tr("No")) != 0)
        return;
    tagOlvar_StorageDeviceControl& c = this->record().stStorageDeviceControl;
    // The block lives on in the record between actions, so it is reset first; otherwise the sizes
    // of an earlier partition request would go out again with this one.
    c = tagOlvar_StorageDeviceControl{};
    c.iAction = action;
    c.iType = type;
    // The device gets the position in the disk array, not the physical number shown in the table.
    c.iSerialNo = m_nLogicNo;
    c.iPartNo = m_nPartNo;
    onSaveConfig();
}

void CDiskConfig::onClickedBtnReadWriteDisk()
{
    runAction(tr("This sets the disk as a read/write disk. Are you sure you want to continue?"),
              OLVAR_STORAGE_DEVICE_CONTROL_SETTYPE, FileSystemDriverType_ReadWrite);
}

void CDiskConfig::onClickedBtnSnapshotDisk()
{
    runAction(tr("This sets the disk as a snapshot disk that stores snapshots only. Are you sure you want to "
                 "continue?"),
              OLVAR_STORAGE_DEVICE_CONTROL_SETTYPE, FileSystemDriverType_Snapshot);
}

void CDiskConfig::onClickedBtnReadOnlyDisk()
{
    runAction(tr("This sets the disk as read-only: no recording on it will be overwritten. Are you sure you "
                 "want to continue?"),
              OLVAR_STORAGE_DEVICE_CONTROL_SETTYPE, FileSystemDriverType_Read);
}

void CDiskConfig::onClickedBtnRedundantDisk()
{
    runAction(tr("This sets the disk as a redundant disk that stores redundant copies only. Are you sure you "
                 "want to continue?"),
              OLVAR_STORAGE_DEVICE_CONTROL_SETTYPE, FileSystemDriverType_Redundant);
}

void CDiskConfig::onClickedBtnFormatDisk()
{
    runAction(tr("This clears all recordings on the disk. Press OK to continue or Cancel to stop"),
              OLVAR_STORAGE_DEVICE_CONTROL_CLEAR, OLVAR_STORAGE_DEVICE_CLEAR_DATA);
}

void CDiskConfig::onClickedBtnRecoverDisk()
{
    // Recovering has no subtype, hence the type 0.
    runAction(tr("Are you sure you want to continue?"), OLVAR_STORAGE_DEVICE_CONTROL_RECOVER, 0);
}

// Adds up the present sizes, lets the user divide them in a dialog and sends the two new sizes. It
// cannot use runAction, because the dialog comes before the question and the request carries
// sizes.
void CDiskConfig::onClickedBtnPartitionDisk()
{
    if (!hasSelection())
        return;
    const tagOlvar_StorageDisk& disk = record().stDeviceStorageInfoAll.vStorageDeviceInfoAll[m_nLogicNo];
    // This local hides the record() method from here on, which is why the control block is reached
    // through this->record() below.
    int record = 0;
    int picture = 0;
    for (int p = 0; p < Parts(disk); ++p) {
        const tagOlvar_DriverInformation& part = disk.diPartitions[p];
        // One read-only partition is enough to refuse the whole disk, even if another partition is
        // the selected one.
        if (part.iDriverType == FileSystemDriverType_Read) {
            FancyMessageBox::showMessage(tr("A read-only disk cannot be partitioned"));
            return;
        }
        // Sizes other than the snapshot partition's count as recording space. Read/write 300000,
        // redundant 100000 and snapshot 50000 give 400000 and 50000, so the total to divide is
        // 450000.
        if (part.iDriverType == FileSystemDriverType_Snapshot)
            picture = static_cast<int>(part.uiTotalSpace);
        else
            record += static_cast<int>(part.uiTotalSpace);
    }
    CDiskPartitionWidget dialog;
    // The sizes must be set before exec, because the dialog copies them into its fields when it is
    // shown. The same members hold the user's choice afterwards.
    dialog.m_nRecord = record;
    dialog.m_nSnap = picture;
    dialog.m_nTotal = record + picture;
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (CMessageBox::question(QApplication::activeWindow(), tr("Prompt"),
                              tr("Are you sure you want to continue?"), tr("Yes"), tr("No")) != 0)
        return;
    tagOlvar_StorageDeviceControl& c = this->record().stStorageDeviceControl;
    // iPartNo stays at its default here, since the request divides the whole disk and not the
    // selected partition.
    c = tagOlvar_StorageDeviceControl{};
    c.iAction = OLVAR_STORAGE_DEVICE_CONTROL_PARTITIONS;
    c.iSerialNo = m_nLogicNo;
    // Slot 0 is the recording size and slot 1 the picture size, both in megabytes.
    c.iPartSize[0] = dialog.m_nRecord;
    c.iPartSize[1] = dialog.m_nSnap;
    onSaveConfig();
}

// Receives the outcome of a save. The channel is ignored; the device and the type decide whether
// the result belongs to this page.
void CDiskConfig::onUpdateSaveOpertionStorageInfoResult(long device, int, int type, int result)
{
    if (device != bound().lDeviceID || type != DeciceConfig_StorageInfo)
        return;
    if (result >= 0) {
        FancyMessageBox::showMessage(tr("Saved"));
        // The action may have changed types, sizes or times, so the configuration is requested
        // again to refresh the table.
        emit getConfigByRefush(DeciceConfig_StorageInfo, _pConfig, _nConfigSize);
        return;
    }
    switch (result) {
    // Arrives as an error code but means that the action was carried out, so the user gets a
    // success message before the reboot.
    case OLVAR_CLIENT_ERROR_NEED_REBOOT: {
        // The control block still holds the action last sent, which selects the wording.
        const int action = record().stStorageDeviceControl.iAction;
        FancyMessageBox::showMessage(
            action == OLVAR_STORAGE_DEVICE_CONTROL_PARTITIONS ? tr("Partitioned; the device needs a reboot")
            : action == OLVAR_STORAGE_DEVICE_CONTROL_CLEAR    ? tr("Formatting has finished")
                                                              : tr("Saved"));
        CGlobalLogic::Instance()->rebootDevice(device);
        return;
    }
    case OLVAR_CLIENT_ERROR_NO_POWER:
        FancyMessageBox::showMessage(tr("No permission"));
        return;
    case OLVAR_CLIENT_ERROR_TIMEOUT:
        FancyMessageBox::showMessage(tr("Timeout"));
        return;
    default:
        FancyMessageBox::showMessage(FailureText(tr("Could not save the configuration"), result));
        return;
    }
}
