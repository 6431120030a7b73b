/*
 * Declares the password dialog: a record goes in through setAddUserInfo, onbtnOK sends the
 * request, and the device's result comes back through onUpdateModifyPasswordResult.
 */
#pragma once

#include "devconfig/users/CAccountDialog.h"

struct tagOlvar_ConfigModifyPassword;

// Changes a device user's password; the device checks the old one.
class CUserManagerModifyPassword : public CAccountDialog
{
    Q_OBJECT
public:
    explicit CUserManagerModifyPassword(QWidget* parent);
    ~CUserManagerModifyPassword() override;

    int setAddUserInfo(long device, int channel, int type, const tagOlvar_UserManageInfo* info);

public slots:
    void onbtnOK();
    void onUpdateModifyPasswordResult(int result);

private:
    void addUserInfo();

    // Request buffer, blank except while onbtnOK fills and sends it.
    std::unique_ptr<tagOlvar_ConfigModifyPassword> _modifyPasswordInfo;
    // True when the record was taken for a channel other than -1.
    bool bIsIPC = false;
    QComboBox* comboBoxUserName;
    QLineEdit* lineEditOldPassword;
    QLineEdit* lineEditNewPassword;
    QLineEdit* lineEditConfirmPassword;
    QToolButton* toolButtonOK = nullptr;
    QToolButton* toolButtonCancel = nullptr;
};
