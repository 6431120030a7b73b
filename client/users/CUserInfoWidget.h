#pragma once

#include "OlvarClientDefine.h"

#include <QWidget>

class CUserAuthorityWidget;
class QLabel;
class QLineEdit;
class QToolButton;

// One account's card: name, a new password with its confirmation, the rights button and the remove
// button. A stored password is never shown: an empty password field keeps it. A card made for a new
// account (id 0) stores the account on OK and needs a password for it.
class CUserInfoWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CUserInfoWidget(QWidget* parent = nullptr);

    void initWithInfo(const Olvar_UserInfo& user);
    Olvar_UserInfo userInfo() const { return _userInfo; }
    bool isNew() const { return _userInfo.id <= 0; }
    void setEditStyle(bool edit);
    bool isTrueName(const QString& name);
    CUserAuthorityWidget* authorityWidget() const { return _userAuthorityWidget; }

signals:
    void showUserAuthority(Olvar_UserInfo user);
    void removeUser(long id);
    // A new account's card was cancelled before it was stored.
    void newUserCancelled(CUserInfoWidget* card);

public slots:
    void onEditPassword();
    void onOK();
    void onCancel();
    void onEditUserAuthority();
    void onConfirmPasswordChanged(const QString& text);
    void onPasswordChanged(const QString& text);
    void onRemove();
    void onSetUserInfo(Olvar_UserInfo user);
    void onEditUserName(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restoreFields();
    void compare();
    void addNew();
    void saveChange();

    QToolButton* toolButtonUser = nullptr;
    QLineEdit* lineEditName = nullptr;
    QLineEdit* lineEditPassword = nullptr;
    QToolButton* toolButtonEdit = nullptr;
    QLabel* labelConfirm = nullptr;
    QLineEdit* lineEditConfirmPsw = nullptr;
    QLabel* labelConfirmRight = nullptr;
    QToolButton* toolButtonOK = nullptr;
    QToolButton* toolButtonCancel = nullptr;
    QToolButton* _btnRemove = nullptr;
    QToolButton* _btnTag = nullptr;
    CUserAuthorityWidget* _userAuthorityWidget = nullptr;
    Olvar_UserInfo _userInfo{};
    QString _strUserName;
    bool _bEdit = false;
};
