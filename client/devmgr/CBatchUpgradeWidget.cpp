/*
 * Sends one upgrade file to several devices and shows how each of them gets on. The device rows
 * live in a model from CModelManager, which this page, its progress updates and the select-all box
 * work on together. onBtnUpgrade collects the ticked devices, starts the batch through
 * CGlobalLogic and disables its button. Progress then arrives by signal, one device at a time, and
 * is written into that device's row; a call with device -1 enables the button again.
 */
#include "devmgr/CBatchUpgradeWidget.h"

#include "core/CGlobalLogic.h"
#include "core/ClientLog.h"
#include "kit/CItemProcessbarDelegate.h"
#include "kit/CModelManager.h"
#include "kit/DeviceFields.h"
#include "kit/FancyMessageBox.h"
#include "kit/TableSizing.h"

#include "FixedText.h"

#include <QCheckBox>
#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

#include <climits>

namespace {
// Columns this page fills itself; both must match the order of the widths set in the constructor.
constexpr int kProgressColumn = 5;
constexpr int kResultColumn = 6;

// Values of the state argument in the progress signal, so the numbers must not be changed on this
// side alone.
enum UpgradeState
{
    Failed = 0,
    Succeeded = 1,
    Started = 2,
    Downloading = 3,
    SendingData = 4,
    Upgrading = 5,
};

// Fetched from the manager at each use; the page keeps no pointer of its own.
QStandardItemModel* upgradeModel()
{
    return CModelManager::Instance()->getModel(ModelType_BatchUpgrade);
}
} // namespace

CBatchUpgradeWidget::CBatchUpgradeWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainWidget_CBatchUpgradeWidget"));
    resize(893, 577);
    auto* outer = new QGridLayout(this);
    outer->setSpacing(10);
    outer->setContentsMargins(30, 30, 30, 30);
    auto* grid = new QGridLayout;
    grid->setSpacing(10);
    grid->setContentsMargins(10, 10, 10, 10);
    outer->addLayout(grid, 0, 0);

    auto* note =
        new QLabel(tr("Note: during the upgrade, do not change, remove or restart the device!"), this);
    note->setMinimumHeight(25);
    grid->addWidget(note, 0, 0, 1, 9);
    auto* fileLabel = new QLabel(tr("Upgrade File"), this);
    fileLabel->setFixedSize(120, 30);
    grid->addWidget(fileLabel, 1, 0, 1, 2);
    lineEditUpgradeFilePath = new QLineEdit(this);
    lineEditUpgradeFilePath->setObjectName(QStringLiteral("lineEditUpgradeFilePath"));
    lineEditUpgradeFilePath->setMinimumSize(400, 30);
    lineEditUpgradeFilePath->setMaximumHeight(30);
    // Not editable by hand, so a path gets in through setUpgradeFile and its length check.
    lineEditUpgradeFilePath->setEnabled(false);
    grid->addWidget(lineEditUpgradeFilePath, 1, 2, 1, 5);
    toolButtonBroswe = new QToolButton(this);
    toolButtonBroswe->setText(tr("Browse"));
    toolButtonBroswe->setMinimumSize(100, 30);
    grid->addWidget(toolButtonBroswe, 1, 7);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding), 1, 8);
    checkBoxSelectAll = new QCheckBox(tr("Select All"), this);
    grid->addWidget(checkBoxSelectAll, 2, 0);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding), 2, 1, 1, 6);
    toolButtonUpgrade = new QToolButton(this);
    toolButtonUpgrade->setText(tr("Upgrade"));
    toolButtonUpgrade->setMinimumSize(100, 30);
    grid->addWidget(toolButtonUpgrade, 2, 7);
    tableViewDeviceUpgrade = new QTableView(this);
    tableViewDeviceUpgrade->setObjectName(QStringLiteral("tableViewDeviceUpgrade"));
    grid->addWidget(tableViewDeviceUpgrade, 3, 0, 1, 9);
    for (QToolButton* b : {toolButtonBroswe, toolButtonUpgrade})
        b->setObjectName(QStringLiteral("CommonToolButton"));

    tableViewDeviceUpgrade->setModel(upgradeModel());
    tableViewDeviceUpgrade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One width per column, in column order: the progress column 5 gets 250 and the result column
    // 6 gets 150.
    const int widths[] = {30, 200, 150, 100, 100, 250, 150};
    for (int c = 0; c < int(std::size(widths)); ++c)
        tableViewDeviceUpgrade->setColumnWidth(c, widths[c]);
    KeepColumnsFitted(tableViewDeviceUpgrade, {std::begin(widths), std::end(widths)});
    ShowCutTextAsToolTip(tableViewDeviceUpgrade);
    // A view does not take ownership of its delegate, so the page is made its parent and deletes
    // it.
    tableViewDeviceUpgrade->setItemDelegateForColumn(kProgressColumn, new CItemProcessbarDelegate(this));
    tableViewDeviceUpgrade->horizontalHeader()->setStretchLastSection(true);
    tableViewDeviceUpgrade->verticalHeader()->hide();
    tableViewDeviceUpgrade->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableViewDeviceUpgrade->setSelectionMode(QAbstractItemView::NoSelection);
    tableViewDeviceUpgrade->verticalScrollBar()->setObjectName(QStringLiteral("VerticalScrollBar"));
    tableViewDeviceUpgrade->horizontalScrollBar()->setObjectName(QStringLiteral("HorizontalScrollBar"));

    connect(toolButtonBroswe, &QToolButton::clicked, this, &CBatchUpgradeWidget::onBtnUpgradeFileBroswe);
    connect(toolButtonUpgrade, &QToolButton::clicked, this, &CBatchUpgradeWidget::onBtnUpgrade);
    connect(checkBoxSelectAll, &QCheckBox::stateChanged, this, &CBatchUpgradeWidget::onSelectAllChanged);
    // Naming this page as the receiver lets Qt drop the connection when the page is destroyed,
    // though the sender is a shared instance.
    connect(CGlobalLogic::Instance(), &CGlobalLogic::updateDeviceBatchUpgradeProgress, this,
            &CBatchUpgradeWidget::onUpdateDeviceBatchUpgradeProgress);
}

void CBatchUpgradeWidget::onSelectAllChanged(int state)
{
    // The flag is true when idle. It is lowered while the rows change, so a call that arrives in
    // the meantime returns at once, and it must be raised again at the end or the box would stop
    // working.
    if (!m_guard)
        return;
    m_guard = false;
    QStandardItemModel* model = upgradeModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        // Rows without an item in the first column are skipped. The box's state is passed on
        // unchanged, as it uses the same values as Qt::CheckState.
        if (QStandardItem* item = model->item(r, 0))
            item->setCheckState(static_cast<Qt::CheckState>(state));
    }
    m_guard = true;
}

bool CBatchUpgradeWidget::setUpgradeFile(const QString& path)
{
    // Checked before the field is touched, so a path that is too long leaves the earlier choice in
    // place.
    if (!DeviceFields::fits(path, DeviceFields::kUpgradePathField)) {
        FancyMessageBox::showMessage(tr("The upgrade file path is too long"));
        return false;
    }
    lineEditUpgradeFilePath->setText(path);
    return true;
}

void CBatchUpgradeWidget::onBtnUpgradeFileBroswe()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Upgrade File"), QStringLiteral("/"),
                                                      QStringLiteral("*.zip *.bin"));
    // A cancelled file dialog returns an empty path, which also keeps the earlier choice.
    if (!path.isEmpty())
        setUpgradeFile(path);
}

void CBatchUpgradeWidget::onBtnUpgrade()
{
    const QString path = lineEditUpgradeFilePath->text();
    if (path.isEmpty()) {
        FancyMessageBox::showMessage(tr("Please select an upgrade file"));
        return;
    }
    // Collected anew on each click, so devices from an earlier batch do not carry over.
    m_devices.clear();
    QStandardItemModel* model = upgradeModel();
    // Stops at kMaxDevices, because the ids are copied into the fixed array m_ids below; ticked
    // rows after that point are left out of this batch.
    for (int r = 0; r < model->rowCount() && m_devices.size() < kMaxDevices; ++r) {
        const QStandardItem* item = model->item(r, 0);
        if (item && item->checkState() == Qt::Checked)
            m_devices.append(item->data(NIDRole).toInt());
    }
    if (m_devices.isEmpty()) {
        FancyMessageBox::showMessage(tr("Please select one device"));
        return;
    }
    // Clears ids of a larger earlier batch: after five devices and then two, slots 2 to 4 hold 0
    // and not old ids.
    m_ids.fill(0);
    for (int i = 0; i < m_devices.size(); ++i)
        m_ids[static_cast<std::size_t>(i)] = static_cast<int>(m_devices[i]);
    // The engine checks the file against this size before it sends anything.
    const qint64 size = QFileInfo(path).size();
    // The size is passed as an int, so one above INT_MAX, such as 3 GB, goes in as 0 and is not
    // cut to a wrong number. A file that no longer exists has size 0 as well.
    CGlobalLogic::Instance()->startDeviceBatchUpgrade(path, size > 0 && size <= INT_MAX ? int(size) : 0,
                                                      m_ids.data(), int(m_devices.size()));
    // Prevents a second batch while this one runs; the progress call with device -1 turns the
    // button on again.
    toolButtonUpgrade->setEnabled(false);
}

void CBatchUpgradeWidget::onUpdateDeviceBatchUpgradeProgress(long device, long handle, int kind, int percent,
                                                             int state, int error)
{
    // Device -1 stands for the batch as a whole and has no row, so it is handled before the
    // lookup. The handle and the kind are used for this log line only.
    if (device == -1) {
        qCDebug(lcClientDevices) << "onUpdateDeviceBatchUpgradeProgress" << device << handle << kind
                                 << percent << state << error;
        toolButtonUpgrade->setEnabled(true);
        return;
    }
    const QStandardItem* first = CModelManager::Instance()->findDeviceItem(ModelType_BatchUpgrade, device);
    // Progress for a device that has no row in the model is dropped.
    if (!first)
        return;
    QStandardItemModel* model = upgradeModel();
    // Looked up again on each call, so rows added or removed during the batch do not send the
    // progress to the wrong device.
    const int row = first->row();
    QStandardItem* progress = model->item(row, kProgressColumn);
    // The cell is created at the first progress call and reused afterwards.
    if (!progress) {
        progress = new QStandardItem;
        progress->setTextAlignment(Qt::AlignCenter);
        progress->setEditable(false);
        model->setItem(row, kProgressColumn, progress);
    }
    QStandardItem* result = model->item(row, kResultColumn);
    if (!result) {
        result = new QStandardItem;
        result->setTextAlignment(Qt::AlignCenter);
        result->setEditable(false);
        model->setItem(row, kResultColumn, result);
    }
    Olvar_DeviceInfo info;
    // The address is used in the messages only. If the lookup fails it stays empty, and the
    // unfilled info is not read.
    const QString address =
        CGlobalLogic::Instance()->getDeviceInfo(device, &info) > 0 ? ReadFixedText(info.IP) : QString();
    // Progress is stored in tenths of a percent: 45 becomes 450.
    const int value = percent * 10;
    // Puts the text and the number into the same cell under two roles, so the column's delegate
    // can get at both.
    const auto show = [&](const QString& text, int v) {
        progress->setData(text, Qt::EditRole);
        progress->setData(v, Qt::UserRole);
    };
    switch (state) {
    case Failed:
        // A fixed marker replaces the percentage here, so a failed row can be told from one that
        // stopped at some value.
        show(tr("Upgrade Failed"), CItemProcessbarDelegate::kFailed);
        FancyMessageBox::showMessage(tr("Device:") + address + QLatin1Char(' ') + tr("Upgrade Failed"));
        // The error code is read for this state only; its text goes into the result column, while
        // the message box names just the device.
        result->setText(CGlobalLogic::getUpgradeError(error));
        break;
    case Succeeded:
        show(tr("Upgrade Success"), value);
        FancyMessageBox::showMessage(tr("Device:") + address + QLatin1Char(' ') + tr("Upgrade Success"));
        // Removes the error text that an earlier failed attempt may have left.
        result->setText(QString());
        break;
    case Started:
        show(tr("Start Upgrade"), value);
        break;
    case Downloading:
        show(tr("Downloading"), value);
        break;
    case SendingData:
        show(tr("Send Data"), value);
        break;
    case Upgrading:
        show(tr("Upgrading"), value);
        break;
    // An unknown state leaves the text and the number of the row as they were.
    default:
        break;
    }
    // Requests a repaint of the visible table, whichever cells were changed above.
    tableViewDeviceUpgrade->viewport()->update();
}
