/*
 * Lists the device's users and runs the account operations on them. A handler passes the current
 * record to its dialog and shows it; deleting a user needs no dialog of its own and is sent from
 * here. Answers come to onUpdateUserManagerResult, which relays them by signal to the dialog
 * concerned and, after a success, asks for the record again. The fresh record arrives in
 * onUpdateUserManagerInfo, which replaces the page's copy and redraws the table. onUpdateConfig
 * has to come first, as it sets the device and channel that the requests use.
 */
#include "devconfig/users/CUserManagerConfig.h"
#include "devconfig/CPageButtons.h"

#include "core/CGlobalLogic.h"
#include "core/FailureText.h"
#include "devconfig/users/CUserManagerAddGroup.h"
#include "devconfig/users/CUserManagerAddUser.h"
#include "devconfig/users/CUserManagerDeleteGroup.h"
#include "devconfig/users/CUserManagerModifyPassword.h"
#include "devconfig/users/CUserManagerModifyUser.h"
#include "kit/CMessageBox.h"
#include "kit/FancyMessageBox.h"

#include <FixedText.h>
#include <OlvarConfigUsers.h>

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <cstring>

namespace {
constexpr QSize kUserManagerConfigButtonSize(120, 35);

// The item has no owner until showUserInfo appends it to the model, which then deletes it when the
// row is removed.
QStandardItem* UserManagerConfigCell(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setEditable(false);
    return item;
}

// The count comes with the record, so it is limited before it bounds a loop over userList: -1
// becomes 0, and a count above kOlvarDeviceUsers becomes kOlvarDeviceUsers.
int Users(const tagOlvar_UserManageInfo& info)
{
    return std::clamp(info.userNum, 0, kOlvarDeviceUsers);
}
} // namespace

// The dialogs are children of the page and are reused for as long as it lives, so the handlers
// have to pass the current record again before each showing.
CUserManagerConfig::CUserManagerConfig(QWidget* parent)
    : CConfigPage(parent), _userManagerAddGroup(new CUserManagerAddGroup(this)),
      _userManagerAddUser(new CUserManagerAddUser(this)),
      _userManagerDeleteGroup(new CUserManagerDeleteGroup(this)),
      _userManagerModifyPassword(new CUserManagerModifyPassword(this)),
      _userManagerModifyUser(new CUserManagerModifyUser(this)), strRight_Language(rightLanguageTable()),
      tableViewUser(new QTableView(this)), m_UserModel(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("DeviceConfigWidget_CUserManagerConfig"));

    tableViewUser->setObjectName(QStringLiteral("tableViewUser"));
    m_UserModel->setHorizontalHeaderLabels({tr("No."), tr("User Name"), tr("Group")});
    tableViewUser->setModel(m_UserModel);
    tableViewUser->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableViewUser->setSelectionMode(QAbstractItemView::SingleSelection);
    tableViewUser->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableViewUser->verticalHeader()->hide();
    tableViewUser->horizontalHeader()->setStretchLastSection(true);
    tableViewUser->verticalScrollBar()->setObjectName(QStringLiteral("VerticalScrollBar"));
    tableViewUser->horizontalScrollBar()->setObjectName(QStringLiteral("HorizontalScrollBar"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(40, 40, 40, 40);
    grid->setHorizontalSpacing(20);
    grid->addWidget(tableViewUser, 0, 0, 10, 1);
    struct ButtonSpec
    {
        const char* text;
        void (CUserManagerConfig::*slot)();
    };
    // QT_TR_NOOP only marks the texts for translation; tr(entry.text) looks them up in the loop. A
    // null slot marks Cancel, which stays out of the grid.
    const ButtonSpec buttons[] = {
        {QT_TR_NOOP("Modify User"), &CUserManagerConfig::onModifyUser},
        {QT_TR_NOOP("Modify Group"), &CUserManagerConfig::onModifyGroup},
        {QT_TR_NOOP("Modify Password"), &CUserManagerConfig::onModifyPassword},
        {QT_TR_NOOP("Add User"), &CUserManagerConfig::onAddUser},
        {QT_TR_NOOP("Add Group"), &CUserManagerConfig::onAddGroup},
        {QT_TR_NOOP("Delete User"), &CUserManagerConfig::onDeleteUser},
        {QT_TR_NOOP("Delete Group"), &CUserManagerConfig::onDeleteGroup},
        {QT_TR_NOOP("Refresh"), &CUserManagerConfig::onRefrush},
        {QT_TR_NOOP("Cancel"), nullptr},
    };
    int row = 0;
    for (const ButtonSpec& entry : buttons) {
        auto* button = new QToolButton(this);
        button->setText(tr(entry.text));
        button->setFixedSize(kUserManagerConfigButtonSize);
        button->setObjectName(QStringLiteral("NormalControlButton"));
        if (entry.slot != nullptr) {
            grid->addWidget(button, row++, 1);
            connect(button, &QToolButton::clicked, this, entry.slot);
        } else {
            // The pointer is set nowhere else, so the table above has to keep its entry with a
            // null slot.
            toolButtonCancel = button;
        }
    }
    // Eight buttons have taken rows 0 to 7, so row is 8 here; stretching that empty row keeps the
    // buttons together at the top.
    grid->setRowStretch(row, 1);
    PinPageButtons(this, {toolButtonCancel});
    connect(toolButtonCancel, &QToolButton::clicked, this, &CUserManagerConfig::returnToMainPanel);

    // The page relays each result through a signal of its own. The group dialog is connected
    // twice, as it handles both adding and changing.
    connect(this, &CUserManagerConfig::updateAddUserResult, _userManagerAddUser,
            &CUserManagerAddUser::onUpdateAddUserResult);
    connect(this, &CUserManagerConfig::updateAddGroupResult, _userManagerAddGroup,
            &CUserManagerAddGroup::onUpdateAddGroupResult);
    connect(this, &CUserManagerConfig::updateModifyGroupResult, _userManagerAddGroup,
            &CUserManagerAddGroup::onUpdateModifyGroupResult);
    connect(this, &CUserManagerConfig::updateModifyUserResult, _userManagerModifyUser,
            &CUserManagerModifyUser::onUpdateModifyUserResult);
    connect(this, &CUserManagerConfig::updateModifyPasswordResult, _userManagerModifyPassword,
            &CUserManagerModifyPassword::onUpdateModifyPasswordResult);
    connect(this, &CUserManagerConfig::updateDeleteGroupResult, _userManagerDeleteGroup,
            &CUserManagerDeleteGroup::onUpdateDeleteGroupResult);
}

// Defaulted here, where tagOlvar_DeviceUserInfo is complete for the unique_ptr that holds the
// delete request.
CUserManagerConfig::~CUserManagerConfig() = default;

// Takes the loaded configuration for this page and ignores messages meant for another type, device
// or channel. The stored device and channel are the target of the later requests.
void CUserManagerConfig::onUpdateConfig(int type, long device, int channel, char* config, int ok)
{
    if (!isMine(type, device, channel))
        return;
    enableAllControlsBut(toolButtonCancel, ok != 0);
    _lDeviceID = device;
    _nChannel = channel;
    // A channel of -1 addresses the device itself; any other value makes showUserInfo leave out
    // the "default" user.
    bIsIPC = channel != -1;
    showUserInfo();
    CConfigPageBase::onUpdateConfig(type, device, channel, config, ok);
}

// Nothing is saved for the page as a whole, because each account operation sends its own request.
void CUserManagerConfig::onSaveConfig() {}

void CUserManagerConfig::showUserInfo()
{
    m_UserModel->removeRows(0, m_UserModel->rowCount());
    int shown = 0;
    for (int i = 0; i < Users(record()); ++i) {
        const tagOlvar_DeviceUserInfo& user = record().userList[i];
        const QString name = ReadFixedText(user.name);
        // Skipping a user makes table rows and record indexes differ: with "default" at index 0,
        // the user at index 1 appears in row 0 as No. 1. Code that starts from a row must look the
        // user up by name.
        if (bIsIPC && name == QLatin1String("default"))
            continue;
        const QString group = ReadFixedText(user.Groupname);
        QStandardItem* number = UserManagerConfigCell(QString::number(++shown));
        // More than a tooltip: onDeleteUser reads the user's name back from this role of the first
        // column.
        number->setData(name, Qt::ToolTipRole);
        number->setData(group, Qt::StatusTipRole);
        m_UserModel->appendRow({number, UserManagerConfigCell(name), UserManagerConfigCell(group)});
    }
}

// exec runs its own event loop, so the device's answer can arrive and close the dialog before this
// returns.
void CUserManagerConfig::runDialog(QDialog* dialog, const QString& title)
{
    dialog->setWindowTitle(title);
    dialog->exec();
}

void CUserManagerConfig::onAddUser()
{
    // The limit in the message is fixed text and does not follow kOlvarDeviceUsers, so the two
    // have to be changed together.
    if (record().userNum >= kOlvarDeviceUsers) {
        FancyMessageBox::showMessage(tr("There can be at most 60 users"));
        return;
    }
    // The result can be ignored here: the call fails only for a null record, and this one is the
    // page's own.
    _userManagerAddUser->setAddUserInfo(_lDeviceID, _nChannel, DeviceConfig_UserManagerAddUser, &record(),
                                        &strRight_Language);
    runDialog(_userManagerAddUser, tr("Add User"));
}

void CUserManagerConfig::onAddGroup()
{
    // As with the users, the number in the text is separate from kOlvarDeviceGroups.
    if (record().groupNum >= kOlvarDeviceGroups) {
        FancyMessageBox::showMessage(tr("There can be at most 50 groups"));
        return;
    }
    if (_userManagerAddGroup->setAddGroupInfo(_lDeviceID, _nChannel, DeviceConfig_UserManagerAddGroup,
                                              &record(), &strRight_Language) > 0)
        runDialog(_userManagerAddGroup, tr("Add Group"));
}

void CUserManagerConfig::onModifyUser()
{
    if (_userManagerModifyUser->setModifyUserInfo(_lDeviceID, _nChannel, DeviceConfig_UserManagerModifyUser,
                                                  &record(), &strRight_Language) > 0)
        runDialog(_userManagerModifyUser, tr("Modify User"));
}

void CUserManagerConfig::onModifyGroup()
{
    // The same dialog as in onAddGroup; the type passed here switches it to changing a group.
    if (_userManagerAddGroup->setAddGroupInfo(_lDeviceID, _nChannel, DeviceConfig_UserManagerModifyGroup,
                                              &record(), &strRight_Language) > 0)
        runDialog(_userManagerAddGroup, tr("Modify Group"));
}

void CUserManagerConfig::onModifyPassword()
{
    if (_userManagerModifyPassword->setAddUserInfo(_lDeviceID, _nChannel,
                                                   DeviceConfig_UserManagerModifyPassword, &record()) > 0)
        runDialog(_userManagerModifyPassword, tr("Modify Password"));
}

void CUserManagerConfig::onDeleteGroup()
{
    if (_userManagerDeleteGroup->setAddUserInfo(_lDeviceID, _nChannel, DeviceConfig_UserManagerDeleteGroup,
                                                &record()) > 0)
        runDialog(_userManagerDeleteGroup, tr("Delete Group"));
}

// Goes from the selected row to a name, from the name to the user in the record, and sends that
// whole user record after a confirmation.
void CUserManagerConfig::onDeleteUser()
{
    const QModelIndexList rows = tableViewUser->selectionModel()->selectedRows();
    if (rows.isEmpty() || rows.first().row() >= m_UserModel->rowCount()) {
        FancyMessageBox::showMessage(tr("Please select one user"));
        return;
    }
    const QString name = m_UserModel->item(rows.first().row(), 0)->data(Qt::ToolTipRole).toString();
    const tagOlvar_DeviceUserInfo* found = nullptr;
    // The search stops at the first user with that name, so of two equal names the earlier one is
    // taken.
    for (int i = 0; i < Users(record()) && found == nullptr; ++i) {
        if (ReadFixedText(record().userList[i].name) == name)
            found = &record().userList[i];
    }
    // The table can name a user that the record no longer holds; then nothing is sent.
    if (found == nullptr)
        return;
    // 0 stands for the first button, Yes; any other answer leaves the user alone.
    if (CMessageBox::question(QApplication::activeWindow(), tr("Prompt"),
                              tr("Are you sure you want to delete this user?"), tr("Yes"), tr("No")) != 0)
        return;
    // The engine sends its own copy of the request.
    if (!_deleteUserInfo)
        _deleteUserInfo = std::make_unique<tagOlvar_DeviceUserInfo>();
    *_deleteUserInfo = *found;
    CGlobalLogic::Instance()->saveDeviceConfig(_lDeviceID, _nChannel, DeviceConfig_UserManagerDeleteUser,
                                               reinterpret_cast<char*>(_deleteUserInfo.get()),
                                               sizeof(tagOlvar_DeviceUserInfo));
    // The copied user record includes the password field, which is not kept once the request has
    // been handed over.
    std::memset(_deleteUserInfo->passWord, 0, sizeof _deleteUserInfo->passWord);
}

// Only asks for the record; the table changes when the answer reaches onUpdateUserManagerInfo.
void CUserManagerConfig::onRefrush()
{
    emit getConfig(DeviceConfig_UserManagerRefrush, _pConfig, _nConfigSize);
}

// Routes an answer by its operation type. The dialogs live in the page's thread, so an emit runs
// the dialog's slot before it returns, and a successful dialog has been accepted before the
// refresh below is requested.
void CUserManagerConfig::onUpdateUserManagerResult(long, int, int type, int result)
{
    switch (type) {
    case DeviceConfig_UserManagerAddUser:
        emit updateAddUserResult(result);
        break;
    case DeviceConfig_UserManagerAddGroup:
        emit updateAddGroupResult(result);
        break;
    case DeviceConfig_UserManagerModifyUser:
        emit updateModifyUserResult(result);
        break;
    case DeviceConfig_UserManagerModifyGroup:
        emit updateModifyGroupResult(result);
        break;
    case DeviceConfig_UserManagerModifyPassword:
        emit updateModifyPasswordResult(result);
        break;
    case DeviceConfig_UserManagerDeleteGroup:
        emit updateDeleteGroupResult(result);
        break;
    case DeviceConfig_UserManagerDeleteUser:
        // Deleting a user has no dialog waiting for the answer, so the page reports it itself.
        FancyMessageBox::showMessage(result > 0 ? tr("User deleted")
                                                : FailureText(tr("Could not delete the user"), result));
        break;
    default:
        // Returning here keeps a result of an unrelated type from starting a refresh.
        return;
    }
    // A failed operation leaves the table and the record as they were.
    if (result > 0)
        onRefrush();
}

void CUserManagerConfig::onUpdateUserManagerInfo(long device, int channel, int type, char* config, int result)
{
    // Only a successful answer to a refresh, for the device and channel the page is bound to, may
    // replace the record; a late answer for another device is dropped.
    if (type != DeviceConfig_UserManagerRefrush || result <= 0 || config == nullptr ||
        device != bound().lDeviceID || channel != bound().nChannelNo)
        return;
    // Copies a full tagOlvar_UserManageInfo, so config has to point to at least that many bytes.
    // An open dialog is not affected, as it works on its own copy.
    std::memcpy(&record(), config, sizeof(tagOlvar_UserManageInfo));
    showUserInfo();
}
