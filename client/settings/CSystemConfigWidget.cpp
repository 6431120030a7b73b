/*
 * Builds the system configuration page once, in its constructor: a margined grid holds one tab
 * widget, whose single tab is the general settings form, owned through Qt parenting.
 */
#include "settings/CSystemConfigWidget.h"

#include "settings/CSysBaseConfig.h"

#include <QGridLayout>
#include <QTabWidget>

CSystemConfigWidget::CSystemConfigWidget(QWidget* parent) : CDropWidget(parent)
{
    setObjectName(QStringLiteral("SystemConfigWidget"));
    setStyleSheet(QStringLiteral("#CSystemConfigWidget{background:transparent;}"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(35, 30, 35, 30);
    auto* tabs = new QTabWidget(this);
    tabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->addWidget(tabs, 1, 1);
    auto* basic = new CSysBaseConfig(this);
    basic->setObjectName(QStringLiteral("BasicConfig"));
    // The id selector matches the object name set just above, so the rule applies to the form
    // itself and not to its controls.
    basic->setStyleSheet(QStringLiteral("#BasicConfig{background:transparent;}"));
    basic->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    tabs->addTab(basic, tr("Basic Config"));
}
