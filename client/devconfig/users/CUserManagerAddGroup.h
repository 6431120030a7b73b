/*
 * Declares one dialog for two operations, where the type given to setAddGroupInfo decides whether
 * OK adds a group or changes one. The page calls setAddGroupInfo before showing the dialog and
 * later passes the device's answer to the slot that matches the operation.
 */
#pragma once

#include "devconfig/users/CAccountDialog.h"
#include "devconfig/users/UserAccountRules.h"

class QStandardItemModel;
struct tagOlvar_ConfigModifyGroup;

// Adds a device group, or changes a group's name, memo and rights, depending on the kind it is set up for.
class CUserManagerAddGroup : public CAccountDialog
{
    Q_OBJECT
public:
    explicit CUserManagerAddGroup(QWidget* parent);
    ~CUserManagerAddGroup() override;

    // Returns 1 when the dialog is ready to show, 0 without a record.
    int setAddGroupInfo(long device, int channel, int type, const tagOlvar_UserManageInfo* info,
                        const STR_RIGHT_LANGUAGE* table);
    QStandardItemModel* rightModel() const { return m_RightModel; }

public slots:
    void onbtnOK();
    void onIsSelectAll(int state);
    void onGroupNameChanged(int index);
    void onUpdateAddGroupResult(int result);
    void onUpdateModifyGroupResult(int result);

private:
    void addGroupInfo(int index);

    // Null until setAddGroupInfo succeeds; onbtnOK writes into it without a check.
    std::unique_ptr<tagOlvar_ConfigModifyGroup> m_request;
    STR_RIGHT_LANGUAGE _strRight_Language;
    QStandardItemModel* m_RightModel;
    QLabel* labelGroupName;
    QComboBox* comboBoxGroupName;
    QLineEdit* lineEditGroup;
    QLineEdit* lineEditDescribe;
    QCheckBox* checkBoxSelectAll;
    QToolButton* toolButtonOK = nullptr;
    QToolButton* toolButtonCancel = nullptr;
};
