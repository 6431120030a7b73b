/*
 * Declares the dialog that adds a device user. The page calls setAddUserInfo before each showing,
 * which discards the previous input, and passes the device's answer to onUpdateAddUserResult.
 */
#pragma once

#include "devconfig/users/CAccountDialog.h"
#include "devconfig/users/UserAccountRules.h"

class QStandardItemModel;
struct tagOlvar_DeviceUserInfo;

// Adds a device user with a password, a group and some of that group's rights.
class CUserManagerAddUser : public CAccountDialog
{
    Q_OBJECT
public:
    explicit CUserManagerAddUser(QWidget* parent);
    ~CUserManagerAddUser() override;

    // Returns 0 only when info is null; a null table keeps the language table already held.
    int setAddUserInfo(long device, int channel, int type, const tagOlvar_UserManageInfo* info,
                       const STR_RIGHT_LANGUAGE* table);
    QStandardItemModel* rightModel() const { return m_RightModel; }

public slots:
    void onbtnOK();
    void onIsSelectAll(int state);
    void onUpdateAddUserResult(int result);
    void onGroupNameChanged(int index);

private:
    void addUserInfo();

    // Created with the dialog and reused for each request; onbtnOK clears it before filling it and
    // wipes its password after sending.
    std::unique_ptr<tagOlvar_DeviceUserInfo> _userInfo;
    STR_RIGHT_LANGUAGE _strRight_Language;
    QStandardItemModel* m_RightModel;
    QLineEdit* lineEditUserName;
    QCheckBox* checkBoxSharable;
    QLineEdit* lineEditUserPassword;
    QLineEdit* lineEditConfirmPassword;
    QLineEdit* lineEditDescribe;
    QComboBox* comboBoxGroup;
    QCheckBox* checkBoxSelectAll;
    QToolButton* toolButtonOK = nullptr;
    QToolButton* toolButtonCancel = nullptr;
};
