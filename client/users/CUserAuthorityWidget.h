/*
 * Declares a dialog that takes an account record through onShowUserAuthority and returns it with
 * new rights through setUserInfo when OK is pressed. Cancel closes it without a signal.
 */
#pragma once

#include "OlvarClientDefine.h"
#include "kit/CBoxDialog.h"

#include <QStringList>

class QCheckBox;
class QStandardItemModel;
class QTableView;
class QToolButton;

// The rights editor of one account: a table of the ten rights. The administrator's rights are only
// shown.
class CUserAuthorityWidget : public CBoxDialog
{
    Q_OBJECT

public:
    explicit CUserAuthorityWidget(QWidget* parent = nullptr);
    ~CUserAuthorityWidget() override;

    QStandardItemModel* rightModel() const { return m_RightModel; }
    QCheckBox* selectAllBox() const { return checkBoxSelectAll; }
    QToolButton* okButton() const { return toolButtonOK; }
    QTableView* table() const { return tableViewRight; }

signals:
    void setUserInfo(Olvar_UserInfo user);

public slots:
    void onShowUserAuthority(Olvar_UserInfo user);
    void onStateChangded(int state);
    void onBtnOk();
    void onBtnCancel();

private:
    QTableView* tableViewRight = nullptr;
    QCheckBox* checkBoxSelectAll = nullptr;
    QToolButton* toolButtonOK = nullptr;
    QToolButton* toolButtonCancel = nullptr;
    QStandardItemModel* m_RightModel = nullptr;
    // Working copy of the record last shown, owned here and deleted in the destructor. OK changes
    // its rights field only.
    Olvar_UserInfo* m_userInfo = nullptr;
    // Names of the rights, indexed by row and therefore by bit.
    QStringList m_strRight;
};
