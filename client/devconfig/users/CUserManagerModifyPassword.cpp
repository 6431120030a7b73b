/*
 * Lets the operator choose a device account and sends its name with the old and the new password
 * to the device. setAddUserInfo must succeed first, because addUserInfo lists the accounts from
 * the record it takes. onbtnOK checks the input, fills the request, sends it and blanks it again.
 * The answer arrives later in onUpdateModifyPasswordResult, which decides whether the typed
 * passwords stay on screen.
 */
#include "devconfig/users/CUserManagerModifyPassword.h"

#include "devconfig/users/UserAccountRules.h"
#include "kit/FancyMessageBox.h"

#include <FixedText.h>
#include <OlvarConfigTypes.h>
#include <OlvarConfigUsers.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <cstring>

CUserManagerModifyPassword::CUserManagerModifyPassword(QWidget* parent)
    : CAccountDialog(parent, "CUserManagerModifyPassword", QSize(400, 300)),
      _modifyPasswordInfo(std::make_unique<tagOlvar_ConfigModifyPassword>())
{
    addLabel("labelUserName", tr("User Name"), 0);
    comboBoxUserName = addComboBox("comboBoxUserName", 0);
    addLabel("labelOldPassword", tr("Old Password"), 1);
    lineEditOldPassword = addLineEdit("lineEditOldPassword", 16, 1, true);
    addLabel("labelNewPassword", tr("New Password"), 2);
    lineEditNewPassword = addLineEdit("lineEditNewPassword", 16, 2, true);
    addLabel("labelConfirmPassword", tr("Confirm Password"), 3);
    lineEditConfirmPassword = addLineEdit("lineEditConfirmPassword", 16, 3, true);
    addButtons(tr("OK"), &toolButtonOK, &toolButtonCancel);
    connect(toolButtonOK, &QToolButton::clicked, this, &CUserManagerModifyPassword::onbtnOK);
}

CUserManagerModifyPassword::~CUserManagerModifyPassword() = default;

int CUserManagerModifyPassword::setAddUserInfo(long device, int channel, int type,
                                               const tagOlvar_UserManageInfo* info)
{
    // A refused record is reported as -1 here, not as 0, and leaves the list and the fields
    // untouched.
    if (!takeRecord(device, channel, type, info))
        return -1;
    *_modifyPasswordInfo = tagOlvar_ConfigModifyPassword{};
    // Must be set before addUserInfo runs, since it decides there whether the account named
    // "default" is listed.
    bIsIPC = channel != -1;
    addUserInfo();
    return 1;
}

void CUserManagerModifyPassword::addUserInfo()
{
    lineEditOldPassword->clear();
    lineEditNewPassword->clear();
    lineEditConfirmPassword->clear();
    comboBoxUserName->clear();
    // The count comes with the record, so it is held to the array size before it is used as a loop
    // bound.
    const int users = std::clamp(_userManagerInfo->userNum, 0, kOlvarDeviceUsers);
    for (int i = 0; i < users; ++i) {
        const QString name = ReadFixedText(_userManagerInfo->userList[i].name);
        // The name is also stored as item data, which is where onbtnOK reads it. The comparison is
        // exact, so "Default" would still be listed.
        if (!(bIsIPC && name == QLatin1String("default")))
            comboBoxUserName->addItem(name, name);
    }
}

void CUserManagerModifyPassword::onbtnOK()
{
    if (lineEditNewPassword->text() != lineEditConfirmPassword->text()) {
        FancyMessageBox::showMessage(tr("The new password and its confirmation differ"));
        return;
    }
    // The confirmation needs no length check of its own, as it equals the new password by this
    // point.
    if (!fitsAccountField(lineEditOldPassword->text()) || !fitsAccountField(lineEditNewPassword->text())) {
        FancyMessageBox::showMessage(tr("The name or password is too long"));
        return;
    }
    CopyFixedText(_modifyPasswordInfo->sUserName, comboBoxUserName->currentData().toString());
    CopyFixedText(_modifyPasswordInfo->Password, lineEditOldPassword->text());
    CopyFixedText(_modifyPasswordInfo->NewPassword, lineEditNewPassword->text());
    send(DeviceConfig_UserManagerModifyPassword, _modifyPasswordInfo.get(),
         sizeof(tagOlvar_ConfigModifyPassword));
    // The engine took its copy; no password stays in this process's request.
    *_modifyPasswordInfo = tagOlvar_ConfigModifyPassword{};
}

void CUserManagerModifyPassword::onUpdateModifyPasswordResult(int result)
{
    // After a failure the typed text stays, so the operator can correct one field and try again.
    if (result > 0) {
        lineEditOldPassword->clear();
        lineEditNewPassword->clear();
        lineEditConfirmPassword->clear();
    }
    report(result, tr("Password changed"), tr("Could not change the password"));
}
