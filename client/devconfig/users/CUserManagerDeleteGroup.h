#pragma once

#include "devconfig/users/CAccountDialog.h"

struct tagOlvar_UserGroupInfo;

// Deletes device groups one after another; the list follows each deletion the device confirms.
class CUserManagerDeleteGroup : public CAccountDialog
{
    Q_OBJECT
public:
    explicit CUserManagerDeleteGroup(QWidget* parent);
    ~CUserManagerDeleteGroup() override;

    int setAddUserInfo(long device, int channel, int type, const tagOlvar_UserManageInfo* info);

public slots:
    void onbtnOK();
    void onGroupNameChanged(int index);
    void onUpdateDeleteGroupResult(int result);

private:
    void addGroupInfo(int index);

    std::unique_ptr<tagOlvar_UserGroupInfo> _deleteGroupInfo;
    // The list entry whose deletion awaits the device's answer.
    int m_pendingIndex = -1;
    QComboBox* comboBoxGroup;
    QLineEdit* lineEditGroupName;
    QLineEdit* lineEditDescribe;
    QToolButton* toolButtonOK = nullptr;
    QToolButton* toolButtonCancel = nullptr;
};
