/*
 * Lays out a tab view above a shared button row and passes Apply to the configuration page on the
 * current tab, provided that page is enabled. OK runs the same apply step inside the field check
 * and leaves only when the check passes, while Cancel leaves directly.
 */
#include "devconfig/CConfigTabs.h"

#include "devconfig/CConfigPageBase.h"
#include "devconfig/CPageButtons.h"

#include <QGridLayout>
#include <QTabWidget>
#include <QToolButton>

CConfigTabs::CConfigTabs(QWidget* parent, const QString& className)
    : QWidget(parent), _configTabView(new QTabWidget(this))
{
    setObjectName(QStringLiteral("DeviceConfigWidget_") + className);
    auto* grid = new QGridLayout(this);
    _configTabView->setStyleSheet(QStringLiteral("QTabWidget{background:transparent;}"));
    _configTabView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->addWidget(_configTabView, 0, 0, 1, 4);
    const PageButtons buttons = AddTabButtons(this, grid, 1);
    connect(buttons.apply, &QToolButton::clicked, this, &CConfigTabs::onApply);
    connect(buttons.ok, &QToolButton::clicked, this, &CConfigTabs::onOk);
    connect(buttons.cancel, &QToolButton::clicked, this, &CConfigTabs::returnToMainPanel);
}

void CConfigTabs::onApply()
{
    // A page still waiting for its record has nothing of the device's to send.
    auto* page = qobject_cast<CConfigPageBase*>(_configTabView->currentWidget());
    if (page != nullptr && page->isEnabled())
        page->onSaveConfig();
}

// The apply step goes in as a callback, so the check spans the page's whole save; a refused field
// keeps the section open.
void CConfigTabs::onOk()
{
    if (CFieldRanges::passes([this] { onApply(); }))
        emit returnToMainPanel();
}
