/*
 * Declares the page that shows a device's users and starts the account operations. It keeps one
 * dialog for each kind of operation, with adding and changing a group sharing one, and connects
 * its update signals to their result slots. Results enter through onUpdateUserManagerResult and
 * refreshed records through onUpdateUserManagerInfo.
 */
#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/users/UserAccountRules.h"

#include <memory>

class CUserManagerAddGroup;
class CUserManagerAddUser;
class CUserManagerDeleteGroup;
class CUserManagerModifyPassword;
class CUserManagerModifyUser;
class QDialog;
class QStandardItemModel;
class QTableView;
class QToolButton;
struct tagOlvar_DeviceUserInfo;

// The device's user accounts; every account and group operation starts here and ends with a re-read.
class CUserManagerConfig : public CConfigPage<DeviceConfig_UserManager>
{
    Q_OBJECT
public:
    explicit CUserManagerConfig(QWidget* parent);
    ~CUserManagerConfig() override;

    // The view and its model stay owned by the page; callers only borrow the pointers.
    QTableView* userTable() const { return tableViewUser; }
    QStandardItemModel* userModel() const { return m_UserModel; }

signals:
    void returnToMainPanel();
    void updateAddUserResult(int result);
    void updateAddGroupResult(int result);
    void updateModifyUserResult(int result);
    void updateModifyGroupResult(int result);
    void updateModifyPasswordResult(int result);
    void updateDeleteGroupResult(int result);

public slots:
    void onUpdateConfig(int type, long device, int channel, char* config, int ok) override;
    void onSaveConfig() override;
    void onAddUser();
    void onAddGroup();
    void onModifyUser();
    void onModifyGroup();
    void onModifyPassword();
    void onDeleteUser();
    void onDeleteGroup();
    void onRefrush();
    void onUpdateUserManagerResult(long device, int channel, int type, int result);
    void onUpdateUserManagerInfo(long device, int channel, int type, char* config, int result);

private:
    void showUserInfo();
    void runDialog(QDialog* dialog, const QString& title);

    // Both stay -1 until onUpdateConfig accepts a message for this page.
    long _lDeviceID = -1;
    int _nChannel = -1;
    bool bIsIPC = false;
    CUserManagerAddGroup* _userManagerAddGroup;
    CUserManagerAddUser* _userManagerAddUser;
    CUserManagerDeleteGroup* _userManagerDeleteGroup;
    CUserManagerModifyPassword* _userManagerModifyPassword;
    CUserManagerModifyUser* _userManagerModifyUser;
    STR_RIGHT_LANGUAGE strRight_Language;
    // Created at the first deletion and reused; its password field is cleared after each send.
    std::unique_ptr<tagOlvar_DeviceUserInfo> _deleteUserInfo;
    QTableView* tableViewUser;
    QStandardItemModel* m_UserModel;
    // Set in the constructor's button loop and kept because onUpdateConfig treats this button
    // apart from the other controls.
    QToolButton* toolButtonCancel;
};
