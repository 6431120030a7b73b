/*
 * Edits an existing device account and sends the changed account together with its old name.
 * setModifyUserInfo takes the record and lists the accounts, each list item carrying its index in
 * userList. Choosing an account runs ShowUserInfo, which fills the fields and the group list; the
 * chosen group then decides which rights have rows, and the account decides which of them are
 * ticked. onbtnOK builds the request from the fields and the ticked rows, and the device's answer
 * is only reported.
 */
#include "devconfig/users/CUserManagerModifyUser.h"

#include "kit/FancyMessageBox.h"

#include <FixedText.h>
#include <OlvarConfigTypes.h>
#include <OlvarConfigUsers.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <cstring>

CUserManagerModifyUser::CUserManagerModifyUser(QWidget* parent)
    : CAccountDialog(parent, "CUserManagerModifyUser", QSize(460, 560)),
      _userModifyInfo(std::make_unique<tagOlvar_ConfigModifyUser>()),
      m_RightModel(new QStandardItemModel(this))
{
    addLabel("labelUserName", tr("User Name"), 0);
    comboBoxUserName = addComboBox("comboBoxUserName", 0);
    addLabel("labelUser", tr("User"), 1);
    lineEditUser = addLineEdit("lineEditUser", 16, 1);
    checkBoxSharable = addCheckBox("checkBoxSharable", tr("Sharable"), 2);
    addLabel("labelDescribe", tr("Memo"), 3);
    lineEditDescribe = addLineEdit("lineEditDescribe", 25, 3);
    addLabel("labelGroup", tr("Group"), 4);
    comboBoxGroup = addComboBox("comboBoxGroup", 4);
    checkBoxSelectAll = addCheckBox("checkBoxSelectAll", tr("Select All"), 5);
    addRightsTable(m_RightModel, 6)->horizontalHeader()->setSortIndicatorShown(true);
    addButtons(tr("Modify"), &toolButtonModify, &toolButtonCancel);
    checkBoxSharable->setChecked(true);

    // The signals are connected after the widgets are built and preset, so none of these slots
    // runs during construction.
    connect(toolButtonModify, &QToolButton::clicked, this, &CUserManagerModifyUser::onbtnOK);
    connect(checkBoxSelectAll, &QCheckBox::stateChanged, this, &CUserManagerModifyUser::onIsSelectAll);
    connect(comboBoxUserName, &QComboBox::currentIndexChanged, this,
            &CUserManagerModifyUser::onUserNameChanged);
    connect(comboBoxGroup, &QComboBox::currentIndexChanged, this,
            &CUserManagerModifyUser::onGroupNameChanged);
}

CUserManagerModifyUser::~CUserManagerModifyUser() = default;

int CUserManagerModifyUser::setModifyUserInfo(long device, int channel, int type,
                                              const tagOlvar_UserManageInfo* info,
                                              const STR_RIGHT_LANGUAGE* table)
{
    if (!takeRecord(device, channel, type, info))
        return 0;
    *_userModifyInfo = tagOlvar_ConfigModifyUser{};
    bIsIPC = channel != -1;
    // Has to come before ShowUserInfo: clearing a ticked box runs onIsSelectAll, which would wipe
    // the ticks just set for the account.
    checkBoxSelectAll->setChecked(false);
    checkBoxSharable->setChecked(true);
    // Without a table the labels from an earlier call stay in use.
    if (table != nullptr)
        _strRight_Language = *table;
    {
        // Clearing and refilling would signal onUserNameChanged while the list is half built;
        // ShowUserInfo(0) below loads the first account once.
        const QSignalBlocker quiet(comboBoxUserName);
        comboBoxUserName->clear();
        const int users = std::clamp(_userManagerInfo->userNum, 0, kOlvarDeviceUsers);
        for (int i = 0; i < users; ++i) {
            const QString name = ReadFixedText(_userManagerInfo->userList[i].name);
            if (bIsIPC && name == QLatin1String("default"))
                continue;
            // The item carries the array index because skipped accounts shift the rows: with
            // admin, default and guest on channel 0, guest is in row 1 but carries 2.
            comboBoxUserName->addItem(name, i);
        }
    }
    ShowUserInfo(0);
    return 1;
}

const tagOlvar_DeviceUserInfo* CUserManagerModifyUser::chosenUser() const
{
    bool ok = false;
    // An empty list yields an invalid value, so ok turns false and the result is null. The pointer
    // refers into the held record and must not be kept once another record is taken.
    const int user = comboBoxUserName->currentData().toInt(&ok);
    if (!ok || user < 0 || user >= std::clamp(_userManagerInfo->userNum, 0, kOlvarDeviceUsers))
        return nullptr;
    return &_userManagerInfo->userList[user];
}

void CUserManagerModifyUser::ShowUserInfo(int index)
{
    bool ok = false;
    // Covers an index without an item as well: its data does not convert to a number, and the
    // dialog is emptied.
    const int at = comboBoxUserName->itemData(index).toInt(&ok);
    if (!ok || at < 0 || at >= kOlvarDeviceUsers) {
        lineEditUser->clear();
        lineEditDescribe->clear();
        const QSignalBlocker quiet(comboBoxGroup);
        comboBoxGroup->clear();
        m_RightModel->removeRows(0, m_RightModel->rowCount());
        return;
    }
    const tagOlvar_DeviceUserInfo& user = _userManagerInfo->userList[at];
    lineEditUser->setText(ReadFixedText(user.name));
    lineEditDescribe->setText(ReadFixedText(user.memo));
    fillGroups(comboBoxGroup, ReadFixedText(user.Groupname));
    // Called directly with the account at hand, so the rows do not depend on the group box
    // signalling a change.
    showGroupRights(comboBoxGroup->currentIndex(), &user);
}

void CUserManagerModifyUser::showGroupRights(int group, const tagOlvar_DeviceUserInfo* user)
{
    // The rows go before the check, so an invalid group or a missing account leaves an empty table
    // and not the previous rights.
    m_RightModel->removeRows(0, m_RightModel->rowCount());
    if (group < 0 || group >= kOlvarDeviceGroups || user == nullptr)
        return;
    const tagOlvar_UserGroupInfo& info = _userManagerInfo->groupList[group];
    // The group supplies the rows and the account the ticks. If the group has A, B and C and the
    // account B and D, three rows appear with B ticked; D has no row and so is not sent.
    fillRightRows(m_RightModel, rightKeys(info.rights, info.rigthNum), _strRight_Language);
    checkRightRows(m_RightModel, rightKeys(user->rights, user->rigthNum));
}

void CUserManagerModifyUser::onUserNameChanged(int index)
{
    // An emptied list reports -1, which is ignored here.
    if (index >= 0)
        ShowUserInfo(index);
}

void CUserManagerModifyUser::onGroupNameChanged(int index)
{
    // Rebuilds the rows from the account's stored rights, so ticks changed by hand are lost when
    // the group changes.
    showGroupRights(index, chosenUser());
}

void CUserManagerModifyUser::onIsSelectAll(int state)
{
    checkRightRows(m_RightModel, state == Qt::Checked);
}

void CUserManagerModifyUser::onbtnOK()
{
    const tagOlvar_DeviceUserInfo* user = chosenUser();
    if (user == nullptr)
        return;
    if (!isTrueName(lineEditUser->text())) {
        FancyMessageBox::showMessage(
            tr("User name cannot contain .[ ] %\\, cannot begin with & and cannot be empty"));
        return;
    }
    if (!fitsAccountField(lineEditUser->text())) {
        FancyMessageBox::showMessage(tr("The name or password is too long"));
        return;
    }
    *_userModifyInfo = tagOlvar_ConfigModifyUser{};
    tagOlvar_DeviceUserInfo& out = _userModifyInfo->User;
    CopyFixedText(out.name, lineEditUser->text());
    CopyFixedText(out.memo, lineEditDescribe->text());
    CopyFixedText(out.Groupname, comboBoxGroup->currentData().toString());
    // Carried over from the record, as no field in the dialog shows it.
    out.reserved = user->reserved;
    out.shareable = checkBoxSharable->isChecked() ? 1 : 0;
    // The old name tells the device which account to change, while User.name may hold a new one.
    // Copying the raw bytes avoids any change from decoding and encoding again; the last byte is
    // then forced to zero so the text ends inside the field.
    std::memcpy(_userModifyInfo->UserName, user->name, sizeof _userModifyInfo->UserName);
    _userModifyInfo->UserName[sizeof _userModifyInfo->UserName - 1] = '\0';
    out.rigthNum = writeRightKeys(out.rights, kOlvarDeviceRights, checkedRightKeys(m_RightModel));
    // An account without a single ticked right is not sent. The half-filled request does no harm,
    // because the next attempt starts from a blank one.
    if (out.rigthNum == 0) {
        FancyMessageBox::showMessage(tr("No rights"));
        return;
    }
    send(DeviceConfig_UserManagerModifyUser, _userModifyInfo.get(), sizeof(tagOlvar_ConfigModifyUser));
}

void CUserManagerModifyUser::onUpdateModifyUserResult(int result)
{
    report(result, tr("User changed"), tr("Could not change the user"));
}
