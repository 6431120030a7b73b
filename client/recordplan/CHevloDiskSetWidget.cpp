/*
 * Shows the recording settings from the main ini above a table of drives, and writes them back on
 * OK. Each showing runs getDiskInfo, which measures the drives, and then showDiskInfo, which fills
 * the fields and the table. The drive list, the measured disks and the table rows run in parallel
 * by index, so all three must keep the same order. onBtnSave checks every number before the first
 * write.
 */
#include "recordplan/CHevloDiskSetWidget.h"

#include "FixedText.h"
#include "core/RecordDrives.h"
#include "ini/CMainIni.h"
#include "kit/FancyMessageBox.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

#include <sys/statvfs.h>

#include <algorithm>

namespace {
// Both ends of each range are accepted, so 10 and 60 minutes are valid.
constexpr int kMinPacketMinutes = 10;
constexpr int kMaxPacketMinutes = 60;
constexpr int kMinAlarmSeconds = 10;
constexpr int kMaxAlarmSeconds = 120;
constexpr int kHevloDiskSetWidgetColumns = 6;
// Smallest widths in pixels; showDiskInfo widens a column when its content needs more.
const int kHevloDiskSetWidgetColumnWidths[kHevloDiskSetWidgetColumns] = {30, 70, 180, 180, 180, 180};

QStandardItem* cell(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setEditable(false);
    return item;
}

QSpacerItem* hspace()
{
    // A layout owns its spacer items, so each place needs a new one.
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}
} // namespace

CHevloDiskSetWidget::CHevloDiskSetWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CHevloDiskSetWidget"));
    auto* outer = new QGridLayout(this);
    outer->setSpacing(10);
    outer->setContentsMargins(20, 20, 20, 20);
    auto* fields = new QGridLayout;
    fields->setSpacing(6);
    lineEditDiskReserveSpace = new QLineEdit(this);
    lineEditPackageTime = new QLineEdit(this);
    checkBoxOverwrite = new QCheckBox(tr("Overwrite"), this);
    lineEditAlarmRecordTime = new QLineEdit(this);
    lineEditAlarmRecordTime->setMinimumSize(25, 25);
    lineEditAlarmRecordTime->setMaximumSize(35, 25);
    fields->addWidget(new QLabel(tr("Disk Reserve Space:"), this), 0, 0);
    fields->addWidget(lineEditDiskReserveSpace, 0, 1);
    fields->addWidget(new QLabel(tr("GB"), this), 0, 2);
    fields->addItem(hspace(), 0, 3);
    fields->addWidget(new QLabel(tr("File Packet Time:"), this), 0, 4);
    fields->addWidget(lineEditPackageTime, 0, 5);
    fields->addWidget(new QLabel(tr("min"), this), 0, 6);
    fields->addItem(hspace(), 0, 7);
    fields->addWidget(checkBoxOverwrite, 0, 8);
    fields->addItem(hspace(), 0, 9);
    fields->addWidget(new QLabel(tr("Alarm Record Time"), this), 0, 10);
    fields->addWidget(lineEditAlarmRecordTime, 0, 11);
    fields->addWidget(new QLabel(tr("s"), this), 0, 12);
    outer->addLayout(fields, 0, 0);
    tableViewDisk = new QTableView(this);
    outer->addWidget(tableViewDisk, 1, 0);
    auto* buttons = new QGridLayout;
    buttons->setSpacing(6);
    toolButtonOK = new QToolButton(this);
    toolButtonOK->setText(tr("OK"));
    toolButtonOK->setFixedSize(75, 25);
    toolButtonOK->setObjectName(QStringLiteral("CommonToolButton"));
    buttons->addItem(hspace(), 0, 0);
    buttons->addWidget(toolButtonOK, 0, 1);
    buttons->addItem(hspace(), 0, 2);
    outer->addLayout(buttons, 2, 0);

    _modelRecordDisks = new QStandardItemModel(this);
    _modelRecordDisks->setHorizontalHeaderLabels({QString(), tr("Disk No."), tr("Total Capacity (GB)"),
                                                  tr("Used Capacity (GB)"), tr("Remaining Capacity (GB)"),
                                                  tr("Remaining (%)")});
    tableViewDisk->setModel(_modelRecordDisks);
    // Column widths can be set only after the model has given the header its columns.
    for (int c = 0; c < kHevloDiskSetWidgetColumns; ++c)
        tableViewDisk->setColumnWidth(c, kHevloDiskSetWidgetColumnWidths[c]);
    tableViewDisk->horizontalHeader()->setStretchLastSection(true);
    tableViewDisk->verticalHeader()->hide();
    tableViewDisk->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableViewDisk->setSelectionMode(QAbstractItemView::SingleSelection);
    tableViewDisk->verticalScrollBar()->setObjectName(QStringLiteral("VerticalScrollBar"));
    tableViewDisk->horizontalScrollBar()->setObjectName(QStringLiteral("HorizontalScrollBar"));
    connect(toolButtonOK, &QToolButton::clicked, this, &CHevloDiskSetWidget::onBtnSave);
}

void CHevloDiskSetWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Showing the page reads everything again, which replaces edits that were not saved with OK.
    getDiskInfo();
    showDiskInfo();
}

void CHevloDiskSetWidget::getDiskInfo()
{
    m_diskInfoList.clear();
    m_drives = RecordDrives();
    for (const RecordDrive& drive : std::as_const(m_drives)) {
        tagOlvar_DiskInfo disk{};
        disk.bSystemDisk = drive.bSystem;
        CopyFixedText(disk.szDiskNo, drive.path);
        // A drive that cannot be measured is still listed, with zero sizes and bError set, so that
        // this list keeps pace with m_drives.
        disk.bError =
            !GetDiskSpace(disk.ulTotalSize, disk.ulUseSize, disk.ulFreeSize, QFile::encodeName(drive.path));
        m_diskInfoList.append(disk);
    }
}

bool CHevloDiskSetWidget::GetDiskSpace(uint32_t& total, uint32_t& used, uint32_t& free,
                                       const QByteArray& path)
{
    total = used = free = 0;
    struct statvfs fs
    {};
    if (::statvfs(path.constData(), &fs) != 0)
        return false;
    // Widened before the multiplication, since the block count may be a narrower type whose
    // product with the block size would overflow.
    const unsigned long long totalBytes = static_cast<unsigned long long>(fs.f_blocks) * fs.f_frsize;
    const unsigned long long freeBytes = static_cast<unsigned long long>(fs.f_bfree) * fs.f_frsize;
    // Each figure is cut down to whole GiB by itself, so used and free may add up to one less than
    // the total: 10 GiB with 4.5 free shows 10, 5 and 4.
    total = uint32_t(totalBytes >> 30);
    used = uint32_t((totalBytes - freeBytes) >> 30);
    free = uint32_t(freeBytes >> 30);
    return true;
}

void CHevloDiskSetWidget::removeAllDiskInfo()
{
    _modelRecordDisks->removeRows(0, _modelRecordDisks->rowCount());
}

void CHevloDiskSetWidget::showDiskInfo()
{
    removeAllDiskInfo();
    lineEditDiskReserveSpace->setText(QString::number(CMainIni::GetHevloDiskReserveSpace()));
    lineEditPackageTime->setText(QString::number(CMainIni::GetHevloFilePacketTime()));
    lineEditAlarmRecordTime->setText(QString::number(CMainIni::GetHevloAlarmRecordDelayTime()));
    checkBoxOverwrite->setChecked(CMainIni::GetHevloOverWrite());
    for (qsizetype row = 0; row < m_diskInfoList.size(); ++row) {
        const tagOlvar_DiskInfo& disk = m_diskInfoList[row];
        const RecordDrive& drive = m_drives[row];
        auto* tick = cell(QString());
        tick->setCheckable(true);
        tick->setCheckState(Qt::Unchecked);
        // A drive that is not offered has its box disabled and unticked, even when the setting
        // names it, so the next save leaves it out.
        if (!IsOffered(drive))
            tick->setEnabled(false);
        else if (IsDiskUsed(drive.path))
            tick->setCheckState(Qt::Checked);
        // A drive under one GiB has no whole size to divide by.
        const uint32_t percent =
            disk.ulTotalSize ? uint32_t(uint64_t(disk.ulFreeSize) * 100 / disk.ulTotalSize) : 0;
        // The percentage is cut, not rounded: 40 GiB free of 120 gives 33. The model takes over
        // the row's items.
        _modelRecordDisks->appendRow({tick, cell(DriveLabel(drive)), cell(QString::number(disk.ulTotalSize)),
                                      cell(QString::number(disk.ulUseSize)),
                                      cell(QString::number(disk.ulFreeSize)),
                                      cell(QString::number(percent))});
    }
    // Titles and drive paths stay whole, however long the data root's folder is.
    for (int c = 0; c < kHevloDiskSetWidgetColumns; ++c) {
        // Sized to the content first, then raised to the smallest width where that is larger.
        tableViewDisk->resizeColumnToContents(c);
        tableViewDisk->setColumnWidth(
            c, std::max(kHevloDiskSetWidgetColumnWidths[c], tableViewDisk->columnWidth(c)));
    }
}

bool CHevloDiskSetWidget::IsDiskUsed(const QString& path) const
{
    // Whole entries are compared, so /data does not match a setting that holds only /data2.
    return CMainIni::GetHevloDiskNo().split(QLatin1Char(',')).contains(path);
}

QString CHevloDiskSetWidget::getSelectDiskInfo() const
{
    QStringList chosen;
    // Row numbers index m_drives, so the loop stops at the shorter of the two. The result keeps
    // the drives' order, for instance "/data,/backup", the form that IsDiskUsed splits.
    for (int row = 0; row < _modelRecordDisks->rowCount() && row < m_drives.size(); ++row) {
        if (_modelRecordDisks->item(row, 0)->checkState() == Qt::Checked)
            chosen << m_drives[row].path;
    }
    return chosen.join(QLatin1Char(','));
}

void CHevloDiskSetWidget::onBtnSave()
{
    // Text that is no number converts to 0, which the lower limit refuses, so no separate check is
    // needed.
    const int packet = lineEditPackageTime->text().toInt();
    if (packet < kMinPacketMinutes || packet > kMaxPacketMinutes) {
        FancyMessageBox::showMessage(tr("The packet time must be more than 10 and less than 60 minutes"));
        return;
    }
    const int alarm = lineEditAlarmRecordTime->text().toInt();
    if (alarm < kMinAlarmSeconds || alarm > kMaxAlarmSeconds) {
        FancyMessageBox::showMessage(
            tr("The alarm record delay time must be more than 10 and less than 120 seconds"));
        return;
    }
    bool number = false;
    // Zero is a valid reserve, so the flag is needed to tell it from text that is no number.
    const int reserve = lineEditDiskReserveSpace->text().trimmed().toInt(&number);
    if (!number || reserve < 0) {
        FancyMessageBox::showMessage(tr("The disk reserve space must be a whole number of GB, 0 or more"));
        return;
    }
    int tooSmall = 0;
    // Counts disks whose free space does not exceed the reserve. With a reserve of 50 and disks
    // with 40 and 60 free, the count is 1 of 2 and no notice appears. The cast keeps the value
    // because negatives were refused above.
    for (const tagOlvar_DiskInfo& disk : std::as_const(m_diskInfoList))
        tooSmall += disk.ulFreeSize <= uint32_t(reserve);
    if (tooSmall == m_diskInfoList.size())
        FancyMessageBox::showMessage(tr("The space is larger than a disk's space. Save anyway?"));
    // All numbers have passed by now, so a refused entry leaves the settings entirely unchanged.
    CMainIni::SetHevloDiskReserveSpace(reserve);
    CMainIni::SetHevloFilePacketTime(packet);
    CMainIni::SetHevloOverWrite(checkBoxOverwrite->checkState() != Qt::Unchecked);
    CMainIni::SetHevloAlarmRecordDelayTime(alarm);
    CMainIni::SetHevloDiskNo(getSelectDiskInfo());
}
