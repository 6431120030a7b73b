/*
 * Edits the begin and end of daylight saving time, each given either as a weekday in a week of a
 * month or as a calendar date. initWithDst copies both points and fills two rows of widgets, and
 * the Week button switches which widgets of the rows are visible. onSaveConfig collects the rows
 * into the stored points, and getDst hands those out. The same iWeekDay member holds a weekday in
 * one mode and a day of the month in the other, so iWeek, 0 for a date, tells how to read it.
 */
#include "devconfig/system/CDSTSettingDlg.h"

#include "kit/DialogKeys.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Highest index in the weekday list, used to cap an iWeekDay that may be a day of the month.
constexpr int kLastWeekDay = 6;
constexpr QSize kButtonSize(80, 25);

// The names are only marked for translation here and translated in List. Their order matters: the
// index plus 1 is the month number in a point.
const char* const kMonths[] = {
    QT_TRANSLATE_NOOP("CDSTSettingDlg", "January"),   QT_TRANSLATE_NOOP("CDSTSettingDlg", "February"),
    QT_TRANSLATE_NOOP("CDSTSettingDlg", "March"),     QT_TRANSLATE_NOOP("CDSTSettingDlg", "April"),
    QT_TRANSLATE_NOOP("CDSTSettingDlg", "May"),       QT_TRANSLATE_NOOP("CDSTSettingDlg", "June"),
    QT_TRANSLATE_NOOP("CDSTSettingDlg", "July"),      QT_TRANSLATE_NOOP("CDSTSettingDlg", "August"),
    QT_TRANSLATE_NOOP("CDSTSettingDlg", "September"), QT_TRANSLATE_NOOP("CDSTSettingDlg", "October"),
    QT_TRANSLATE_NOOP("CDSTSettingDlg", "November"),  QT_TRANSLATE_NOOP("CDSTSettingDlg", "December")};
// The index plus 1 is iWeek, so Last is 5.
const char* const kWeeks[] = {
    QT_TRANSLATE_NOOP("CDSTSettingDlg", "First"), QT_TRANSLATE_NOOP("CDSTSettingDlg", "Second"),
    QT_TRANSLATE_NOOP("CDSTSettingDlg", "Third"), QT_TRANSLATE_NOOP("CDSTSettingDlg", "Fourth"),
    QT_TRANSLATE_NOOP("CDSTSettingDlg", "Last")};
// The index itself is iWeekDay, counted from Sunday as 0.
const char* const kWeekDays[] = {
    QT_TRANSLATE_NOOP("CDSTSettingDlg", "Sunday"),   QT_TRANSLATE_NOOP("CDSTSettingDlg", "Monday"),
    QT_TRANSLATE_NOOP("CDSTSettingDlg", "Tuesday"),  QT_TRANSLATE_NOOP("CDSTSettingDlg", "Wednesday"),
    QT_TRANSLATE_NOOP("CDSTSettingDlg", "Thursday"), QT_TRANSLATE_NOOP("CDSTSettingDlg", "Friday"),
    QT_TRANSLATE_NOOP("CDSTSettingDlg", "Saturday")};

// Builds a list with one entry per name, each carrying a number that starts at firstData: with 1,
// January carries 1 and December 12.
template <std::size_t N> QComboBox* List(QWidget* parent, const char* const (&items)[N], int firstData)
{
    auto* combo = new QComboBox(parent);
    for (std::size_t i = 0; i < N; ++i)
        combo->addItem(CDSTSettingDlg::tr(items[i]), firstData + static_cast<int>(i));
    return combo;
}

// Reads iWeekDay as a day of the month, with 0 taken as 1. Year 2024, month 3 and day 0 give 1
// March 2024; a date that does not exist, such as 30 February, gives the first of the fallback
// month in the current year.
QDate PointDate(const tagOlvar_DSTPoint& p, int fallbackMonth)
{
    const QDate date(p.iYear, p.iMonth, p.iWeekDay == 0 ? 1 : p.iWeekDay);
    return date.isValid() ? date : QDate(QDate::currentDate().year(), fallbackMonth, 1);
}
} // namespace

CDSTSettingDlg::CDSTSettingDlg(QWidget* parent) : CBoxDialog(parent)
{
    setObjectName(QStringLiteral("BoxDialog_CDSTSettingDlg"));
    setWindowTitle(tr("DST Setting"));
    resize(521, 234);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(10, 50, 10, 20);

    auto* modes = new QHBoxLayout;
    radioButtonWeek = new QRadioButton(tr("Week"), this);
    radioButtonWeek->setObjectName(QStringLiteral("radioButtonWeek"));
    radioButtonDate = new QRadioButton(tr("Date"), this);
    radioButtonDate->setObjectName(QStringLiteral("radioButtonDate"));
    modes->addStretch();
    for (QRadioButton* radio : {radioButtonWeek, radioButtonDate}) {
        radio->setMinimumWidth(80);
        modes->addWidget(radio);
    }
    modes->addStretch();
    layout->addLayout(modes);

    // makeRow appends to the dialog's layout, so these calls have to stand between the mode
    // buttons and the button row.
    m_begin = makeRow(tr("Begin"), QStringLiteral("Begin"));
    m_end = makeRow(tr("End"), QStringLiteral("End"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QToolButton(this);
    ok->setText(tr("OK"));
    auto* cancel = new QToolButton(this);
    cancel->setText(tr("Cancel"));
    for (QToolButton* button : {ok, cancel}) {
        button->setFixedSize(kButtonSize);
        button->setObjectName(QStringLiteral("NormalControlButton"));
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    connect(ok, &QToolButton::clicked, this, &QDialog::accept);
    connect(cancel, &QToolButton::clicked, this, &QDialog::reject);
    AnswerKeys(this, ok, cancel);
    // One connection covers both modes, because choosing Date unchecks Week and so toggles it.
    connect(radioButtonWeek, &QRadioButton::toggled, this, &CDSTSettingDlg::onSelectWeek);
}

// Creates the widgets for both modes in one line; initWithDst and onSelectWeek later hide those
// that the mode does not use.
CDSTSettingDlg::Row CDSTSettingDlg::makeRow(const QString& caption, const QString& suffix)
{
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addStretch();
    auto* label = new QLabel(caption, this);
    label->setFixedWidth(70);
    line->addWidget(label);
    // The order must match the members of Row, as the three lists have the same type and a swap
    // would still compile.
    Row row{List(this, kMonths, 1), List(this, kWeeks, 1), List(this, kWeekDays, 0), new QDateEdit(this),
            new QTimeEdit(this)};
    row.month->setObjectName(QStringLiteral("comboBoxMonth") + suffix);
    // The object names differ from the members: comboBoxIndex is the week of the month and
    // comboBoxWeek the weekday.
    row.week->setObjectName(QStringLiteral("comboBoxIndex") + suffix);
    row.weekDay->setObjectName(QStringLiteral("comboBoxWeek") + suffix);
    row.date->setObjectName(QStringLiteral("dateEdit") + suffix);
    row.time->setObjectName(QStringLiteral("timeEdit") + suffix);
    row.time->setDisplayFormat(QStringLiteral("hh:mm"));
    // The list type is spelled out because the pointers have different types and the loop could
    // not deduce a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{row.month, row.week, row.weekDay, row.date, row.time})
        line->addWidget(w);
    line->addStretch();
    // The cast holds because the constructor installs a QVBoxLayout before it calls makeRow.
    static_cast<QVBoxLayout*>(layout())->addLayout(line);
    return row;
}

// Loads both points and shows the widgets for their mode. If either pointer is null, the dialog
// stays as it was.
void CDSTSettingDlg::initWithDst(const tagOlvar_DSTPoint* begin, const tagOlvar_DSTPoint* end)
{
    if (begin == nullptr || end == nullptr)
        return;
    // The copies must be made before showDates, which reads them and not the parameters.
    _dstPointBegin = *begin;
    _dstPointEnd = *end;
    // The begin point alone sets the mode for both rows.
    const bool byWeek = begin->iWeek != 0;
    // Set the mode without its toggle handler: the lists are set up here from both points.
    {
        const QSignalBlocker blocker(radioButtonWeek);
        radioButtonWeek->setChecked(byWeek);
        // Needed as well as the line above: Qt does not let the checked button of an exclusive
        // group be unchecked directly, so checking Date is what clears Week.
        radioButtonDate->setChecked(!byWeek);
    }
    const std::pair<const Row*, const tagOlvar_DSTPoint*> rows[] = {{&m_begin, begin}, {&m_end, end}};
    for (const auto& [row, point] : rows) {
        row->date->setVisible(!byWeek);
        for (QComboBox* list : {row->month, row->week, row->weekDay})
            list->setVisible(byWeek);
        // Set in both modes, so the month is already right if the user switches to Week. Months 1
        // to 12 become 0 to 11; month 0 gives -1, an empty choice, which collect turns back into
        // 0.
        row->month->setCurrentIndex(point->iMonth - 1);
        if (byWeek) {
            row->week->setCurrentIndex(point->iWeek - 1);
            row->weekDay->setCurrentIndex(std::min(point->iWeekDay, kLastWeekDay));
        }
        // QTimeEdit ignores an invalid time, so an hour such as 24 leaves the value shown before.
        row->time->setTime(QTime(point->Hour, point->Minute));
    }
    showDates();
}

// Fills the date fields from the stored points, with May and October as fallback months.
void CDSTSettingDlg::showDates()
{
    m_begin.date->setDate(PointDate(_dstPointBegin, 5));
    m_end.date->setDate(PointDate(_dstPointEnd, 10));
}

// Copies out the stored points, not what the widgets show at the moment; with a null pointer
// neither output is written.
void CDSTSettingDlg::getDst(tagOlvar_DSTPoint* begin, tagOlvar_DSTPoint* end) const
{
    if (begin == nullptr || end == nullptr)
        return;
    *begin = _dstPointBegin;
    *end = _dstPointEnd;
}

// Swaps the visible widgets of both rows when the mode changes, then sets the date fields from the
// stored points again.
void CDSTSettingDlg::onSelectWeek(bool checked)
{
    const std::pair<const Row*, const tagOlvar_DSTPoint*> rows[] = {{&m_begin, &_dstPointBegin},
                                                                    {&m_end, &_dstPointEnd}};
    for (const auto& [row, point] : rows) {
        row->date->setVisible(!checked);
        for (QComboBox* list : {row->month, row->week, row->weekDay})
            list->setVisible(checked);
        // The stored point may come from date mode, where iWeekDay is a day of the month: 25 is
        // capped to 6, Saturday, instead of falling outside the list.
        if (checked)
            row->weekDay->setCurrentIndex(std::min(point->iWeekDay, kLastWeekDay));
    }
    showDates();
}

// Writes one row into its point, the reverse of what initWithDst does.
void CDSTSettingDlg::collect(const Row& row, bool byWeek, tagOlvar_DSTPoint& point)
{
    const QDate date = row.date->date();
    if (byWeek) {
        point.iMonth = row.month->currentIndex() + 1;
        point.iWeek = row.week->currentIndex() + 1;
        point.iWeekDay = row.weekDay->currentIndex();
    } else {
        point.iMonth = date.month();
        // 0 marks the point as a calendar date; initWithDst recognises the mode by it.
        point.iWeek = 0;
        point.iWeekDay = date.day();
    }
    // The year comes from the date field in week mode too, although the field is hidden then;
    // showDates has filled it.
    point.iYear = date.year();
    point.Hour = row.time->time().hour();
    point.Minute = row.time->time().minute();
}

void CDSTSettingDlg::onSaveConfig()
{
    // Read once and used for both rows, so begin and end are stored in the same mode.
    const bool byWeek = radioButtonWeek->isChecked();
    collect(m_begin, byWeek, _dstPointBegin);
    collect(m_end, byWeek, _dstPointEnd);
    // Accepted only after both points are stored, so that getDst returns the new values to a
    // caller waiting for the dialog.
    accept();
}
