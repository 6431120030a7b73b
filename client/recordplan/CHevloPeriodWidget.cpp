/*
 * Edits the periods of one weekday in a private copy of a channel's week. Showing the dialog fills
 * the editors from that copy; OK writes them back to it and to the other ticked weekdays, and the
 * caller then fetches the result with getInfo. Cancel leaves the copy untouched. The editor and
 * check box lists run in parallel: one index addresses a period's widgets and its entry in the
 * day.
 */
#include "recordplan/CHevloPeriodWidget.h"

#include "kit/DialogKeys.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTimeEdit>
#include <QToolButton>

namespace {
const char* const kHevloPeriodWidgetWeekDays[kDaysPerWeek] = {
    QT_TRANSLATE_NOOP("CHevloPeriodWidget", "Sunday"),   QT_TRANSLATE_NOOP("CHevloPeriodWidget", "Monday"),
    QT_TRANSLATE_NOOP("CHevloPeriodWidget", "Tuesday"),  QT_TRANSLATE_NOOP("CHevloPeriodWidget", "Wednesday"),
    QT_TRANSLATE_NOOP("CHevloPeriodWidget", "Thursday"), QT_TRANSLATE_NOOP("CHevloPeriodWidget", "Friday"),
    QT_TRANSLATE_NOOP("CHevloPeriodWidget", "Saturday")};

// QTime has no 24:00, so 86400 would give an invalid time; the last usable value, 86399, becomes
// 23:59:59.
QTime hevloPeriodWidgetTimeOf(int seconds)
{
    return QTime(seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

// Reverses hevloPeriodWidgetTimeOf, dropping milliseconds: 08:30:15 gives 28800 + 1800 + 15 =
// 30615.
int hevloPeriodWidgetSecondsOf(const QTime& t)
{
    return t.hour() * 3600 + t.minute() * 60 + t.second();
}

QToolButton* hevloPeriodWidgetCommonButton(const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("CommonToolButton"));
    button->setText(text);
    button->setFixedSize(75, 25);
    return button;
}
} // namespace

// Reads plan at once, so it must not be null; nothing is ever written back through the pointer.
CHevloPeriodWidget::CHevloPeriodWidget(const Olvar_HevloTime* plan, int weekDay, QWidget* parent)
    : CBoxDialog(parent), m_nWeekDay(weekDay), m_hevloTime(*plan)
{
    setObjectName(QStringLiteral("BoxDialog_CHevloPeriodWidget"));
    setWindowTitle(tr("Record Plan Time"));
    resize(552, 497);
    auto* outer = new QGridLayout(this);
    outer->setSpacing(10);
    outer->setContentsMargins(55, 40, 40, 20);
    auto* periods = new QGridLayout;
    periods->setSpacing(20);
    periods->addWidget(new QLabel(tr("Normal"), this), 0, 4);
    periods->addWidget(new QLabel(tr("Motion"), this), 0, 5);
    periods->addWidget(new QLabel(tr("Alarm"), this), 0, 6);
    for (int k = 0; k < kHevloPeriodCount; ++k) {
        const int row = k + 1;
        periods->addWidget(new QLabel(tr("Period%1").arg(row), this), row, 0);
        auto* start = new QTimeEdit(this);
        start->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        auto* end = new QTimeEdit(this);
        end->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        periods->addWidget(start, row, 1);
        periods->addWidget(new QLabel(QStringLiteral("--"), this), row, 2);
        periods->addWidget(end, row, 3);
        m_StartTimeEditList << start;
        m_EndTimeEditList << end;
        m_checkBoxNormalList << new QCheckBox(this);
        m_checkBoxMotionList << new QCheckBox(this);
        m_checkBoxAlarmList << new QCheckBox(this);
        periods->addWidget(m_checkBoxNormalList.last(), row, 4);
        periods->addWidget(m_checkBoxMotionList.last(), row, 5);
        periods->addWidget(m_checkBoxAlarmList.last(), row, 6);
    }
    outer->addLayout(periods, 0, 0);

    auto* group = new QGroupBox(tr("Weekday"), this);
    group->setMinimumSize(450, 100);
    auto* days = new QGridLayout(group);
    days->setSpacing(10);
    // Four boxes to a row: Thursday, day 4, opens the second row and Saturday, day 6, ends in
    // column 2, which leaves column 3 for All Week.
    for (int d = 0; d < kDaysPerWeek; ++d) {
        m_checkBoxWeekDayList << new QCheckBox(tr(kHevloPeriodWidgetWeekDays[d]), group);
        days->addWidget(m_checkBoxWeekDayList.last(), d / 4, d % 4);
    }
    m_checkBoxAllWeek = new QCheckBox(tr("All Week"), group);
    days->addWidget(m_checkBoxAllWeek, 1, 3);
    outer->addWidget(group, 1, 0);

    auto* buttons = new QGridLayout;
    buttons->setSpacing(6);
    m_toolButtonOK = hevloPeriodWidgetCommonButton(tr("OK"), this);
    m_toolButtonCancel = hevloPeriodWidgetCommonButton(tr("Cancel"), this);
    buttons->setColumnStretch(0, 1);
    buttons->addWidget(m_toolButtonOK, 0, 1);
    buttons->addWidget(m_toolButtonCancel, 0, 2);
    buttons->setColumnStretch(3, 1);
    outer->addLayout(buttons, 2, 0);

    // The weekday being edited always takes part.
    if (m_nWeekDay >= 0 && m_nWeekDay < kDaysPerWeek) {
        m_checkBoxWeekDayList[m_nWeekDay]->setChecked(true);
        m_checkBoxWeekDayList[m_nWeekDay]->setEnabled(false);
    }
    connect(m_toolButtonOK, &QToolButton::clicked, this, &CHevloPeriodWidget::onBtnOK);
    connect(m_toolButtonCancel, &QToolButton::clicked, this, &CHevloPeriodWidget::onBtnCancel);
    AnswerKeys(this, m_toolButtonOK, m_toolButtonCancel);
    connect(m_checkBoxAllWeek, &QCheckBox::stateChanged, this, &CHevloPeriodWidget::onSelectAllWeek);
}

// Hands out the whole week, not just the edited day, because OK may have changed other weekdays
// too.
int CHevloPeriodWidget::getInfo(Olvar_HevloTime* plan) const
{
    *plan = m_hevloTime;
    return 1;
}

// Runs on each show event, so editor contents not yet stored by OK are replaced with the copy's
// values.
void CHevloPeriodWidget::showEvent(QShowEvent* event)
{
    iniDlg();
    CBoxDialog::showEvent(event);
}

// A weekday outside the week leaves the editors alone; onSaveInfo makes the same test, so it never
// stores their start values.
void CHevloPeriodWidget::iniDlg()
{
    if (m_nWeekDay < 0 || m_nWeekDay >= kDaysPerWeek)
        return;
    const Olvar_HevloTimeInfo& day = m_hevloTime.stRecordPanInfo[m_nWeekDay];
    for (int k = 0; k < kHevloPeriodCount; ++k) {
        const Olvar_HevloTimeInfo_Day& period = day.stHevloInfoDay[k];
        m_StartTimeEditList[k]->setTime(hevloPeriodWidgetTimeOf(period.nStartTime));
        m_EndTimeEditList[k]->setTime(hevloPeriodWidgetTimeOf(period.nEndTime));
        // nRecordType is a set of bits, so one period can be normal, motion and alarm at once.
        m_checkBoxNormalList[k]->setChecked(period.nRecordType & HevloRecord_Regular);
        m_checkBoxMotionList[k]->setChecked(period.nRecordType & HevloRecord_Motion);
        m_checkBoxAlarmList[k]->setChecked(period.nRecordType & HevloRecord_Alarm);
    }
}

void CHevloPeriodWidget::onSaveInfo()
{
    if (m_nWeekDay < 0 || m_nWeekDay >= kDaysPerWeek)
        return;
    Olvar_HevloTimeInfo& day = m_hevloTime.stRecordPanInfo[m_nWeekDay];
    for (int k = 0; k < kHevloPeriodCount; ++k) {
        Olvar_HevloTimeInfo_Day& period = day.stHevloInfoDay[k];
        period.nStartTime = hevloPeriodWidgetSecondsOf(m_StartTimeEditList[k]->time());
        period.nEndTime = hevloPeriodWidgetSecondsOf(m_EndTimeEditList[k]->time());
        // Rebuilt from the boxes alone; with none ticked it becomes 0, and the period keeps its
        // times but has no type.
        period.nRecordType =
            (m_checkBoxNormalList[k]->checkState() != Qt::Unchecked ? HevloRecord_Regular : 0) |
            (m_checkBoxMotionList[k]->checkState() != Qt::Unchecked ? HevloRecord_Motion : 0) |
            (m_checkBoxAlarmList[k]->checkState() != Qt::Unchecked ? HevloRecord_Alarm : 0);
    }
    // Must follow the loop above, as day is copied whole: the periods of a ticked weekday are
    // replaced, not merged.
    for (int d = 0; d < kDaysPerWeek; ++d) {
        if (d != m_nWeekDay && m_checkBoxWeekDayList[d]->checkState() != Qt::Unchecked)
            m_hevloTime.stRecordPanInfo[d] = day;
    }
}

// Saves before accept, which ends exec, so that getInfo already returns the new periods to the
// caller.
void CHevloPeriodWidget::onBtnOK()
{
    onSaveInfo();
    accept();
}

void CHevloPeriodWidget::onBtnCancel()
{
    reject();
}

// The edited weekday is left out because its box is only disabled for the user; setChecked would
// still untick it. Qt::Unchecked is 0, so each other state ticks the boxes. The link runs one way:
// unticking a single day later leaves All Week ticked.
void CHevloPeriodWidget::onSelectAllWeek(int state)
{
    for (int d = 0; d < kDaysPerWeek; ++d) {
        if (d != m_nWeekDay)
            m_checkBoxWeekDayList[d]->setChecked(state > 0);
    }
}
