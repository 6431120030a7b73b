/*
 * Shows the devices found on the network beside the devices already added, and lets the operator
 * move, edit, rename and remove them. Both tables sit on shared models from CModelManager, whose
 * column 0 items carry the device data in roles. Adding passes such an item's data to CGlobalLogic
 * and drops the row from the found list; a row appearing in the added list gets its edit buttons
 * through rowsInserted. Those buttons are registered under the device id, which leads their clicks
 * to one reused edit dialog or to the IP dialog. Searches run in the page host's thread, which the
 * destructor stops and waits for.
 */
#include "devmgr/CDeviceManagerWidget.h"

#include "core/CGlobalLogic.h"
#include "devmgr/CAddGroupDlg.h"
#include "devmgr/CDeviceEditDlg.h"
#include "devmgr/CItemCBGroupDelegate.h"
#include "devmgr/CItemDeviceNameDelegate.h"
#include "devmgr/CItemModifyIPDelegate.h"
#include "devmgr/CModifyDeviceIP.h"
#include "ini/CMainIni.h"
#include "kit/CEmptyHint.h"
#include "kit/CItemOperationWidget.h"
#include "kit/CLoadingTableView.h"
#include "kit/CMessageBox.h"
#include "kit/CModelManager.h"
#include "kit/CSearchDeviceThread.h"
#include "kit/CStyleManager.h"
#include "kit/CenterOnDesktop.h"
#include "kit/DeviceFields.h"
#include "kit/FancyMessageBox.h"
#include "kit/IPageHost.h"
#include "kit/TableSizing.h"

#include "CIniSettings.h"
#include "FixedText.h"
#include "OlvarRemoteConfigDefine.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>

namespace {
constexpr int kSearchTimeout = 6000;
// Must match the position of the last width given for the added table, since buildOperationCell
// places its buttons in this column.
constexpr int kOperationColumn = 6;
// Side in pixels of the tool buttons for devices present when the page is built; rows inserted
// later use the next size.
constexpr int kInitialButtons = 20;
constexpr int kLaterButtons = 22;
// Written by onEnableAutoModDeviceIP and read back by the constructor.
const QString kAutoModifyIpKey = QStringLiteral("System/automodifyip");

// Only these vendors can have their IP changed from here; both the button and onModifyIP depend on
// it.
bool isOwnKind(int vendor)
{
    return vendor == DeviceVendor_Olv || vendor == DeviceVendor_Yadrel || vendor == DeviceVendor_Yadrel_Harlo;
}

// Asks anew on each call, so the answer follows the current login. The structure starts zeroed.
Olvar_UserInfo loggedInUser()
{
    Olvar_UserInfo user{};
    CGlobalLogic::Instance()->getCurrentUser(&user);
    return user;
}

QPushButton* pushButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("CommonToolButton"));
    b->setMinimumSize(80, 30);
    return b;
}

// Gives both tables the same look and behaviour. Editing is switched off here; the constructor
// turns it on again for the added devices.
void setUpTable(CLoadingTableView* table, const QString& name)
{
    table->setObjectName(name);
    table->setContextMenuPolicy(Qt::NoContextMenu);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setDefaultSectionSize(10);
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(22);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setSortingEnabled(false);
    table->horizontalHeader()->setSortIndicatorShown(true);
    table->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    // Built-in sorting is off, so a click on a header sorts once, by that column and in the
    // direction its indicator shows after the click.
    QObject::connect(table->horizontalHeader(), &QHeaderView::sectionClicked, table, [table](int column) {
        table->sortByColumn(column, table->horizontalHeader()->sortIndicatorOrder());
    });
}

// The position in the list is the column, so {25, 80} makes the tick column 25 and the next one 80
// pixels wide. Call it after the model is set: before that the header has no sections to size.
void setWidths(CLoadingTableView* table, const QList<int>& widths)
{
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    for (int c = 0; c < widths.size(); ++c)
        table->setColumnWidth(c, widths[c]);
    KeepColumnsFitted(table, widths);
    table->horizontalHeader()->setStretchLastSection(true);
    ShowCutTextAsToolTip(table);
}

// Lays a small cell with a tick box over the table's header, above the tick column. The returned
// box is a child of that cell, so to move it a caller moves its parent widget.
QCheckBox* selectAllBox(QWidget* table, const QMargins& margins)
{
    auto* cell = new CItemOperationWidget(table);
    cell->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    cell->setFixedSize(23, 30);
    cell->setContentsMargins(margins);
    auto* box = new QCheckBox(cell);
    box->setObjectName(QStringLiteral("SelectAll"));
    box->setFixedSize(20, 20);
    box->setToolTip(QObject::tr("Select All"));
    cell->appendSubWidget(box, 0);
    cell->show();
    return box;
}

// The state is the number a check box sends, 0 for unticked and 2 for ticked, which are also the
// values of Qt::CheckState. Rows without an item in column 0 are skipped.
void setAllChecked(QStandardItemModel* model, int state)
{
    if (!model)
        return;
    for (int r = 0; r < model->rowCount(); ++r) {
        if (QStandardItem* item = model->item(r, 0))
            item->setCheckState(static_cast<Qt::CheckState>(state));
    }
}
} // namespace

// Builds the page in an order that matters: first the widgets, then the models and widths, then
// the cells for devices already present, and the connections mostly at the end, so that setting up
// does not trigger the slots.
CDeviceManagerWidget::CDeviceManagerWidget(QWidget* parent)
    : CDropWidget(parent), m_searched(CModelManager::Instance()->getModel(ModelType_DeviceListSearched)),
      m_added(CModelManager::Instance()->getModel(ModelType_DeviceListAdded))
{
    setObjectName(QStringLiteral("MainWidget_CDeviceManagerWidget"));
    buildForm();
    setAcceptDrops(true);

    m_editBtnGroup = new QButtonGroup(this);
    m_modifIpBtnGroup = new QButtonGroup(this);
    // One dialog serves both adding and editing; the device id set before each exec picks the
    // mode.
    m_devDlg = new CDeviceEditDlg(this);
    centerOnDesktop(m_devDlg);
    RefreshBtn->hide();

    connect(CGlobalLogic::Instance(), &CGlobalLogic::searchDeviceEnded, this,
            &CDeviceManagerWidget::onSearchDeviceEnded);
    connect(CGlobalLogic::Instance(), &CGlobalLogic::searchDeviceStarted, this,
            [this] { m_searchHint->setHint(tr("Searching the local network for devices...")); });

    // The value is a mask with one bit per vendor. A value of 1 means the first vendor alone, for
    // which a vendor column would say nothing; any higher value adds a fifth width below.
    const bool vendorColumn = CGlobalLogic::Instance()->getVendorCap() > 1;
    setUpTable(searchedDevices, QStringLiteral("SearchedDeviceTable"));
    m_searchHint = new CEmptyHint(searchedDevices);
    searchedDevices->setModel(m_searched);
    // The start-up search may have ended before the page was first opened, or still run.
    if (IPageHost::instance().searchThread()->isFinished())
        onSearchDeviceEnded();
    else if (IPageHost::instance().searchThread()->isRunning())
        m_searchHint->setHint(tr("Searching the local network for devices..."));
    else
        m_searchHint->setHint(tr("Press \"IPv4 Search\" to find the devices on the local network, or add "
                                 "a device by its address with \"Manual Add\"."));
    QList<int> leftWidths = {25, 80, 80, 100};
    if (vendorColumn)
        leftWidths << 60;
    setWidths(searchedDevices, leftWidths);
    QCheckBox* selectAllLeft = selectAllBox(searchedDevices, {3, 5, 5, 5});
    selectAllLeft->parentWidget()->move(2, 2);

    setUpTable(ExistingDevices, QStringLiteral("AddedDeviceTable"));
    ExistingDevices->setMouseTracking(true);
    ExistingDevices->setModel(m_added);
    m_addedHint = new CEmptyHint(ExistingDevices);
    m_addedHint->setHint(tr("No device is added yet. Tick the devices the search found and press \"Add\", "
                            "or add a device by its address with \"Manual Add\"."));
    QCheckBox* selectAllRight = selectAllBox(ExistingDevices, {4, 5, 5, 5});

    const bool cloudUser = loggedInUser().accountType == Account_Cloud;
    AddGroupBtn->setVisible(!cloudUser);
    // These rows were in the model before the page existed, so no rowsInserted will come for them.
    // The signal is connected further down, which keeps rows from getting two cells.
    for (int r = 0; r < m_added->rowCount(); ++r)
        buildOperationCell(r, kInitialButtons, cloudUser);

    checkBoxShowAddedDevices->hide();
    // Replaces the setting from setUpTable, so that a double click can open the name editor.
    ExistingDevices->setEditTriggers(QAbstractItemView::DoubleClicked);
    setWidths(ExistingDevices, {25, 80, 80, 100, 60, 70, 45});

    connect(ReSearchBtn, &QPushButton::clicked, this, &CDeviceManagerWidget::onSearchDevice);
    connect(AddBtn, &QPushButton::clicked, this, &CDeviceManagerWidget::onAddSearchedDevice);
    connect(RemoveBtn, &QPushButton::clicked, this, &CDeviceManagerWidget::onRemoveDevice);
    connect(AddManualBtn, &QPushButton::clicked, this, &CDeviceManagerWidget::onAddManual);
    connect(AddGroupBtn, &QPushButton::clicked, this, &CDeviceManagerWidget::onAddGroup);
    connect(pushButtonipv6Search, &QPushButton::clicked, this, &CDeviceManagerWidget::onIPV6Search);
    connect(m_added, &QStandardItemModel::rowsInserted, this, &CDeviceManagerWidget::onDeviceRowAdded);
    connect(m_editBtnGroup, &QButtonGroup::idClicked, this, &CDeviceManagerWidget::onDeviceInfo);
    connect(m_modifIpBtnGroup, &QButtonGroup::idClicked, this, &CDeviceManagerWidget::onModifyIP);
    connect(selectAllLeft, &QCheckBox::stateChanged, this, &CDeviceManagerWidget::onSelectAllSearchDevices);
    connect(selectAllRight, &QCheckBox::stateChanged, this, &CDeviceManagerWidget::onSelectAllExistDevices);

    // The group sits in the last column, whatever the number of columns; onAddSearchedDevice finds
    // it the same way.
    searchedDevices->setItemDelegateForColumn(m_searched->columnCount() - 1, new CItemCBGroupDelegate(this));
    m_addressDelegate = new CItemModifyIPDelegate(this);
    searchedDevices->setItemDelegateForColumn(3, m_addressDelegate);
    m_nameDelegate = new CItemDeviceNameDelegate(this);
    ExistingDevices->setItemDelegateForColumn(1, m_nameDelegate);

    // Loaded before the box is connected, so that showing the stored value does not write it back
    // to the file or call the engine.
    checkBoxAutoModIP->setChecked(CIniSettings(userSettingsFile()).value(kAutoModifyIpKey, false).toBool());

    connect(m_addressDelegate, &CItemModifyIPDelegate::ipSaved, this, &CDeviceManagerWidget::onIPSaved);
    connect(m_nameDelegate, &QAbstractItemDelegate::closeEditor, this,
            &CDeviceManagerWidget::onCloseEditDeviceName);
    connect(checkBoxAutoModIP, &QCheckBox::stateChanged, this,
            &CDeviceManagerWidget::onEnableAutoModDeviceIP);
    connect(checkBoxShowAddedDevices, &QCheckBox::stateChanged, this,
            &CDeviceManagerWidget::onEnableSearchShowAddedDevices);
    CSearchDeviceThread* search = IPageHost::instance().searchThread();
    // The signal's value goes straight to setDisabled: true blocks the search button and the found
    // list, false releases them. This keeps the list from being used while it is filled.
    connect(search, &CSearchDeviceThread::searchStateChanged, ReSearchBtn, &QWidget::setDisabled);
    connect(search, &CSearchDeviceThread::searchStateChanged, searchedDevices, &QWidget::setDisabled);
    connect(ExistingDevices, &QAbstractItemView::clicked, this,
            &CDeviceManagerWidget::onClickedExistingDevicesTable);
    connect(searchedDevices, &QAbstractItemView::clicked, this,
            &CDeviceManagerWidget::onClickedsearchedDevicesTable);
    // Devices can also be removed elsewhere; this drops their edit button from the group as well.
    connect(CModelManager::Instance(), &CModelManager::removeDevice, this,
            &CDeviceManagerWidget::onRemoveDeviceGroupBtn);
}

// Cancels first, because wait() blocks until the thread has ended and would otherwise last as long
// as the running search. Once it returns, the thread sends nothing more to a page being destroyed.
CDeviceManagerWidget::~CDeviceManagerWidget()
{
    CSearchDeviceThread* search = IPageHost::instance().searchThread();
    search->cancel();
    search->wait();
}

// Creates the child widgets and their layouts without connecting anything. The constructor uses
// the tables, buttons and boxes made here, so it has to run first.
void CDeviceManagerWidget::buildForm()
{
    setWindowTitle(tr("Device Manage"));
    resize(1115, 578);
    setStyleSheet(
        QStringLiteral("QGroupBox{border:none;}"
                       "QHeaderView::section{background-color:rgb(240,240,240);color:black;padding-left:4px;"
                       "padding-top:4px;padding-bottom:4px;border:0px;"
                       "border-right:1px solid gray;border-bottom:1px solid gray;}"));
    // Three columns: the found devices, the Add and Remove buttons, the added devices. Both groups
    // span all six rows, and the expanding spacers in rows 1 and 5 keep the buttons centred
    // between them.
    auto* grid = new QGridLayout(this);

    groupBox = new QGroupBox(tr("The following devices have been found:"), this);
    auto* left = new QGridLayout(groupBox);
    left->setContentsMargins(0, 20, 0, left->contentsMargins().bottom());
    searchedDevices = new CLoadingTableView(groupBox);
    left->addWidget(searchedDevices, 1, 0, 1, 5);
    checkBoxShowAddedDevices = new QCheckBox(tr("Show the devices already added"), groupBox);
    left->addWidget(checkBoxShowAddedDevices, 2, 0, 1, 5);
    left->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding), 3, 0);
    ReSearchBtn = pushButton(tr("IPv4 Search"), groupBox);
    pushButtonipv6Search = pushButton(tr("IPv6 Search"), groupBox);
    RefreshBtn = pushButton(tr("Refresh Signal"), groupBox);
    left->addWidget(ReSearchBtn, 3, 1);
    left->addWidget(pushButtonipv6Search, 3, 2);
    left->addWidget(RefreshBtn, 3, 3);
    left->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding), 3, 4);

    groupBox_2 = new QGroupBox(tr("The following devices have been added:"), this);
    auto* right = new QGridLayout(groupBox_2);
    right->setContentsMargins(0, 20, 0, right->contentsMargins().bottom());
    ExistingDevices = new CLoadingTableView(groupBox_2);
    right->addWidget(ExistingDevices, 1, 1, 1, 7);
    checkBoxAutoModIP = new QCheckBox(tr("To log in to the device, change its IP automatically"), groupBox_2);
    right->addWidget(checkBoxAutoModIP, 2, 1, 1, 7);
    right->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding), 3, 2);
    AddManualBtn = pushButton(tr("Manual Add"), groupBox_2);
    AddGroupBtn = pushButton(tr("Add Group"), groupBox_2);
    AddGroupBtn->setFixedSize(80, 30);
    right->addWidget(AddManualBtn, 3, 3);
    right->addWidget(AddGroupBtn, 3, 4);
    right->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding), 3, 5);

    AddBtn = pushButton(tr("Add"), this);
    RemoveBtn = pushButton(tr("Remove"), this);
    for (QPushButton* b : {AddBtn, RemoveBtn}) {
        b->setMinimumSize(70, 50);
        b->setMaximumWidth(100);
    }
    grid->addWidget(groupBox, 0, 0, 6, 1);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 1);
    grid->addWidget(AddBtn, 2, 1);
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed), 3, 1);
    grid->addWidget(RemoveBtn, 4, 1);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 5, 1);
    grid->addWidget(groupBox_2, 0, 2, 6, 1);
    // The added devices show more columns (status, operations) than the found ones.
    grid->setColumnStretch(0, 5);
    grid->setColumnStretch(2, 6);
}

// Looks through all descendants, including the dialogs owned by this page, and returns the first
// button with exactly this text, or null. The text is compared as displayed, so it has to be the
// translated one.
QPushButton* CDeviceManagerWidget::button(const QString& text) const
{
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// Each user has a settings file of their own. The path can be empty, which onEnableAutoModDeviceIP
// checks before it writes.
QString CDeviceManagerWidget::userSettingsFile()
{
    return CMainIni::userFileOf(ReadFixedText(loggedInUser().name));
}

// Fills the operation column of one row with its tool buttons. The buttons are registered under
// the device id and not the row number, so a click still names the right device after rows were
// sorted or removed. A row without an item in column 0 gets no cell.
void CDeviceManagerWidget::buildOperationCell(int row, int buttonSize, bool cloudUser)
{
    const QStandardItem* first = m_added->item(row, 0);
    if (!first)
        return;
    const int device = first->data(NIDRole).toInt();
    auto* cell = new CItemOperationWidget(this);
    // Creates one button, puts it into the cell and returns it, so that the caller can register it
    // in a group.
    const auto tool = [&](const char* name, const QString& icon, const QString& tip, int size) {
        auto* b = new QToolButton(cell);
        b->setObjectName(QLatin1String(name));
        b->setIcon(QIcon(CStyleManager::styleDir() + icon));
        b->setIconSize(QSize(size, size));
        b->setFixedSize(size, size);
        b->setToolTip(tip);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        cell->appendSubWidget(b, device);
        return b;
    };
    m_editBtnGroup->addButton(
        tool("EditDeviceButton", QStringLiteral("/icons/edit.png"), tr("Edit"), buttonSize), device);
    Olvar_DeviceInfo info;
    // The button for changing the IP appears only for the supported vendors and only if the device
    // is reached by address; a device reached by serial number or UID gets none. If the record
    // cannot be read, the button is left out too.
    if (CGlobalLogic::Instance()->getDeviceInfo(device, &info) > 0 && isOwnKind(info.vendorType) &&
        (info.loginType == DeviceLoginType_Addr || info.loginType == DeviceLoginType_Auto)) {
        m_modifIpBtnGroup->addButton(
            tool("ModifyIpButton", QStringLiteral("/icons/modifyip.png"), tr("Modify IP"), buttonSize),
            device);
    }
    if (cloudUser) {
        QToolButton* cloud = tool("CloudButton", QStringLiteral("/icons/cloud.png"),
                                  tr("The device has been added to My Cloud"), kLaterButtons);
        cloud->setCheckable(true);
        cloud->setChecked(true);
    }
    // The table takes ownership of the cell, and the buttons are its children, so they go when the
    // row goes.
    ExistingDevices->setIndexWidget(m_added->index(row, kOperationColumn), cell);
}

void CDeviceManagerWidget::onSearchDevice()
{
    IPageHost::instance().startSearch(kSearchTimeout, SearchDeviceType_IPV4);
}

void CDeviceManagerWidget::onIPV6Search()
{
    IPageHost::instance().startSearch(kSearchTimeout, SearchDeviceType_IPV6);
}

void CDeviceManagerWidget::onSearchDeviceEnded()
{
    // Shown only while the found list stays empty.
    m_searchHint->setHint(tr("The search found no device that is not added yet. Search again, or add a "
                             "device by its address with \"Manual Add\"."));
}

// Tries each ticked row. An added device leaves the list, so the row index stays and the next row
// moves up into it: with rows 0 and 1 ticked, both are handled at index 0. A refused row shows its
// reason, stays in the list and is stepped over.
void CDeviceManagerWidget::onAddSearchedDevice()
{
    int ticked = 0;
    const int groupColumn = m_searched->columnCount() - 1;
    for (int r = 0; r < m_searched->rowCount();) {
        const QStandardItem* first = m_searched->item(r, 0);
        if (!first || first->checkState() != Qt::Checked) {
            ++r;
            continue;
        }
        ++ticked;
        const QString name = m_searched->item(r, 1) ? m_searched->item(r, 1)->text() : QString();
        const QString address = first->data(MyDataRoleIP).toString();
        const int group = m_searched->item(r, groupColumn)
                              ? m_searched->item(r, groupColumn)->data(MyDataRoleGroupID).toInt()
                              : 0;
        QString refusal;
        if (!DeviceFields::fits(name, DeviceFields::kTextField))
            refusal = DeviceFields::tooLongMessage(tr("Device name"), DeviceFields::kTextField);
        else if (DeviceFields::hasForbiddenNameChar(name))
            refusal = DeviceFields::forbiddenNameMessage();
        if (refusal.isEmpty()) {
            const int loginType =
                address.indexOf(QLatin1Char(':')) > 0 ? DeviceLoginType_IPV6 : DeviceLoginType_Auto;
            // Takes the name as a parameter because the device may be tried a second time under a
            // longer one; everything else comes from the row.
            const auto add = [&](const QString& as) {
                return CGlobalLogic::Instance()->addDevice(
                    group, loginType, address, first->data(MyDataRolePort).toInt(),
                    first->data(IDRole).toString(), first->data(MyDataRoleUserName).toString(),
                    first->data(MyDataRolePassword).toString(), as,
                    first->data(MyDataRoleVendorType).toInt());
            };
            int result = add(name);
            // Cameras of one model announce one name: the next is told apart by its serial or address. A
            // name the operator typed is refused instead, so a typing slip does not pass unseen.
            if (result == OLVAR_CLIENT_ERROR_NAME_USED &&
                name == m_searched->item(r, 1)->data(MyDataRoleName)) {
                const QString serial = first->data(MyDataRoleSN).toString();
                // A taken name "IPC" with serial number "12AB" is tried again as "IPC 12AB";
                // without a serial number the address is appended. If the longer name does not
                // fit, the first refusal stands and is shown.
                const QString told = name + QLatin1Char(' ') + (serial.isEmpty() ? address : serial);
                if (DeviceFields::fits(told, DeviceFields::kTextField))
                    result = add(told);
            }
            if (result > 0) {
                // Removing the row deletes its items, so the pointer to the first one must not be
                // used after this.
                m_searched->removeRow(r);
                continue;
            }
            refusal = DeviceFields::deviceRefusal(result);
        }
        FancyMessageBox::showMessage(refusal);
        ++r;
    }
    // Refused rows were counted too, so this appears only when nothing was ticked.
    if (ticked == 0)
        FancyMessageBox::showMessage(tr("Please select one item on the left"));
}

// The id has to be set before exec, because the dialog fills itself for that id when it is shown.
void CDeviceManagerWidget::onAddManual()
{
    m_devDlg->setDeviceID(-1);
    m_devDlg->exec();
}

// Receives the device id, since the edit buttons are registered under it.
void CDeviceManagerWidget::onDeviceInfo(int device)
{
    setClickedTableRow(device);
    m_devDlg->setDeviceID(device);
    m_devDlg->exec();
}

// Takes the keyboard focus off the table if the device is in the added list; the selected row
// stays as it is.
void CDeviceManagerWidget::setClickedTableRow(int device)
{
    if (CModelManager::Instance()->findDeviceItem(ModelType_DeviceListAdded, device))
        ExistingDevices->clearFocus();
}

// Reads the record again and checks the vendor again, because it may have changed since the button
// was made. A device without a MAC address is refused, as the dialog needs the address to tell
// which device to change.
void CDeviceManagerWidget::onModifyIP(int device)
{
    setClickedTableRow(device);
    Olvar_DeviceInfo info;
    if (CGlobalLogic::Instance()->getDeviceInfo(device, &info) <= 0)
        return;
    if (!isOwnKind(info.vendorType)) {
        FancyMessageBox::showMessage(tr("This device does not support changing its IP"));
        return;
    }
    const QString mac = ReadFixedText(info.mac);
    if (mac.isEmpty()) {
        FancyMessageBox::showMessage(tr("A manually added device cannot have its IP changed"));
        return;
    }
    // Created at the first use and kept for later ones. It opens only if setWnd accepts the device
    // with a positive result.
    if (!m_modifyDeviceIPDlg) {
        m_modifyDeviceIPDlg = new CModifyDeviceIP(this);
        centerOnDesktop(m_modifyDeviceIPDlg);
    }
    if (m_modifyDeviceIPDlg->setWnd(ReadFixedText(info.cloudSn), mac) > 0)
        m_modifyDeviceIPDlg->exec();
    else
        m_modifyDeviceIPDlg->hide();
}

// Counts the ticked rows first, so that the question can state the number, and removes nothing
// unless the answer is 0, the first button. A device that cannot be removed is reported and
// stepped over, and the others are still tried.
void CDeviceManagerWidget::onRemoveDevice()
{
    int ticked = 0;
    for (int r = 0; r < m_added->rowCount(); ++r) {
        const QStandardItem* first = m_added->item(r, 0);
        if (first != nullptr && first->checkState() == Qt::Checked)
            ++ticked;
    }
    if (ticked == 0) {
        FancyMessageBox::showMessage(tr("Please select one item on the right"));
        return;
    }
    const QString asked =
        ticked == 1 ? tr("Remove the ticked device?") : tr("Remove the %1 ticked devices?").arg(ticked);
    if (CMessageBox::question(this, tr("Prompt"), asked, tr("Yes"), tr("No")) != 0)
        return;
    for (int r = 0; r < m_added->rowCount();) {
        const QStandardItem* first = m_added->item(r, 0);
        if (!first || first->checkState() != Qt::Checked) {
            ++r;
            continue;
        }
        // Read before the removal, as the item may be deleted together with its row.
        const int device = first->data(NIDRole).toInt();
        if (CGlobalLogic::Instance()->removeDevice(device) < 0) {
            FancyMessageBox::showMessage(tr("Could not remove the device, please try again"));
            ++r;
            continue;
        }
        onRemoveDeviceGroupBtn(device);
        // The facade's removal signal took the row out already; anything else keeps the walk going.
        if (m_added->item(r, 0) == first)
            ++r;
    }
}

void CDeviceManagerWidget::onAddGroup()
{
    CAddGroupDlg dialog(nullptr);
    dialog.exec();
}

void CDeviceManagerWidget::onSelectAllSearchDevices(int state)
{
    setAllChecked(m_searched, state);
}

void CDeviceManagerWidget::onSelectAllExistDevices(int state)
{
    setAllChecked(m_added, state);
}

// The range includes the last row. The item in column 0 must be there when the signal comes,
// because the device id is read from it.
void CDeviceManagerWidget::onDeviceRowAdded(const QModelIndex&, int first, int last)
{
    const bool cloudUser = loggedInUser().accountType == Account_Cloud;
    for (int r = first; r <= last; ++r)
        buildOperationCell(r, kLaterButtons, cloudUser);
}

// Puts the stored name back after a refused rename, both as the text and in the role that keeps
// the name. The row is looked up by the device id, so it is found wherever it stands now.
void CDeviceManagerWidget::restoreName(int device, const QString& name)
{
    for (int r = 0; r < m_added->rowCount(); ++r) {
        QStandardItem* first = m_added->item(r, 0);
        if (!first || first->data(NIDRole).toInt() != device)
            continue;
        first->setData(name, MyDataRoleName);
        if (QStandardItem* cell = m_added->item(r, 1)) {
            cell->setText(name);
            cell->setTextAlignment(Qt::AlignCenter);
        }
    }
}

// Runs when the name editor closes and compares its text with the engine's record. An unchanged
// name ends here without a call; a refused one is reported and restoreName puts the old one back.
void CDeviceManagerWidget::onCloseEditDeviceName(QWidget* editor, QAbstractItemDelegate::EndEditHint)
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return;
    const QString name = edit->text();
    // The row number travels in the editor's placeholder text, so the name delegate has to put it
    // there.
    const QStandardItem* first = m_added->item(edit->placeholderText().toInt(), 0);
    if (!first)
        return;
    const int device = first->data(NIDRole).toInt();
    Olvar_DeviceInfo info;
    if (CGlobalLogic::Instance()->getDeviceInfo(device, &info) <= 0)
        return;
    const QString old = ReadFixedText(info.name);
    if (DeviceFields::hasForbiddenNameChar(name)) {
        FancyMessageBox::showMessage(DeviceFields::forbiddenNameMessage());
        restoreName(device, old);
        return;
    }
    if (name == old)
        return;
    QString refusal;
    if (name.isEmpty())
        refusal = tr("The device name is empty");
    else if (!DeviceFields::fits(name, DeviceFields::kTextField))
        refusal = DeviceFields::tooLongMessage(tr("Device name"), DeviceFields::kTextField);
    if (refusal.isEmpty()) {
        // Sends back the whole record just read, with only the name replaced, so the other
        // settings of the device stay as they are.
        CopyFixedText(info.name, name);
        const int result = CGlobalLogic::Instance()->editDevice(device, &info);
        if (result >= 0)
            return;
        // The name is the only value that changed, so a parameter error is shown to the operator
        // as a name already in use.
        refusal = CGlobalLogic::parseError(result == OLVAR_CLIENT_ERROR_PARAM ? OLVAR_CLIENT_ERROR_NAME_USED
                                                                              : result);
    }
    FancyMessageBox::showMessage(refusal);
    restoreName(device, old);
}

void CDeviceManagerWidget::onIPSaved(int row, const QString& ip, int port, const QString& mask,
                                     const QString& gateway)
{
    QStandardItem* first = row < 0 ? nullptr : m_searched->item(row, 0);
    if (!first)
        return;
    QStandardItem* name = m_searched->item(row, 1);
    if (name && first->data(MyDataRoleIP).toString() != ip &&
        name->text() == first->data(MyDataRoleIP).toString())
        name->setText(ip);
    if (QStandardItem* address = m_searched->item(row, 3)) {
        address->setData(ip, MyDataRoleIP);
        address->setData(port, MyDataRolePort);
        address->setData(mask, MyDataRoleSubmask);
        address->setData(gateway, MyDataRoleGateway);
        address->setText(QStringLiteral("%1:%2").arg(ip).arg(port));
    }
    first->setData(ip, MyDataRoleIP);
    first->setData(port, MyDataRolePort);
}

// The engine is switched first, so the choice takes effect even when there is no settings file to
// store it in.
void CDeviceManagerWidget::onEnableAutoModDeviceIP(int state)
{
    const bool on = state != 0;
    CGlobalLogic::Instance()->enableAutoModDeviceIP(on);
    const QString file = userSettingsFile();
    if (file.isEmpty())
        return;
    CIniSettings settings(file);
    settings.setValue(kAutoModifyIpKey, on);
    settings.sync();
}

void CDeviceManagerWidget::onEnableSearchShowAddedDevices(int state)
{
    IPageHost::instance().searchThread()->setSearchAddedDevices(state != 0);
}

void CDeviceManagerWidget::onClickedExistingDevicesTable(const QModelIndex& index)
{
    if (index.isValid() && index.model())
        ExistingDevices->setCurrentIndex(index);
}

void CDeviceManagerWidget::onClickedsearchedDevicesTable(const QModelIndex& index)
{
    if (index.isValid() && index.model())
        searchedDevices->setCurrentIndex(index);
}

// Takes the edit button out of its group without deleting it; the button belongs to the row's
// cell. On a removal from this page it can run twice, once by signal and once directly, and the
// second call finds no button and does nothing.
void CDeviceManagerWidget::onRemoveDeviceGroupBtn(long device)
{
    if (QAbstractButton* b = m_editBtnGroup->button(static_cast<int>(device)))
        m_editBtnGroup->removeButton(b);
}
