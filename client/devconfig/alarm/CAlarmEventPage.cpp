/*
 * Carries the week schedule between an alarm linkage record and its dialog, and builds the
 * controls that edit the rest of the linkage. The derived page supplies the record through
 * boundEvent and calls buildLinkage itself, since the constructor makes only the dialog. An
 * accepted schedule changes the record in memory; sending it is left to the page's save.
 */
#include "devconfig/alarm/CAlarmEventPage.h"
#include "devconfig/CPageButtons.h"

#include "devconfig/alarm/CAlarmPeriod.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

CAlarmEventPage::CAlarmEventPage(QWidget* parent, const QString& className)
    : CConfigPageBase(parent), _alarmPeriod(new CAlarmPeriod(this))
{
    setObjectName(QStringLiteral("DeviceConfigWidget_") + className);
    connect(_alarmPeriod, &CAlarmPeriod::getAlarmPeriod, this, &CAlarmEventPage::onGetAlarmPeriod);
}

void CAlarmEventPage::buildLinkage(QGridLayout* grid, int periodRow, int firstRow, bool interval, bool modal)
{
    m_modalPeriod = modal;
    auto* label = new QLabel(tr("Period"), this);
    label->setObjectName(QStringLiteral("labelPeriod"));
    grid->addWidget(label, periodRow, 0);
    m_periodButton = new QToolButton(this);
    m_periodButton->setText(tr("Setting"));
    m_periodButton->setFixedSize(80, 25);
    grid->addWidget(m_periodButton, periodRow, 1);
    connect(m_periodButton, &QToolButton::clicked, this, &CAlarmEventPage::onBtnPeriodSetting);
    m_periodButton->setObjectName(QStringLiteral("NormalControlButton"));
    m_linkage = new CAlarmLinkage(this, grid, firstRow, interval);
}

CAlarmLinkage::Edited CAlarmEventPage::editedTest() const
{
    // The returned test holds a pointer to this page and must not outlive it.
    return [this](const QWidget* control) { return isEdited(control); };
}

void CAlarmEventPage::rememberLoadedValues()
{
    CConfigPageBase::rememberLoadedValues();
    // The linkage is null until buildLinkage has run.
    if (m_linkage != nullptr)
        m_linkage->remember();
}

void CAlarmEventPage::enableChildren(bool enable, std::initializer_list<const QWidget*> except)
{
    for (QWidget* child : PageControls(this)) {
        // A dialog left disabled would open unusable.
        if (child->isWindow() || std::find(except.begin(), except.end(), child) != except.end())
            continue;
        child->setEnabled(enable);
    }
}

void CAlarmEventPage::onBtnPeriodSetting()
{
    if (const tagOlvar_EventHandler* event = boundEvent())
        _alarmPeriod->setTimePeriod(&event->schedule);
    // exec returns only when the dialog closes, while show returns at once and leaves the page
    // usable behind it.
    if (m_modalPeriod)
        _alarmPeriod->exec();
    else
        _alarmPeriod->show();
}

void CAlarmEventPage::onGetAlarmPeriod()
{
    // The record is looked up now, not at the click: a page with the non-modal dialog may have
    // changed records since, and the schedule goes to the one it shows at this moment.
    if (tagOlvar_EventHandler* event = boundEvent())
        event->schedule = _alarmPeriod->timePeriod();
}
