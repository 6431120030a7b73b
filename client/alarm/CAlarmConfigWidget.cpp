/*
 * Lays out the alarm configuration page as a padded grid around a tab widget, which holds the
 * global settings.
 */
#include "alarm/CAlarmConfigWidget.h"

#include "alarm/CAlarmGlobalConfigWidget.h"

#include <QGridLayout>
#include <QTabWidget>

CAlarmConfigWidget::CAlarmConfigWidget(QWidget* parent) : CDropWidget(parent)
{
    setObjectName(QStringLiteral("MainWidget_AlarmConfigWidget"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(35, 30, 35, 30);
    auto* tabs = new QTabWidget(this);
    tabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(tabs);
    m_global = new CAlarmGlobalConfigWidget(this);
    m_global->setObjectName(QStringLiteral("AlarmGlobal"));
    // The selector matches the object name set just above, so the two must agree; it also keeps
    // the transparent background from applying to child widgets.
    m_global->setStyleSheet(QStringLiteral("#AlarmGlobal{background:transparent;}"));
    m_global->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    tabs->addTab(m_global, tr("Global Config"));
}
