#pragma once

#include <QWidget>

class CUserListWidget;

// The client's own user accounts page.
class CUserManageWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CUserManageWidget(QWidget* parent = nullptr);

    CUserListWidget* list() const { return m_list; }

private:
    CUserListWidget* m_list = nullptr;
};
