/*
 * Edits a week of time sections, one day or all days at a time, in its own copy of the caller's
 * schedule, and draws the whole week beneath the rows. setTimePeriod fills the copy and shows
 * today; an edited time then goes through normaliseEdits and writeRows into m_work, which the
 * painting reads. m_shownDay tells which days the rows stand for, and m_loading keeps changes made
 * by the code from being taken for the operator's. OK checks the whole week before it accepts and
 * emits getAlarmPeriod; Cancel puts the schedule back as it was handed in.
 */
#include "devconfig/alarm/CAlarmPeriod.h"

#include "kit/DialogKeys.h"
#include "kit/FancyMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {
constexpr int kTimeLineWidth = 541;
constexpr int kTimeLineHeight = 201;
constexpr int kMinutesPerDay = 1440;
constexpr int kHourColumns = 12;
constexpr int kTickLength = 7;
constexpr int kShownSections = 4;
constexpr int kMostHour = 24;
constexpr int kMostMinute = 59;

// Works for the place within a row and for the place in m_edits alike, because a section adds four
// fields, an even number: index 6 is the end hour of the second section.
bool IsHourEdit(int index)
{
    return index % 2 == 0;
}
} // namespace

CAlarmPeriod::CAlarmPeriod(QWidget* parent) : CBoxDialog(parent)
{
    setObjectName(QStringLiteral("BoxDialog_PeriodSettingDlg"));
    setWindowTitle(tr("Alarm Period"));
    resize(785, 615);
    if (const QScreen* screen = this->screen())
        move((screen->geometry().width() - width()) / 2, (screen->geometry().height() - height()) / 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 50, 40, 20);
    layout->setSpacing(15);
    auto* week = new QHBoxLayout;
    week->addWidget(new QLabel(tr("Week"), this));
    comboBoxWeek = new QComboBox(this);
    comboBoxWeek->setObjectName(QStringLiteral("comboBoxWeek"));
    comboBoxWeek->setStyleSheet(QStringLiteral("QComboBox::drop-list{height:30}"));
    const char* days[] = {QT_TR_NOOP("Sunday"),    QT_TR_NOOP("Monday"),   QT_TR_NOOP("Tuesday"),
                          QT_TR_NOOP("Wednesday"), QT_TR_NOOP("Thursday"), QT_TR_NOOP("Friday"),
                          QT_TR_NOOP("Saturday"),  QT_TR_NOOP("All days")};
    // The combo index doubles as the day index into tsSchedule, with Sunday at 0 and the extra
    // entry 7 for all days, so the order of the names must not change.
    for (int i = 0; i <= kAllDays; ++i)
        comboBoxWeek->addItem(tr(days[i]), i);
    week->addWidget(comboBoxWeek);
    week->addStretch();
    layout->addLayout(week);

    // Both patterns also match an empty field and two digits up to 99; normaliseEdits corrects
    // such entries as they are typed.
    const QRegularExpression hour(QStringLiteral("^-?(24|[0-9]?\\d?)$"));
    const QRegularExpression minute(QStringLiteral("^-?(60|[0-9]?\\d?)$"));
    auto* sections = new QGridLayout;
    sections->setHorizontalSpacing(40);
    const char* names[] = {"lineEditBeginHour", "lineEditBeginMinter", "lineEditEndHour",
                           "lineEditEndMinter"};
    for (int s = 0; s < kSections; ++s) {
        auto* row = new QHBoxLayout;
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("checkBoxTime%1").arg(s + 1));
        m_checks << box;
        row->addWidget(box);
        // Sections five and six get real fields too, so the index s * 4 + e holds for all six and
        // their values pass through the rows unseen.
        QList<QWidget*> rowWidgets{box};
        for (int e = 0; e < 4; ++e) {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(names[e])).arg(s + 1));
            edit->setMaxLength(2);
            edit->setFixedWidth(40);
            edit->setValidator(new QRegularExpressionValidator(IsHourEdit(e) ? hour : minute, edit));
            m_edits << edit;
            // The validator lets a minus sign through; the device knows no negative time.
            m_ranges.add(edit, 0, IsHourEdit(e) ? kMostHour : kMostMinute,
                         IsHourEdit(e) ? tr("Hour") : tr("Minute"));
            row->addWidget(edit);
            rowWidgets << edit;
            if (e < 3) {
                auto* separator = new QLabel(e == 1 ? QStringLiteral("--") : QStringLiteral(":"), this);
                row->addWidget(separator);
                rowWidgets << separator;
            }
        }
        row->addStretch();
        sections->addLayout(row, s / 2, s % 2);
        if (s >= kShownSections) {
            for (QWidget* w : rowWidgets)
                w->hide();
        }
    }
    layout->addLayout(sections);

    auto* line = new QHBoxLayout;
    auto* dayNames = new QVBoxLayout;
    dayNames->setSpacing(0);
    const char* labels[] = {"labelSunday",   "labelMonday", "labelTuesday", "labelWednesday",
                            "labelThursday", "labelFriday", "labelSaturday"};
    for (int d = 0; d < kDays; ++d) {
        auto* label = new QLabel(tr(days[d]), this);
        label->setObjectName(QLatin1String(labels[d]));
        // The same 28 pixels (201 / 7) that paintTimeLine gives a row, which keeps the names in
        // step with the days.
        label->setFixedHeight(kTimeLineHeight / kDays);
        dayNames->addWidget(label);
    }
    line->addStretch();
    line->addLayout(dayNames);
    widgetTimeLine = new QWidget(this);
    widgetTimeLine->setObjectName(QStringLiteral("widgetTimeLine"));
    widgetTimeLine->setFixedSize(kTimeLineWidth, kTimeLineHeight);
    line->addWidget(widgetTimeLine);
    line->addStretch();
    layout->addLayout(line);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QToolButton(this);
    ok->setText(tr("OK"));
    ok->setMinimumSize(80, 35);
    auto* cancel = new QToolButton(this);
    cancel->setText(tr("Cancel"));
    cancel->setMinimumSize(80, 35);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(ok, &QToolButton::clicked, this, &CAlarmPeriod::onbtnOK);
    connect(cancel, &QToolButton::clicked, this, &CAlarmPeriod::onbtnCancel);
    AnswerKeys(this, ok, cancel);
    // Connected only after the rows exist: the first addItem above already changes the index, and
    // onWeekChanged would then reach into an empty m_checks.
    connect(comboBoxWeek, &QComboBox::currentIndexChanged, this, &CAlarmPeriod::onWeekChanged);
    for (QLineEdit* edit : m_edits)
        connect(edit, &QLineEdit::textChanged, this, &CAlarmPeriod::onTimeChanged);
    for (QCheckBox* box : m_checks)
        connect(box, &QCheckBox::stateChanged, this, &CAlarmPeriod::onTimeStateChanged);
    ok->setObjectName(QStringLiteral("NormalControlButton"));
    cancel->setObjectName(QStringLiteral("NormalControlButton"));
}

void CAlarmPeriod::setTimePeriod(const tagOlvar_WorkSheet* schedule)
{
    if (schedule != nullptr)
        std::memcpy(&m_work, schedule, sizeof m_work);
    else
        std::memset(&m_work, 0, sizeof m_work);
    m_loaded = m_work;
    // Qt counts Monday as 1 and Sunday as 7; the remainder by 7 moves Sunday to 0 and leaves the
    // others as they are.
    const int today = QDate::currentDate().dayOfWeek() % kDays;
    {
        // A new schedule is shown whatever the rows of the last opening held.
        const QSignalBlocker blocker(comboBoxWeek);
        comboBoxWeek->setCurrentIndex(today);
    }
    // Called directly because the blocked combo box sends no signal, and needed even for an
    // unchanged index, since the schedule is new.
    showDay(today);
}

bool CAlarmPeriod::CheckTime() const
{
    for (int s = 0; s < kSections; ++s) {
        if (!m_checks[s]->isChecked())
            continue;
        // Times are compared as minutes of the day, so 08:30 is 510. Equal times pass, but 23:00
        // to 01:00 gives 60 against 1380 and fails: a section cannot run past midnight.
        const int begin = m_edits[s * 4]->text().toInt() * 60 + m_edits[s * 4 + 1]->text().toInt();
        const int end = m_edits[s * 4 + 2]->text().toInt() * 60 + m_edits[s * 4 + 3]->text().toInt();
        if (end < begin)
            return false;
    }
    return true;
}

void CAlarmPeriod::onWeekChanged(int day)
{
    if (day < 0 || day == m_shownDay)
        return;
    // Rows that cannot be kept are not left behind: the operator stays on their day.
    if (!CheckTime()) {
        FancyMessageBox::showMessage(tr("The begin time must not be later than the end time"));
        const QSignalBlocker blocker(comboBoxWeek);
        comboBoxWeek->setCurrentIndex(m_shownDay);
        return;
    }
    showDay(day);
}

void CAlarmPeriod::showDay(int day)
{
    // The signals sent by the calls below must be ignored: m_shownDay still names the previous
    // day, so writeRows would put the half-filled new rows into it.
    m_loading = true;
    // All days has no entry in tsSchedule; Sunday's sections stand for it.
    const int source = day == kAllDays ? 0 : day;
    for (int s = 0; s < kSections; ++s) {
        const tagOlvar_TimeSection& t = m_work.tsSchedule[source][s];
        m_checks[s]->setChecked(t.enable != 0);
        m_edits[s * 4]->setText(QString::number(t.startHour));
        m_edits[s * 4 + 1]->setText(QString::number(t.startMinute));
        m_edits[s * 4 + 2]->setText(QString::number(t.endHour));
        m_edits[s * 4 + 3]->setText(QString::number(t.endMinute));
    }
    m_shownDay = day;
    m_loading = false;
    update();
}

void CAlarmPeriod::normaliseEdits()
{
    // An hour of 24 forces its minutes to 0, so 24:00 is the latest time these corrections leave.
    // Typing 30 as an hour gives 24 and sets the next field to 0; 75 minutes become 59. An hour
    // field is followed by its own minute field, so i + 1 stays inside the list.
    for (int i = 0; i < m_edits.size(); ++i) {
        QLineEdit* edit = m_edits[i];
        const int value = edit->text().toInt();
        const bool hour = IsHourEdit(i);
        if (edit->text().isEmpty()) {
            edit->setText(QStringLiteral("0"));
        } else if (hour && value > 24) {
            edit->setText(QStringLiteral("24"));
            m_edits[i + 1]->setText(QStringLiteral("0"));
        } else if (!hour && value > 59) {
            edit->setText(QStringLiteral("59"));
        } else if (hour && value == 24) {
            m_edits[i + 1]->setText(QStringLiteral("0"));
        }
    }
}

// Before the first showDay the list is empty, and the methods that loop over it then write
// nothing.
QList<int> CAlarmPeriod::daysShown() const
{
    if (m_shownDay == kAllDays)
        return {0, 1, 2, 3, 4, 5, 6};
    if (m_shownDay >= 0 && m_shownDay < kDays)
        return {m_shownDay};
    return {};
}

void CAlarmPeriod::writeRows()
{
    for (int day : daysShown()) {
        for (int s = 0; s < kSections; ++s) {
            tagOlvar_TimeSection& t = m_work.tsSchedule[day][s];
            t.enable = m_checks[s]->isChecked() ? 1 : 0;
            t.startHour = m_edits[s * 4]->text().toInt();
            t.startMinute = m_edits[s * 4 + 1]->text().toInt();
            t.endHour = m_edits[s * 4 + 2]->text().toInt();
            t.endMinute = m_edits[s * 4 + 3]->text().toInt();
        }
    }
}

void CAlarmPeriod::onTimeChanged(const QString&)
{
    if (m_loading)
        return;
    // The corrections below change texts again; they are part of this one change.
    m_loading = true;
    normaliseEdits();
    writeRows();
    m_loading = false;
    update();
}

void CAlarmPeriod::onTimeStateChanged(int)
{
    if (m_loading)
        return;
    for (int day : daysShown()) {
        for (int s = 0; s < kSections; ++s)
            m_work.tsSchedule[day][s].enable = m_checks[s]->isChecked() ? 1 : 0;
    }
    update();
}

// Looks at the stored week and not at the fields, which is how onbtnOK finds a bad section in a
// day that came with the schedule and was not opened.
int CAlarmPeriod::firstDayOutOfOrder() const
{
    for (int day = 0; day < kDays; ++day) {
        for (int s = 0; s < kShownSections; ++s) {
            const tagOlvar_TimeSection& t = m_work.tsSchedule[day][s];
            if (t.enable != 0 && t.endHour * 60 + t.endMinute < t.startHour * 60 + t.startMinute)
                return day;
        }
    }
    return -1;
}

void CAlarmPeriod::onbtnOK()
{
    if (!CheckTime()) {
        FancyMessageBox::showMessage(tr("The begin time must not be later than the end time"));
        return;
    }
    if (!m_ranges.hold())
        return;
    // Choosing all days only displays Sunday's sections. If nothing was edited afterwards the
    // other days still hold their own, so OK copies the first four sections from Sunday to days 1
    // to 6.
    if (comboBoxWeek->currentIndex() == kAllDays) {
        for (int day = 1; day < kDays; ++day) {
            for (int s = 0; s < kShownSections; ++s) {
                const tagOlvar_TimeSection& from = m_work.tsSchedule[0][s];
                tagOlvar_TimeSection& to = m_work.tsSchedule[day][s];
                to.enable = from.enable;
                to.startHour = from.startHour;
                to.startMinute = from.startMinute;
                to.endHour = from.endHour;
                to.endMinute = from.endMinute;
            }
        }
    }
    // Every day goes back, not only the one on screen.
    const int day = firstDayOutOfOrder();
    if (day >= 0) {
        {
            const QSignalBlocker blocker(comboBoxWeek);
            comboBoxWeek->setCurrentIndex(day);
        }
        showDay(day);
        FancyMessageBox::showMessage(tr("begin time bigger than the end time"));
        return;
    }
    accept();
    // m_work is final by now, so a receiver can read the result through timePeriod().
    emit getAlarmPeriod();
}

void CAlarmPeriod::onbtnCancel()
{
    m_work = m_loaded;
    reject();
}

void CAlarmPeriod::paintEvent(QPaintEvent* event)
{
    CBoxDialog::paintEvent(event);
    paintTimeLine();
}

void CAlarmPeriod::paintTimeLine()
{
    // The painter draws on the dialog, so the frame comes from the widget's geometry, which is in
    // dialog coordinates.
    const QRect area = widgetTimeLine->geometry();
    const int left = area.left();
    const int top = area.top();
    // QRect::right() is one less than left + width, and bottom() likewise; adding 1 puts 24:00
    // exactly on the right border.
    const int right = area.right() + 1;
    const int bottom = area.bottom() + 1;
    const int width = area.width();
    const int rowHeight = area.height() / kDays;
    const int columnWidth = width / kHourColumns;
    int rows[kDays + 1];
    for (int k = 0; k < kDays; ++k)
        rows[k] = top + k * rowHeight;
    // Seven rows of 28 make 196 of the 201 pixels, and the last row takes the other 5. The extra
    // entry also gives Saturday a lower edge at rows[d + 1].
    rows[kDays] = bottom;

    QPainter painter(this);
    painter.setPen(QPen(QColor(255, 255, 255), 1));
    for (int y = top; y <= bottom; ++y)
        painter.drawLine(left, y, right, y);
    painter.setPen(QPen(QColor(0, 128, 0), 1));
    for (int d = 0; d < kDays; ++d) {
        for (const tagOlvar_TimeSection& t : m_work.tsSchedule[d]) {
            if (t.enable == 0)
                continue;
            // Minutes are scaled to pixels, multiplying first to keep precision: with a width of
            // 541, 08:00 lands 541 * 480 / 1440 = 180 pixels from the left.
            const int begin = left + width * (t.startHour * 60 + t.startMinute) / kMinutesPerDay;
            int end = left + width * (t.endHour * 60 + t.endMinute) / kMinutesPerDay;
            // m_work also takes in half-typed times, so a section may end before it begins for a
            // moment; it is not drawn.
            if (end < begin)
                continue;
            end = std::min(end, right);
            for (int y = rows[d] + 1; y < rows[d + 1]; ++y)
                painter.drawLine(begin, y, end, y);
        }
    }
    painter.setPen(QPen(QColor(0, 0, 0), 1));
    for (int y : rows)
        painter.drawLine(left, y, right, y);
    painter.drawLine(left, top, left, bottom);
    for (int d = 0; d < kDays; ++d) {
        for (int k = 1; k < kHourColumns; ++k) {
            // Twelve columns of 45 pixels, two hours each: tick 4 stands at 180, where a section
            // from 08:00 begins.
            const int x = left + k * columnWidth;
            painter.drawLine(x, rows[d], x, rows[d] + kTickLength);
        }
    }
    painter.drawLine(right, top, right, bottom);
}
