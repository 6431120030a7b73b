/*
 * Edits a weekly schedule, a table of kind masks beside it and a mode, all reached through
 * pointers that bindSchedule must set before they are used. The controls show one day, or stand
 * for all days at once, and nLastWeek remembers which, so a change of day first writes them to the
 * day being left. OK and Apply share checkAndSave, which checks the controls, writes them to the
 * sheet, checks the whole week and then calls onSaveConfig. Values are compared in the form they
 * are shown in, so untouched ones keep their stored form.
 */
#include "devconfig/schedule/CScheduleConfigBase.h"
#include "devconfig/CPageButtons.h"

#include "kit/FancyMessageBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

namespace {
// Both a list index and a marker: 0 to 6 are Sunday to Saturday, 7 is the entry after them.
constexpr int kAllDays = 7;
constexpr int kEditableSections = 4;
// Bits of a section's mask. The check boxes stand in the order general, detect, alarm, which is
// not the order of the bits.
constexpr uint32_t kGeneral = 1;
constexpr uint32_t kAlarm = 2;
constexpr uint32_t kDetect = 4;
constexpr uint32_t kKinds = kGeneral | kAlarm | kDetect;
// QTime has no 24:00, so this is the latest end the controls can show.
const QTime kEndOfDay(23, 59);

// A time off the clock, such as 25:10, is shown as 00:00. Saving compares against this same
// result, so the odd value stays in the sheet until the operator changes the control.
QTime ScheduleConfigBaseShown(int hour, int minute)
{
    const QTime time(hour, minute);
    return time.isValid() ? time : QTime(0, 0);
}

QTime ShownBegin(const tagOlvar_TimeSection& s)
{
    return ScheduleConfigBaseShown(s.startHour, s.startMinute);
}

QTime ShownEnd(const tagOlvar_TimeSection& s)
{
    return s.endHour == 24 ? kEndOfDay : ScheduleConfigBaseShown(s.endHour, s.endMinute);
}

template <typename T> T* ScheduleConfigBaseNamed(QWidget* parent, const QString& name)
{
    auto* widget = new T(parent);
    widget->setObjectName(name);
    return widget;
}

QLabel* Label(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = ScheduleConfigBaseNamed<QLabel>(parent, name);
    label->setText(text);
    return label;
}
} // namespace

CScheduleConfigBase::CScheduleConfigBase(QWidget* parent, const char* objectName)
    : CConfigPageBase(parent), m_pageRows(new QGridLayout)
{
    setObjectName(QLatin1String(objectName));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(40, 30, 40, 30);
    page->setSpacing(14);

    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(Label(this, QStringLiteral("labelMode"), tr("Mode")));
    radioButtonAuto = ScheduleConfigBaseNamed<QRadioButton>(this, QStringLiteral("radioButtonAuto"));
    radioButtonAuto->setText(tr("Auto"));
    radioButtonManual = ScheduleConfigBaseNamed<QRadioButton>(this, QStringLiteral("radioButtonManual"));
    radioButtonManual->setText(tr("Manual"));
    radioButtonClosed = ScheduleConfigBaseNamed<QRadioButton>(this, QStringLiteral("radioButtonClosed"));
    radioButtonClosed->setText(tr("Close"));
    auto* modes = new QButtonGroup(this);
    for (QRadioButton* button : {radioButtonAuto, radioButtonManual, radioButtonClosed}) {
        modes->addButton(button);
        modeRow->addWidget(button);
        // clicked is not emitted by setChecked, so loadSchedule can set the buttons without
        // writing the mode back.
        connect(button, &QRadioButton::clicked, this, &CScheduleConfigBase::onModeChanged);
    }
    modeRow->addStretch();
    page->addLayout(modeRow);
    // Still empty here; a derived page fills it through pageRows, and its rows appear between the
    // mode and the week.
    page->addLayout(m_pageRows);

    auto* weekRow = new QHBoxLayout;
    labelWeek = Label(this, QStringLiteral("labelWeek"), tr("Week"));
    comboBoxWeek = ScheduleConfigBaseNamed<QComboBox>(this, QStringLiteral("comboBoxWeek"));
    const char* const days[] = {QT_TR_NOOP("Sunday"),    QT_TR_NOOP("Monday"),   QT_TR_NOOP("Tuesday"),
                                QT_TR_NOOP("Wednesday"), QT_TR_NOOP("Thursday"), QT_TR_NOOP("Friday"),
                                QT_TR_NOOP("Saturday"),  QT_TR_NOOP("All days")};
    for (int i = 0; i <= kAllDays; ++i)
        comboBoxWeek->addItem(tr(days[i]), i);
    weekRow->addWidget(labelWeek);
    weekRow->addWidget(comboBoxWeek);
    weekRow->addStretch();
    page->addLayout(weekRow);

    auto* sections = new QGridLayout;
    sections->setHorizontalSpacing(12);
    labelGeneral = Label(this, QStringLiteral("labelGeneral"), tr("General"));
    labelDetect = Label(this, QStringLiteral("labelDetect"), tr("Detect"));
    labelAlarm = Label(this, QStringLiteral("labelAlarm"), tr("Alarm"));
    // Columns 0 to 3 hold the label, the begin time, the dash and the end time.
    int column = 4;
    for (QLabel* heading : {labelGeneral, labelDetect, labelAlarm}) {
        heading->setAlignment(Qt::AlignCenter);
        sections->addWidget(heading, 0, column++);
    }
    for (int w = 0; w < kOlvarDaySections; ++w) {
        const QString n = QString::number(w + 1);
        QLabel* label = Label(this, QStringLiteral("labelTimeSection") + n, tr("Time Section %1").arg(n));
        auto* begin = ScheduleConfigBaseNamed<QTimeEdit>(this, QStringLiteral("timeEditBeginTime") + n);
        auto* end = ScheduleConfigBaseNamed<QTimeEdit>(this, QStringLiteral("timeEditEndTime") + n);
        begin->setDisplayFormat(QStringLiteral("HH:mm"));
        end->setDisplayFormat(QStringLiteral("HH:mm"));
        allTimeLabel << label;
        allBeginQTimeBoxs << begin;
        allEndQTimeBoxs << end;
        sections->addWidget(label, w + 1, 0);
        sections->addWidget(begin, w + 1, 1);
        sections->addWidget(new QLabel(QStringLiteral("-"), this), w + 1, 2);
        sections->addWidget(end, w + 1, 3);
        column = 4;
        for (const char* kind : {"checkBoxGeneral", "checkBoxDetect", "checkBoxAlarm"}) {
            auto* box = ScheduleConfigBaseNamed<QCheckBox>(this, QLatin1String(kind) + n);
            // Three boxes are appended per row, so kind k of row w is at w * 3 + k: detect in the
            // third row is 2 * 3 + 1 = 7. The other methods rely on this order.
            allCheckboxs << box;
            sections->addWidget(box, w + 1, column++, Qt::AlignCenter);
        }
        // Sections 5 and 6 travel with the record but are not the operator's to edit.
        if (w >= kEditableSections) {
            for (QWidget* hidden :
                 {static_cast<QWidget*>(label), static_cast<QWidget*>(begin), static_cast<QWidget*>(end),
                  static_cast<QWidget*>(allCheckboxs[w * 3]), static_cast<QWidget*>(allCheckboxs[w * 3 + 1]),
                  static_cast<QWidget*>(allCheckboxs[w * 3 + 2])})
                hidden->hide();
            // The dash is not kept in a list, so it is found by its cell in the grid.
            sections->itemAtPosition(w + 1, 2)->widget()->hide();
        }
    }
    sections->setColumnStretch(7, 1);
    page->addLayout(sections);
    page->addStretch();

    toolButtonApply = ScheduleConfigBaseNamed<QToolButton>(this, QStringLiteral("NormalControlButton"));
    toolButtonApply->setText(tr("Apply"));
    toolButtonOK = ScheduleConfigBaseNamed<QToolButton>(this, QStringLiteral("NormalControlButton"));
    toolButtonOK->setText(tr("OK"));
    toolButtonCancel = ScheduleConfigBaseNamed<QToolButton>(this, QStringLiteral("NormalControlButton"));
    toolButtonCancel->setText(tr("Cancel"));
    for (QToolButton* button : {toolButtonApply, toolButtonOK, toolButtonCancel})
        button->setMinimumSize(80, 35);
    PinPageButtons(this, {toolButtonApply, toolButtonOK, toolButtonCancel});

    // Connected only after the list is filled: the first item added changes the current index, and
    // onWeekChanged would then read a sheet that is not bound yet.
    connect(comboBoxWeek, &QComboBox::currentIndexChanged, this, &CScheduleConfigBase::onWeekChanged);
    connect(toolButtonOK, &QToolButton::clicked, this, &CScheduleConfigBase::onOK);
    connect(toolButtonApply, &QToolButton::clicked, this, &CScheduleConfigBase::onApply);
    connect(toolButtonCancel, &QToolButton::clicked, this, &CScheduleConfigBase::returnToMainPanel);
}

// Only the addresses are kept, nothing is copied. typeMask points to the first day's row, so it is
// indexed by day and then by section, like the sheet.
void CScheduleConfigBase::bindSchedule(tagOlvar_WorkSheet* sheet, uint32_t (*typeMask)[kOlvarDaySections],
                                       int32_t* mode)
{
    m_sheet = sheet;
    m_typeMask = typeMask;
    m_mode = mode;
}

void CScheduleConfigBase::showAlarmColumn(bool shown)
{
    labelAlarm->setVisible(shown);
    // Stops at the editable sections; going further would bring the hidden rows' alarm boxes into
    // view.
    for (int w = 0; w < kEditableSections; ++w)
        allCheckboxs[w * 3 + 2]->setVisible(shown);
}

// Cancel is left out, so the operator can still leave a page that is closed for editing.
void CScheduleConfigBase::onEnableAllControl(bool enable)
{
    enableAllControlsBut(toolButtonCancel, enable);
}

void CScheduleConfigBase::enableTimeWindow(bool enable)
{
    for (int w = 0; w < kOlvarDaySections; ++w) {
        allTimeLabel[w]->setEnabled(enable);
        allBeginQTimeBoxs[w]->setEnabled(enable);
        allEndQTimeBoxs[w]->setEnabled(enable);
        for (int k = 0; k < 3; ++k)
            allCheckboxs[w * 3 + k]->setEnabled(enable);
    }
}

void CScheduleConfigBase::enableWeek(bool enable)
{
    enableTimeWindow(enable);
    for (QWidget* widget : {static_cast<QWidget*>(labelWeek), static_cast<QWidget*>(comboBoxWeek),
                            static_cast<QWidget*>(labelGeneral), static_cast<QWidget*>(labelDetect),
                            static_cast<QWidget*>(labelAlarm)})
        widget->setEnabled(enable);
}

// Selects "All days" when each day equals Sunday in both times and masks, otherwise today. The
// comparison is by bytes, so two days that merely look alike on screen can still count as
// different.
void CScheduleConfigBase::loadSchedule()
{
    // Qt counts Monday as 1 and Sunday as 7; the remainder turns Sunday into 0, as in the sheet.
    const int today = QDate::currentDate().dayOfWeek() % 7;
    nLastWeek = today;
    bool alike = true;
    for (int d = 1; d < kOlvarWeekDays && alike; ++d) {
        alike =
            std::memcmp(m_sheet->tsSchedule[d], m_sheet->tsSchedule[0], sizeof m_sheet->tsSchedule[0]) == 0 &&
            std::memcmp(m_typeMask[d], m_typeMask[0], sizeof m_typeMask[0]) == 0;
    }
    if (alike)
        nLastWeek = kAllDays;
    {
        // nLastWeek is already set and showDay follows, so onWeekChanged has nothing to add here.
        const QSignalBlocker quiet(comboBoxWeek);
        comboBoxWeek->setCurrentIndex(nLastWeek);
    }
    // With all days alike, today's rows stand for the whole week.
    showDay(today);
    // 0 is closed, 1 manual and 2 automatic, the same numbers onModeChanged writes. Another value
    // leaves the buttons and the time rows as they are.
    switch (*m_mode) {
    case 0:
        radioButtonClosed->setChecked(true);
        enableTimeWindow(false);
        break;
    case 1:
        radioButtonManual->setChecked(true);
        enableTimeWindow(false);
        break;
    case 2:
        radioButtonAuto->setChecked(true);
        enableTimeWindow(true);
        break;
    default:
        break;
    }
}

void CScheduleConfigBase::showDay(int day)
{
    for (int w = 0; w < kOlvarDaySections; ++w) {
        const tagOlvar_TimeSection& s = m_sheet->tsSchedule[day][w];
        allBeginQTimeBoxs[w]->setTime(ShownBegin(s));
        allEndQTimeBoxs[w]->setTime(ShownEnd(s));
        const uint32_t mask = m_typeMask[day][w];
        allCheckboxs[w * 3]->setChecked(mask & kGeneral);
        allCheckboxs[w * 3 + 1]->setChecked(mask & kDetect);
        allCheckboxs[w * 3 + 2]->setChecked(mask & kAlarm);
    }
}

// Writes the rows on screen into one day, touching only what differs from the way that day would
// be shown. With endOfDayAsMidnight, an end changed to 23:59 is stored as 24:00.
void CScheduleConfigBase::saveWeekInfo(int day, bool endOfDayAsMidnight)
{
    for (int w = 0; w < kOlvarDaySections; ++w) {
        tagOlvar_TimeSection& s = m_sheet->tsSchedule[day][w];
        const QTime begin = allBeginQTimeBoxs[w]->time();
        const QTime end = allEndQTimeBoxs[w]->time();
        if (begin != ShownBegin(s)) {
            s.startHour = begin.hour();
            s.startMinute = begin.minute();
        }
        // A stored 24:00 is shown as 23:59 and compares equal, so it survives a save. An end moved
        // from 18:00 to 23:59 differs and is written, as 24:00 or 23:59 depending on the flag.
        if (end != ShownEnd(s)) {
            const bool midnight = endOfDayAsMidnight && end == kEndOfDay;
            s.endHour = midnight ? 24 : end.hour();
            s.endMinute = midnight ? 0 : end.minute();
        }
        const uint32_t kinds = (allCheckboxs[w * 3]->isChecked() ? kGeneral : 0) |
                               (allCheckboxs[w * 3 + 1]->isChecked() ? kDetect : 0) |
                               (allCheckboxs[w * 3 + 2]->isChecked() ? kAlarm : 0);
        // Only the three known bits are compared: a mask of 9 with just general ticked gives 1 on
        // both sides and stays 9.
        if (kinds != (m_typeMask[day][w] & kKinds))
            m_typeMask[day][w] = kinds;
    }
}

void CScheduleConfigBase::onWeekChanged(int index)
{
    if (index != nLastWeek) {
        // The controls stood for the whole week, so they are written to each day before another
        // day replaces them on screen.
        if (nLastWeek == kAllDays) {
            for (int d = 0; d < kOlvarWeekDays; ++d)
                saveWeekInfo(d, false);
        } else if (nLastWeek >= 0) {
            saveWeekInfo(nLastWeek, false);
        }
    }
    // "All days" starts from Sunday's rows. Saving or leaving from there gives the whole week
    // those times and kinds.
    showDay(index == kAllDays ? 0 : index);
    nLastWeek = index;
}

void CScheduleConfigBase::saveSchedule()
{
    nLastWeek = comboBoxWeek->currentIndex();
    if (nLastWeek == kAllDays) {
        for (int d = 0; d < kOlvarWeekDays; ++d)
            saveWeekInfo(d, true);
    } else if (nLastWeek >= 0) {
        saveWeekInfo(nLastWeek, false);
    }
}

// The mode goes straight into the bound record, before OK or Apply is pressed. A call that does
// not come from one of the three buttons changes nothing.
void CScheduleConfigBase::onModeChanged()
{
    const QObject* button = sender();
    if (button == radioButtonAuto)
        *m_mode = 2;
    else if (button == radioButtonManual)
        *m_mode = 1;
    else if (button == radioButtonClosed)
        *m_mode = 0;
    else
        return;
    enableWeek(*m_mode == 2);
}

// Checks the rows on screen. Times matter only in automatic mode and for sections with a kind
// ticked; such a section needs an end later than its begin, so 08:00 to 08:00 fails.
bool CScheduleConfigBase::checkTime() const
{
    if (!radioButtonAuto->isChecked())
        return true;
    for (int w = 0; w < kOlvarDaySections; ++w) {
        const bool used = allCheckboxs[w * 3]->isChecked() || allCheckboxs[w * 3 + 1]->isChecked() ||
                          allCheckboxs[w * 3 + 2]->isChecked();
        if (used && allBeginQTimeBoxs[w]->time() >= allEndQTimeBoxs[w]->time())
            return false;
    }
    return true;
}

// Does the same for the stored week, since onWeekChanged keeps a day without checking it. Returns
// the first bad day, Sunday being 0, or -1 when there is none.
int CScheduleConfigBase::firstDayOutOfOrder() const
{
    if (!radioButtonAuto->isChecked())
        return -1;
    for (int d = 0; d < kOlvarWeekDays; ++d) {
        // Only sections the operator can see and correct are judged.
        for (int w = 0; w < kEditableSections; ++w) {
            const tagOlvar_TimeSection& s = m_sheet->tsSchedule[d][w];
            // Uses the shown times, so an end of 24:00 counts as 23:59 and a section from 00:00 to
            // 24:00 passes.
            if ((m_typeMask[d][w] & kKinds) != 0 && ShownBegin(s) >= ShownEnd(s))
                return d;
        }
    }
    return -1;
}

bool CScheduleConfigBase::checkAndSave()
{
    // The derived page's own fields come first; nothing of the schedule is written while they
    // fail.
    if (!checkInput() || !rangesHold())
        return false;
    const QString outOfOrder = tr("The begin time must be earlier than the end time");
    if (!checkTime()) {
        FancyMessageBox::showMessage(outOfOrder);
        return false;
    }
    // Days edited earlier were kept when the operator went on to another day; they go out too.
    saveSchedule();
    const int day = firstDayOutOfOrder();
    if (day >= 0) {
        // Brings the bad day on screen through onWeekChanged. The rows being left were saved just
        // above, so they are not changed again on the way.
        comboBoxWeek->setCurrentIndex(day);
        FancyMessageBox::showMessage(outOfOrder);
        return false;
    }
    onSaveConfig();
    return true;
}

void CScheduleConfigBase::onOK()
{
    // After a failed check the page stays open, so the operator can correct the entry.
    if (checkAndSave())
        emit returnToMainPanel();
}

void CScheduleConfigBase::onApply()
{
    checkAndSave();
}
