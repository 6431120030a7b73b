/*
 * Puts the two alarm pages into the tab view again at each show, input first and selected, while
 * the pages themselves are created at the first show and then kept.
 */
#include "devconfig/alarm/CAlarmIOConfig.h"
#include "devconfig/CPageButtons.h"

#include "devconfig/alarm/CAlarmInputConfig.h"
#include "devconfig/alarm/CAlarmOutputConfig.h"

#include <QShowEvent>
#include <QTabWidget>

CAlarmIOConfig::CAlarmIOConfig(QWidget* parent) : CConfigTabs(parent, QStringLiteral("CAlarmIOConfig")) {}

void CAlarmIOConfig::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->type() != QEvent::Show)
        return;
    // removeTab takes a page out of the view without deleting it, so the same page can be added
    // again below.
    while (_configTabView->count() > 0)
        _configTabView->removeTab(0);
    // Made once: the window may still be filling a page's record when the container is shown again.
    if (m_input == nullptr) {
        m_input = new CAlarmInputConfig(this);
        m_output = new CAlarmOutputConfig(this);
    }
    _configTabView->addTab(m_input, tr("Alarm Input"));
    _configTabView->addTab(m_output, tr("Alarm Output"));
    _configTabView->setCurrentIndex(0);
}

void CAlarmIOConfig::onEnableAllControl(bool enable)
{
    // Direct children are enough, as Qt disables whatever lies inside a disabled widget along with
    // it.
    for (QWidget* child : PageControls(this))
        child->setEnabled(enable);
}
