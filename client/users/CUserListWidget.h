#pragma once

#include "OlvarClientDefine.h"

#include <QList>
#include <QWidget>

class CUserInfoWidget;
class QFrame;
class QHBoxLayout;
class QToolButton;

// The row of account cards with the Add button behind the last card; Add hides at five cards.
class CUserListWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CUserListWidget(QWidget* parent = nullptr);

    QList<CUserInfoWidget*> cards() const;
    QToolButton* addButton() const { return _btnAddUser; }
    int userCount() const { return _nUserCount; }

public slots:
    void onUserAdded(Olvar_UserInfo user);
    void onAddUser();
    void onUserRemoved(long id);

private:
    void appendCard(CUserInfoWidget* card);
    void dropCard(CUserInfoWidget* card);
    QString freeOperatorName() const;
    void onNewUserCancelled(CUserInfoWidget* card);

    QHBoxLayout* _hBoxLayout = nullptr;
    QToolButton* _btnAddUser = nullptr;
    QFrame* _spacer = nullptr;
    int _nUserCount = 0;
    // The card of an account being added, not stored yet.
    CUserInfoWidget* _newCard = nullptr;
};
