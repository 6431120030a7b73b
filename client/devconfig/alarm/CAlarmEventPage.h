#pragma once

#include "devconfig/CConfigPageBase.h"
#include "devconfig/alarm/CAlarmLinkage.h"

#include <OlvarConfigAlarm.h>

class CAlarmPeriod;
class QGridLayout;
class QToolButton;

// A configuration page that edits an alarm linkage record: its linkage controls, the period button
// and the week schedule dialog that writes into the linkage record the page shows.
class CAlarmEventPage : public CConfigPageBase
{
    Q_OBJECT
public:
    CAlarmLinkage* linkage() const { return m_linkage; }
    CAlarmPeriod* alarmPeriod() const { return _alarmPeriod; }

public slots:
    void onBtnPeriodSetting();
    void onGetAlarmPeriod();

protected:
    CAlarmEventPage(QWidget* parent, const QString& className);

    // The linkage record the form shows; null when the page shows none.
    virtual tagOlvar_EventHandler* boundEvent() = 0;
    // The linkage rows from firstRow, the period button in periodRow; the button is not modal when the
    // page stays usable while the dialog is open.
    void buildLinkage(QGridLayout* grid, int periodRow, int firstRow, bool interval, bool modal);
    // Direct child widgets, windows and the given ones excepted.
    void enableChildren(bool enable, std::initializer_list<const QWidget*> except);
    CAlarmLinkage::Edited editedTest() const;
    void rememberLoadedValues() override;

    CAlarmPeriod* _alarmPeriod;
    CAlarmLinkage* m_linkage = nullptr;
    QToolButton* m_periodButton = nullptr;

private:
    bool m_modalPeriod = true;
};
