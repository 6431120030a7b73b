/*
 * Shows and edits the weekly record plan of one channel at a time. Showing the widget reloads the
 * channel list, and selecting a channel loads its week into m_hevloTime, the stored state, and
 * m_hevloTimeNew, the working copy that the rows paint. The period dialog and Default change the
 * working copy. Save and Default write it under the current channel and the chosen copy targets,
 * and only full success makes it the stored state. A difference between the two makes a channel
 * change ask about saving first.
 */
#include "recordplan/CHevloTimeSetWidget.h"

#include "FixedText.h"
#include "core/CGlobalLogic.h"
#include "kit/CMessageBox.h"
#include "kit/CStyleManager.h"
#include "kit/FancyMessageBox.h"
#include "recordplan/CCheckCombox.h"
#include "recordplan/CHevloPeriodTextWidget.h"
#include "recordplan/CHevloPeriodWidget.h"
#include "recordplan/CHevloTimWeekDayWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include <cstring>

namespace {
constexpr int kLastSecond = 86399;
// Serves as both device and channel id of the All entry, which is how writePlanAndCopies tells it
// from a channel.
const QString kAllId = QStringLiteral("-100");
const char* const kHevloTimeSetWidgetWeekDays[kDaysPerWeek] = {
    QT_TRANSLATE_NOOP("CHevloTimeSetWidget", "Sunday"),
    QT_TRANSLATE_NOOP("CHevloTimeSetWidget", "Monday"),
    QT_TRANSLATE_NOOP("CHevloTimeSetWidget", "Tuesday"),
    QT_TRANSLATE_NOOP("CHevloTimeSetWidget", "Wednesday"),
    QT_TRANSLATE_NOOP("CHevloTimeSetWidget", "Thursday"),
    QT_TRANSLATE_NOOP("CHevloTimeSetWidget", "Friday"),
    QT_TRANSLATE_NOOP("CHevloTimeSetWidget", "Saturday")};

// Gives the ticked and unticked states the same picture, so a click does not change how the box
// looks.
QString legendStyle(const char* picture)
{
    return QStringLiteral("QCheckBox{spacing: 5px;}QCheckBox::indicator{width: 15px; height: 15px;}"
                          "QCheckBox::indicator:unchecked{image:url(%1/icons/%2);}"
                          "QCheckBox::indicator:checked{image:url(%1/icons/%2);}"
                          "QCheckBox::indicator:checked:disabled{image:url(%1/icons/%2);}")
        .arg(CStyleManager::styleDir(), QLatin1String(picture));
}

QToolButton* hevloTimeSetWidgetCommonButton(const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("CommonToolButton"));
    button->setText(text);
    button->setMinimumSize(80, 25);
    return button;
}

// Both channel lists take their text from here, which lets onRecordChannelChanged find the current
// channel in the copy list.
QString channelText(const Olvar_HevloDevice& d)
{
    return QStringLiteral("%1:%2").arg(ReadFixedText(d.szDeviceName), ReadFixedText(d.szChannelName));
}

// Gives each day one normal period from 0 to 86399; the others get the same span with type 0 and
// so paint no bar. The device and channel ids stay as they are.
void setDefaultWeek(Olvar_HevloTime& plan)
{
    for (Olvar_HevloTimeInfo& day : plan.stRecordPanInfo) {
        for (Olvar_HevloTimeInfo_Day& period : day.stHevloInfoDay)
            period = {0, 0, kLastSecond};
        day.stHevloInfoDay[0].nRecordType = HevloRecord_Regular;
    }
}

// Compares period by period in place, so two swapped periods count as a change even though the
// painted bars would look the same.
bool samePeriods(const Olvar_HevloTime& a, const Olvar_HevloTime& b)
{
    if (a.lDevID != b.lDevID || a.nChannel != b.nChannel)
        return false;
    for (int d = 0; d < kDaysPerWeek; ++d) {
        for (int k = 0; k < kHevloPeriodCount; ++k) {
            const Olvar_HevloTimeInfo_Day& x = a.stRecordPanInfo[d].stHevloInfoDay[k];
            const Olvar_HevloTimeInfo_Day& y = b.stRecordPanInfo[d].stHevloInfoDay[k];
            if (x.nRecordType != y.nRecordType || x.nStartTime != y.nStartTime || x.nEndTime != y.nEndTime)
                return false;
        }
    }
    return true;
}
} // namespace

// The slots get their full size here because getAllHevloDevices is later handed only a bare
// pointer to them.
CHevloTimeSetWidget::CHevloTimeSetWidget(QWidget* parent) : QWidget(parent), m_pDeviceInfo(kHevloSlotCount)
{
    setObjectName(QStringLiteral("CHevloTimeSetWidget"));
    auto* outer = new QGridLayout(this);
    outer->setSpacing(10);
    outer->setContentsMargins(20, 20, 20, 20);
    auto* top = new QGridLayout;
    top->setSpacing(6);
    comboBoxRecordChannel = new QComboBox(this);
    comboBoxRecordChannel->setMinimumSize(150, 25);
    auto* normal = new QCheckBox(tr("Normal"), this);
    auto* motion = new QCheckBox(tr("Motion"), this);
    auto* alarm = new QCheckBox(tr("Alarm"), this);
    normal->setStyleSheet(legendStyle("normal.png"));
    motion->setStyleSheet(legendStyle("motion.png"));
    alarm->setStyleSheet(legendStyle("alarm.png"));
    top->addWidget(new QLabel(tr("Record Channel"), this), 0, 0);
    top->addWidget(comboBoxRecordChannel, 0, 1);
    top->setColumnStretch(2, 1);
    top->addWidget(normal, 0, 3);
    top->addWidget(motion, 0, 4);
    top->addWidget(alarm, 0, 5);
    outer->addLayout(top, 0, 0);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line, 1, 0);

    auto* widgetPeriod = new QWidget(this);
    widgetPeriod->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* week = new QGridLayout(widgetPeriod);
    auto* head = new QGridLayout;
    head->setVerticalSpacing(0);
    auto* weekPlan = new QLabel(tr("Week Plan"), widgetPeriod);
    weekPlan->setFixedSize(80, 20);
    head->addWidget(weekPlan, 0, 0);
    auto* ruler = new CHevloPeriodTextWidget(widgetPeriod);
    ruler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ruler->setFixedHeight(20);
    head->addWidget(ruler, 0, 1);
    for (int d = 0; d < kDaysPerWeek; ++d) {
        auto* name = new QLabel(tr(kHevloTimeSetWidgetWeekDays[d]), widgetPeriod);
        name->setFixedSize(80, 25);
        auto* row = new CHevloTimWeekDayWidget(d, this);
        row->iniDlg(&m_hevloTime);
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->setFixedHeight(42);
        m_listTimeWeekDayWidget.append(row);
        auto* button = new QToolButton(widgetPeriod);
        button->setFixedSize(20, 20);
        button->setToolTip(tr("Record Plan Time"));
        button->setStyleSheet(
            QStringLiteral("QToolButton{border:0px;border-image:url(%1/icons/periodset_normal.png)}"
                           "QToolButton:hover{border:0px;border-image:url(%1/icons/periodset_over.png)}"
                           "QToolButton:checked{border:0px;border-image:url(%1/icons/periodset_over.png);"
                           "color:rgb(250,250,250)}")
                .arg(CStyleManager::styleDir()));
        m_periodButtons.append(button);
        // Capturing d by value lets each button keep its own weekday after the loop has moved on.
        connect(button, &QToolButton::clicked, this, [this, d] { onPeriodSetSignalMapper(d); });
        // Sunday goes into the head grid right under the ruler, where the vertical spacing is 0.
        // Monday to Saturday take rows 1 to 6 of the week grid, whose row 0 holds the head.
        QGridLayout* into = d == 0 ? head : week;
        const int at = d == 0 ? 1 : d;
        into->addWidget(name, at, 0);
        into->addWidget(row, at, 1);
        into->addWidget(button, at, 2);
    }
    week->addLayout(head, 0, 0, 1, 3);
    // The empty row below Saturday takes the spare height and keeps the weekdays together at the
    // top.
    week->setRowStretch(kDaysPerWeek, 1);
    outer->addWidget(widgetPeriod, 2, 0);

    auto* bottom = new QGridLayout;
    bottom->setSpacing(6);
    m_checkComboxCopyChannel = new CCheckCombox(this);
    m_checkComboxCopyChannel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_checkComboxCopyChannel->setFixedSize(200, 30);
    toolButtonDefault = hevloTimeSetWidgetCommonButton(tr("Default"), this);
    toolButtonSave = hevloTimeSetWidgetCommonButton(tr("Save"), this);
    bottom->addWidget(new QLabel(tr("Copy"), this), 0, 0);
    bottom->addWidget(m_checkComboxCopyChannel, 0, 1);
    bottom->setColumnStretch(2, 1);
    bottom->addWidget(toolButtonDefault, 0, 3);
    bottom->addWidget(toolButtonSave, 0, 4);
    outer->addLayout(bottom, 3, 0);

    connect(comboBoxRecordChannel, &QComboBox::currentIndexChanged, this,
            &CHevloTimeSetWidget::onRecordChannelChanged);
    connect(toolButtonDefault, &QToolButton::clicked, this, &CHevloTimeSetWidget::onBtnDefault);
    connect(toolButtonSave, &QToolButton::clicked, this, &CHevloTimeSetWidget::onBtnSave);
    setChannelLoaded(-1);
}

// Clears the slots first so that nothing from an earlier, longer list remains. The count is held
// between 0 and kHevloSlotCount because it bounds the loops over the slots; a negative result
// counts as an empty list.
void CHevloTimeSetWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    std::fill(m_pDeviceInfo.begin(), m_pDeviceInfo.end(), Olvar_HevloDevice{});
    const int n = CGlobalLogic::Instance()->getAllHevloDevices(m_pDeviceInfo.data(), 0);
    m_DeviceNum = qBound(0, n, kHevloSlotCount);
    showDevicesList(m_pDeviceInfo.constData(), m_DeviceNum);
}

int CHevloTimeSetWidget::showDevicesList(const Olvar_HevloDevice* devices, int count)
{
    // While this is false, index changes caused by clear and addItem take the empty branch of
    // onRecordChannelChanged, so filling the list neither loads a plan nor asks about changes.
    m_bNeedGetTimeConfig = false;
    comboBoxRecordChannel->clear();
    comboBoxRecordChannel->setCurrentIndex(-1);
    // The item data joins both ids, such as 12:3 for device 12 and channel 3, and is split again
    // when the channel is selected.
    for (int i = 0; i < count; ++i)
        comboBoxRecordChannel->addItem(
            channelText(devices[i]),
            QStringLiteral("%1:%2").arg(devices[i].lDeviceID).arg(devices[i].nChannel));
    m_bNeedGetTimeConfig = true;
    m_nLastRecordChannelIndex = -1;
    // Adding to an empty combo box already selects item 0, so only a step to -1 makes the
    // following call a real change that emits the signal and loads the channel. With no items the
    // index stays -1.
    comboBoxRecordChannel->setCurrentIndex(-1);
    comboBoxRecordChannel->setCurrentIndex(0);
    return 1;
}

bool CHevloTimeSetWidget::isHasChanged() const
{
    return !samePeriods(m_hevloTime, m_hevloTimeNew);
}

// An index of -1 stands for no channel; onBtnSave and onBtnDefault test for it too, so a direct
// call does nothing either.
void CHevloTimeSetWidget::setChannelLoaded(int index)
{
    m_nLastRecordChannelIndex = index;
    // With no channel there is nothing to write a schedule under.
    toolButtonSave->setEnabled(index >= 0);
    toolButtonDefault->setEnabled(index >= 0);
}

// Each row receives the whole week and picks out its own weekday.
void CHevloTimeSetWidget::showPlan()
{
    for (CHevloTimWeekDayWidget* row : std::as_const(m_listTimeWeekDayWidget))
        row->iniDlg(&m_hevloTimeNew);
}

// Settles the edits of the channel being left, loads the new one and rebuilds the copy list, in
// that order. Without a channel it empties the rows and the copy list instead.
void CHevloTimeSetWidget::onRecordChannelChanged(int index)
{
    if (index < 0 || !m_bNeedGetTimeConfig) {
        setChannelLoaded(-1);
        m_checkComboxCopyChannel->clear();
        m_hevloTimeNew = Olvar_HevloTime{};
        showPlan();
        return;
    }
    if (index == m_nLastRecordChannelIndex)
        return;
    // Must run before the load: m_hevloTimeNew and the copy list still belong to the channel being
    // left, so onBtnSave writes under its ids although the combo box already shows the new one.
    if (m_nLastRecordChannelIndex != -1 && isHasChanged() &&
        CMessageBox::question(QApplication::activeWindow(), tr("Prompt"),
                              tr("The time configuration has changed") + tr("Save the changes?"), tr("Yes"),
                              tr("No"), QString(), 0, -1, false) == 0)
        onBtnSave();
    const QStringList ids = comboBoxRecordChannel->itemData(index).toString().split(QLatin1Char(':'));
    // value yields an empty string for a missing part, which converts to 0 instead of reading past
    // the end of the list.
    const long device = ids.value(0).toLong();
    const int channel = ids.value(1).toInt();
    // Weekdays the store has no row for must not keep another channel's periods.
    m_hevloTime = Olvar_HevloTime{};
    // Clears the week again so that a failed read cannot leave part of one behind.
    if (CGlobalLogic::Instance()->getHevloTimeByIDandChannel(&m_hevloTime, device, channel) <= 0)
        m_hevloTime = Olvar_HevloTime{};
    // Set after the load, because a cleared plan carries no ids and saving relies on them. The
    // working copy is taken afterwards, so isHasChanged starts out false.
    m_hevloTime.lDevID = int32_t(device);
    m_hevloTime.nChannel = channel;
    m_hevloTimeNew = m_hevloTime;
    setChannelLoaded(index);
    showPlan();

    m_checkComboxCopyChannel->clear();
    if (m_DeviceNum > 0)
        m_checkComboxCopyChannel->appendItem(tr("All"), false, kAllId.toLong(), kAllId.toInt());
    for (int i = 0; i < m_DeviceNum; ++i)
        m_checkComboxCopyChannel->appendItem(channelText(m_pDeviceInfo[i]), false, m_pDeviceInfo[i].lDeviceID,
                                             m_pDeviceInfo[i].nChannel);
    // Takes the loaded channel out of the copy targets, since writePlanAndCopies writes it anyway.
    const int self = m_checkComboxCopyChannel->findText(comboBoxRecordChannel->currentText());
    if (self >= 0)
        m_checkComboxCopyChannel->removeItem(self);
}

// The dialog works on its own copy, so Cancel changes nothing here. OK may have altered several
// weekdays, hence the refresh of all rows; the store is not touched until a save.
void CHevloTimeSetWidget::onPeriodSetSignalMapper(int weekDay)
{
    CHevloPeriodWidget dialog(&m_hevloTimeNew, weekDay, nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.getInfo(&m_hevloTimeNew);
    showPlan();
}

// Carries on after a failed write so that the remaining channels still get the plan; the result is
// true only if each write succeeded.
bool CHevloTimeSetWidget::writePlanAndCopies()
{
    CGlobalLogic* logic = CGlobalLogic::Instance();
    bool all = logic->addHevloTime(&m_hevloTimeNew) > 0;
    for (int i = 0; i < m_checkComboxCopyChannel->count(); ++i) {
        const QStringList fields = m_checkComboxCopyChannel->itemData(i).toString().split(QLatin1Char(':'));
        // Item data is read as device, channel and a flag: 12:3:1 is written, 12:3:0 is skipped.
        // The All entry is passed over because it names no channel of its own.
        if (fields.size() < 3 || (fields[0] == kAllId && fields[1] == kAllId) || fields[2].toInt() == 0)
            continue;
        Olvar_HevloTime copy = m_hevloTimeNew;
        copy.lDevID = fields[0].toInt();
        copy.nChannel = fields[1].toInt();
        // The call stands left of && so that it still runs once all has become false.
        all = logic->addHevloTime(&copy) > 0 && all;
    }
    return all;
}

void CHevloTimeSetWidget::onBtnSave()
{
    if (m_nLastRecordChannelIndex < 0)
        return;
    if (!writePlanAndCopies()) {
        FancyMessageBox::showMessage(tr("Could not save"));
        return;
    }
    // Reached only after full success; until then edits still differ from the stored state and a
    // channel change asks about them.
    m_hevloTime = m_hevloTimeNew;
    FancyMessageBox::showMessage(tr("Saved"));
}

// Writes the default week at once, without waiting for Save, and to the chosen copy targets as
// well.
void CHevloTimeSetWidget::onBtnDefault()
{
    if (m_nLastRecordChannelIndex < 0)
        return;
    setDefaultWeek(m_hevloTimeNew);
    showPlan();
    // On failure the rows go on showing the default week while m_hevloTime keeps the earlier one,
    // so a later Save can try again.
    if (!writePlanAndCopies()) {
        FancyMessageBox::showMessage(tr("Could not save"));
        return;
    }
    m_hevloTime = m_hevloTimeNew;
    FancyMessageBox::showMessage(tr("Defaults restored"));
}
