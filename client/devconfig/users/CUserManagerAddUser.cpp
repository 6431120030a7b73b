/*
 * Collects a new device user and sends it to the device. setAddUserInfo stores the page's record
 * and empties the form, then addUserInfo fills the group box and shows the rights of the first
 * group. Another choice of group rebuilds the rights rows, so the rights on offer are those of the
 * chosen group. onbtnOK checks the input, fills _userInfo from the widgets and sends it, and the
 * answer comes back through onUpdateAddUserResult.
 */
#include "devconfig/users/CUserManagerAddUser.h"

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

CUserManagerAddUser::CUserManagerAddUser(QWidget* parent)
    : CAccountDialog(parent, "CUserManagerAddUser", QSize(460, 560)),
      _userInfo(std::make_unique<tagOlvar_DeviceUserInfo>()), m_RightModel(new QStandardItemModel(this))
{
    addLabel("labelUserName", tr("User Name"), 0);
    lineEditUserName = addLineEdit("lineEditUserName", 15, 0);
    checkBoxSharable = addCheckBox("checkBoxSharable", tr("Sharable"), 1);
    addLabel("labelUserPassword", tr("User Password"), 2);
    lineEditUserPassword = addLineEdit("lineEditUserPassword", 16, 2, true);
    addLabel("labelConfirmPassword", tr("Confirm Password"), 3);
    lineEditConfirmPassword = addLineEdit("lineEditConfirmPassword", 16, 3, true);
    addLabel("labelDescribe", tr("Memo"), 4);
    lineEditDescribe = addLineEdit("lineEditDescribe", 25, 4);
    addLabel("labelGroup", tr("Group"), 5);
    comboBoxGroup = addComboBox("comboBoxGroup", 5);
    checkBoxSelectAll = addCheckBox("checkBoxSelectAll", tr("Select All"), 6);
    addRightsTable(m_RightModel, 7)->horizontalHeader()->setSortIndicatorShown(true);
    addButtons(tr("OK"), &toolButtonOK, &toolButtonCancel);
    checkBoxSharable->setChecked(true);

    connect(toolButtonOK, &QToolButton::clicked, this, &CUserManagerAddUser::onbtnOK);
    connect(checkBoxSelectAll, &QCheckBox::stateChanged, this, &CUserManagerAddUser::onIsSelectAll);
    connect(comboBoxGroup, &QComboBox::currentIndexChanged, this, &CUserManagerAddUser::onGroupNameChanged);
}

// Defaulted here because deleting _userInfo needs the complete tagOlvar_DeviceUserInfo.
CUserManagerAddUser::~CUserManagerAddUser() = default;

int CUserManagerAddUser::setAddUserInfo(long device, int channel, int type,
                                        const tagOlvar_UserManageInfo* info, const STR_RIGHT_LANGUAGE* table)
{
    if (!takeRecord(device, channel, type, info))
        return 0;
    *_userInfo = tagOlvar_DeviceUserInfo{};
    // Reset before addUserInfo ticks the rows; unchecking the box afterwards would run
    // onIsSelectAll and clear them.
    checkBoxSelectAll->setChecked(false);
    checkBoxSharable->setChecked(true);
    if (table != nullptr)
        _strRight_Language = *table;
    addUserInfo();
    return 1;
}

void CUserManagerAddUser::addUserInfo()
{
    lineEditUserName->clear();
    lineEditUserPassword->clear();
    lineEditConfirmPassword->clear();
    lineEditDescribe->clear();
    fillGroups(comboBoxGroup, QString());
    // fillGroups holds the box's signals, so the rights rows have to be brought up to date by
    // hand. With no groups the index is -1 and the table ends up empty.
    onGroupNameChanged(comboBoxGroup->currentIndex());
}

// Rebuilds the rows from the group's rights, then ticks them against the device's own list of
// rights. The index is used directly in groupList, which works because fillGroups adds the groups
// in record order.
void CUserManagerAddUser::onGroupNameChanged(int index)
{
    // The old rows go first, so an index out of range leaves an empty table and not the previous
    // group's rights.
    m_RightModel->removeRows(0, m_RightModel->rowCount());
    if (index < 0 || index >= kOlvarDeviceGroups)
        return;
    const tagOlvar_UserGroupInfo& group = _userManagerInfo->groupList[index];
    fillRightRows(m_RightModel, rightKeys(group.rights, group.rigthNum), _strRight_Language);
    QStringList known;
    const int rights = std::clamp(_userManagerInfo->rigthNum, 0, kOlvarDeviceRights);
    for (int i = 0; i < rights; ++i)
        known << ReadFixedText(_userManagerInfo->rightList[i].name);
    checkRightRows(m_RightModel, known);
}

void CUserManagerAddUser::onIsSelectAll(int state)
{
    checkRightRows(m_RightModel, state == Qt::Checked);
}

void CUserManagerAddUser::onbtnOK()
{
    if (!isTrueName(lineEditUserName->text())) {
        FancyMessageBox::showMessage(
            tr("User name cannot contain .[ ] %\\, cannot begin with & and cannot be empty"));
        return;
    }
    // The confirmation is compared before the lengths, so two different entries are reported as
    // such even when one is also too long.
    if (lineEditUserPassword->text() != lineEditConfirmPassword->text()) {
        FancyMessageBox::showMessage(tr("The password and its confirmation differ"));
        return;
    }
    if (!fitsAccountField(lineEditUserName->text()) || !fitsAccountField(lineEditUserPassword->text())) {
        FancyMessageBox::showMessage(tr("The name or password is too long"));
        return;
    }
    *_userInfo = tagOlvar_DeviceUserInfo{};
    CopyFixedText(_userInfo->memo, lineEditDescribe->text());
    CopyFixedText(_userInfo->name, lineEditUserName->text());
    CopyFixedText(_userInfo->Groupname, comboBoxGroup->currentData().toString());
    // The record holds the check box as a number, 1 or 0.
    _userInfo->shareable = checkBoxSharable->isChecked() ? 1 : 0;
    _userInfo->rigthNum =
        writeRightKeys(_userInfo->rights, kOlvarDeviceRights, checkedRightKeys(m_RightModel));
    // This return comes before the password is copied, so a refused request leaves no password in
    // _userInfo.
    if (_userInfo->rigthNum == 0) {
        FancyMessageBox::showMessage(tr("No rights"));
        return;
    }
    CopyFixedText(_userInfo->passWord, lineEditUserPassword->text());
    send(DeviceConfig_UserManagerAddUser, _userInfo.get(), sizeof(tagOlvar_DeviceUserInfo));
    // The engine works from its own copy once send returns, so the password can be wiped here at
    // once. The edits keep their text, which lets the user try again after a failure.
    std::memset(_userInfo->passWord, 0, sizeof _userInfo->passWord);
}

void CUserManagerAddUser::onUpdateAddUserResult(int result)
{
    report(result, tr("User added"), tr("Could not add the user"));
}
