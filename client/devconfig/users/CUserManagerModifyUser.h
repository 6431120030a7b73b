/*
 * Declares the dialog that edits an existing account: setModifyUserInfo loads the record, the
 * change slots keep fields and rights in step with the two lists, and onbtnOK sends the result.
 */
#pragma once

#include "devconfig/users/CAccountDialog.h"
#include "devconfig/users/UserAccountRules.h"

class QStandardItemModel;
struct tagOlvar_ConfigModifyUser;
struct tagOlvar_DeviceUserInfo;

// Changes a device user's name, memo, group, sharing and rights; never its password.
class CUserManagerModifyUser : public CAccountDialog
{
    Q_OBJECT
public:
    explicit CUserManagerModifyUser(QWidget* parent);
    ~CUserManagerModifyUser() override;

    int setModifyUserInfo(long device, int channel, int type, const tagOlvar_UserManageInfo* info,
                          const STR_RIGHT_LANGUAGE* table);
    // The dialog stays the owner of the model, being its Qt parent.
    QStandardItemModel* rightModel() const { return m_RightModel; }

public slots:
    void onbtnOK();
    void onIsSelectAll(int state);
    void onUserNameChanged(int index);
    void onGroupNameChanged(int index);
    void onUpdateModifyUserResult(int result);

private:
    void ShowUserInfo(int index);
    // The account of the chosen list item, null when none is chosen.
    const tagOlvar_DeviceUserInfo* chosenUser() const;
    void showGroupRights(int group, const tagOlvar_DeviceUserInfo* user);

    // Request buffer, blanked for each new record and again before onbtnOK fills it.
    std::unique_ptr<tagOlvar_ConfigModifyUser> _userModifyInfo;
    // Labels for the rights rows; a right missing here is shown by its key.
    STR_RIGHT_LANGUAGE _strRight_Language;
    QStandardItemModel* m_RightModel;
    // True when the record was taken for a channel other than -1; hides the account named
    // "default".
    bool bIsIPC = false;
    QComboBox* comboBoxUserName;
    QLineEdit* lineEditUser;
    QCheckBox* checkBoxSharable;
    QLineEdit* lineEditDescribe;
    QComboBox* comboBoxGroup;
    QCheckBox* checkBoxSelectAll;
    QToolButton* toolButtonModify = nullptr;
    QToolButton* toolButtonCancel = nullptr;
};
