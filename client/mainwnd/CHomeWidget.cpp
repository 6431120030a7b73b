/*
 * Fills a page with three titled panels of buttons and reports the id of the button pressed. A
 * panel stays hidden until appendButton() gives it its first button. Clicks from the three panels
 * meet in onFuctionSelected(), which turns the general live view id into that of a definite page
 * before it is sent on.
 */
#include "mainwnd/CHomeWidget.h"

#include "app/CFuncWidgetManager.h"
#include "kit/CButtonPanel.h"
#include "kit/CStyleManager.h"
#include "kit/FunctionWidget.h"

#include <QVBoxLayout>

namespace {
const QSize kMissingPicture(140, 100);
} // namespace

CHomeWidget::CHomeWidget(QWidget* parent)
    : CDropWidget(parent), _panelGeneral(new CButtonPanel(this)), _panelConfigManager(new CButtonPanel(this)),
      _panelExtensions(new CButtonPanel(this))
{
    setObjectName(QStringLiteral("HomeWidget"));
    auto* layout = new QVBoxLayout(this);
    _panelGeneral->setTitle(tr("General Functions"));
    _panelConfigManager->setTitle(tr("Config Manager"));
    _panelExtensions->setTitle(tr("Extensions"));
    for (CButtonPanel* p : {_panelGeneral, _panelConfigManager, _panelExtensions}) {
        p->setGrowsWithPanel(true);
        layout->addWidget(p);
        // A panel shows once it has a button.
        p->hide();
        connect(p, &CButtonPanel::btnClicked, this, &CHomeWidget::onFuctionSelected);
    }
}

CButtonPanel* CHomeWidget::panel(int panel) const
{
    switch (panel) {
    case 0:
        return _panelGeneral;
    case 1:
        return _panelConfigManager;
    case 2:
        return _panelExtensions;
    default:
        return nullptr;
    }
}

// The icon passed in is not used: the picture is loaded from the style directory by name, so "Log"
// reads buttons/Log_normal.png. The button takes the size of that picture, or 140 x 100 if it
// offers none.
int CHomeWidget::appendButton(int panelNo, const QString& text, const QString& tip, const QIcon&, int id,
                              const QString& name)
{
    CButtonPanel* target = panel(panelNo);
    if (target == nullptr)
        return -1;
    const QIcon icon(CStyleManager::styleDir() + QStringLiteral("/buttons/") + name +
                     QStringLiteral("_normal.png"));
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    target->show();
    return target->appendButton(text, tip, icon, id, sizes.isEmpty() ? kMissingPicture : sizes.first(), name);
}

void CHomeWidget::onFuctionSelected(int id)
{
    // The manager's answer is an index counted from 0, negative if there is no free page. An index
    // of 2 selects Widget_Monitor1 + 2, the third live page; a negative one falls back to
    // Widget_Monitor4.
    if (id == Widget_Monitor) {
        const int free = CFuncWidgetManager::Instance()->getUserfulFuncWidget(Widget_Monitor);
        id = free < 0 ? Widget_Monitor4 : free + Widget_Monitor1;
    }
    emit selectedFuction(id);
}
