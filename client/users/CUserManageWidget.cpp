/*
 * Wraps the user list in a stacked layout, so that it fills the whole page.
 */
#include "users/CUserManageWidget.h"

#include "users/CUserListWidget.h"

#include <QStackedLayout>

CUserManageWidget::CUserManageWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainWidget_UserManageWidget"));
    auto* layout = new QStackedLayout(this);
    m_list = new CUserListWidget(this);
    layout->addWidget(m_list);
}
