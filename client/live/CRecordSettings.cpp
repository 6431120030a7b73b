/*
 * Edits recording plans and storage settings in one form and passes them to the engine on Apply.
 * Plans live in a cache keyed by window number, filled on demand by unit(): choosing a window
 * reads its plan from the engine into the cache and then into the form, and Apply goes the other
 * way, form to cache to engine. The entry for all windows is a form-side helper that is never sent
 * under its own negative number. Storage settings are not cached; they are read again on each show
 * and built afresh from the form on Apply.
 */
#include "CRecordSettings.h"

#include "core/CGlobalLogic.h"
#include "core/ClientLog.h"
#include "core/FailureText.h"
#include "core/RecordDrives.h"
#include "ini/CMainIni.h"
#include "kit/CMessageBox.h"
#include "kit/FancyMessageBox.h"

#include "OlvarClient.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>

namespace {
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;
constexpr int kDrivesPerRow = 9;
constexpr int kMibPerGib = 1024;
// Restore Default's storage settings.
constexpr int kDefaultLeaveSpace = 5000;
constexpr int kDefaultPackageTime = 30;

// Seconds since midnight, the unit the plans keep their times in: 01:02:03 gives 3600 + 120 + 3 =
// 3723.
int secondsOf(const QTime& t)
{
    return t.hour() * kSecondsPerHour + t.minute() * kSecondsPerMinute + t.second();
}

// Reverses secondsOf: 3723 gives hour 1, then 123 / 60 = minute 2, then second 3. The input must
// lie in 0 to 86399, since 86400 would ask for hour 24, which QTime treats as invalid.
QTime timeOf(int seconds)
{
    return QTime(seconds / kSecondsPerHour, seconds % kSecondsPerHour / kSecondsPerMinute,
                 seconds % kSecondsPerMinute);
}

// Member pointers let loops reach the seven day flags by index. Monday is 0, the order in which
// buildForm creates m_weekDays; both must change together or a tick lands on another day.
uint8_t HevloUnit::*const kDays[7] = {&HevloUnit::_bMon,  &HevloUnit::_bTue, &HevloUnit::_bWedn,
                                      &HevloUnit::_bThur, &HevloUnit::_bFri, &HevloUnit::_bSat,
                                      &HevloUnit::_bSun};

QToolButton* recordSettingsToolButton(const QString& text, QWidget* parent, const QSize& minimum)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setMinimumSize(minimum);
    return button;
}
} // namespace

CRecordSettings::CRecordSettings(QWidget* parent)
    : CDropWidget(parent), m_copyPlan(CGlobalLogic::defaultHevloUnit())
{
    setObjectName(QStringLiteral("MainWidget_CRecordSettingsWidget"));
    // Has to come first: the widget pointers have no value until it has run, and everything below
    // uses them.
    buildForm();
    for (QGroupBox* group : {m_groupStorage, m_groupPlaning, m_groupRecord})
        group->setObjectName(QStringLiteral("ButtonPanelGroup"));
    for (QToolButton* button : {m_btnApply, m_btnDefault, m_btnCopy, m_btnCopyALL, m_btnPaste})
        button->setObjectName(QStringLiteral("CommonToolButton"));

    // Zeroed so that the name reads as empty if nothing is filled in. The length is bounded by the
    // array as well, because a name that fills it completely would have no terminator.
    Olvar_UserInfo user{};
    CGlobalLogic::Instance()->getCurrentUser(&user);
    const QString name = QString::fromLocal8Bit(user.name, qstrnlen(user.name, sizeof user.name));
    const int minLeave = CMainIni::GetUserInt(name, QStringLiteral("Record/MinLeaveSpace"), 5000);
    const int maxLeave = CMainIni::GetUserInt(name, QStringLiteral("Record/MaxLeaveSpace"), 5000000);
    const int minPackage = CMainIni::GetUserInt(name, QStringLiteral("Record/MinPackageTime"), 5);
    const int maxPackage = CMainIni::GetUserInt(name, QStringLiteral("Record/MaxPackageTime"), 120);
    // The ranges must be set before updateSettings puts values in. A spin box starts with a
    // maximum of 99 and setValue clamps silently, so 5000 would otherwise show as 99.
    m_sbLeaveSpace->setRange(minLeave, maxLeave);
    m_sbPackageTime->setRange(minPackage, maxPackage);
    m_labelReseveSpace->setText(QStringLiteral("%1-%2(MB)").arg(minLeave).arg(maxLeave));
    m_labelPacketTime->setText(QStringLiteral("%1-%2(%3)").arg(minPackage).arg(maxPackage).arg(tr("min")));
    m_comboBoxWindow->view()->horizontalScrollBar()->setObjectName(QStringLiteral("HorizontalScrollBar"));
    m_comboBoxWindow->view()->verticalScrollBar()->setObjectName(QStringLiteral("VerticalScrollBar"));
    updateDiskInfo();

    connect(m_comboBoxWindow, &QComboBox::currentIndexChanged, this, &CRecordSettings::onCurrentWindow);
    connect(m_btnApply, &QToolButton::clicked, this, &CRecordSettings::onApply);
    connect(m_btnCopy, &QToolButton::clicked, this, &CRecordSettings::onCopy);
    connect(m_btnPaste, &QToolButton::clicked, this, &CRecordSettings::onPaste);
    connect(m_btnCopyALL, &QToolButton::clicked, this, &CRecordSettings::onCopyAll);
    connect(m_btnDefault, &QToolButton::clicked, this, &CRecordSettings::onDefault);
    connect(m_ckbEveryDay, &QCheckBox::stateChanged, this, &CRecordSettings::onCheckEveryDay);

    // The operator edits the enable flag and the span of each window; weekdays pass through unchanged.
    m_groupPlaning->hide();
    m_recordPathRow->hide();
    for (QToolButton* button : {m_btnCopy, m_btnCopyALL, m_btnPaste})
        button->hide();
}

// The plans are plain heap objects without a Qt parent, so they are freed here. The drive boxes do
// have a parent, and deleting them early is fine because a destroyed child takes itself off its
// parent's list.
CRecordSettings::~CRecordSettings()
{
    removeDiskCheckBox();
    qDeleteAll(m_plans);
}

// Creates the widgets and lays them out without reading any setting; ranges, drive boxes and
// connections follow in the constructor. Each widget gets a parent and is deleted with it.
void CRecordSettings::buildForm()
{
    resize(909, 595);
    setFocusPolicy(Qt::ClickFocus);
    auto* outer = new QGridLayout(this);

    m_groupStorage = new QGroupBox(tr("Storage Setting"), this);
    auto* storage = new QGridLayout(m_groupStorage);
    storage->setSpacing(6);
    storage->setContentsMargins(11, 11, 11, 11);
    auto* drives = new QGroupBox(m_groupStorage);
    drives->setStyleSheet(QStringLiteral("QGroupBox{border:0px;}"));
    m_diskLayout = new QGridLayout(drives);
    m_diskLayout->setContentsMargins(9, 15, 9, 9);
    storage->addWidget(drives, 0, 0, 1, 4);
    m_recordPathRow = new QWidget(m_groupStorage);
    auto* pathRow = new QHBoxLayout(m_recordPathRow);
    pathRow->setContentsMargins(0, 0, 0, 0);
    pathRow->addWidget(new QLabel(tr("Record Path"), m_recordPathRow));
    pathRow->addWidget(new QLineEdit(m_recordPathRow));
    pathRow->addWidget(new QPushButton(tr("Browse"), m_recordPathRow));
    pathRow->addWidget(new QPushButton(tr("Go To"), m_recordPathRow));
    storage->addWidget(m_recordPathRow, 1, 0, 1, 4);
    m_sbLeaveSpace = new QSpinBox(m_groupStorage);
    m_sbLeaveSpace->setMaximumWidth(60);
    m_labelReseveSpace = new QLabel(m_groupStorage);
    m_sbPackageTime = new QSpinBox(m_groupStorage);
    m_sbPackageTime->setSingleStep(5);
    m_labelPacketTime = new QLabel(m_groupStorage);
    for (QSpinBox* box : {m_sbLeaveSpace, m_sbPackageTime}) {
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        box->setContextMenuPolicy(Qt::NoContextMenu);
    }
    storage->addWidget(new QLabel(tr("Disk Reserve Space:"), m_groupStorage), 2, 0);
    storage->addWidget(m_sbLeaveSpace, 2, 1);
    storage->addWidget(m_labelReseveSpace, 2, 2);
    storage->addWidget(new QLabel(tr("File Packet Time:"), m_groupStorage), 3, 0);
    storage->addWidget(m_sbPackageTime, 3, 1);
    storage->addWidget(m_labelPacketTime, 3, 2);
    auto* fullRow = new QHBoxLayout;
    fullRow->addWidget(new QLabel(tr("When the storage space is full"), m_groupStorage));
    // Radio buttons with the same parent exclude each other, so ticking one clears the other and
    // onApply needs to read only m_rbRecover.
    m_rbStopRec = new QRadioButton(tr("Stop recording"), m_groupStorage);
    m_rbRecover = new QRadioButton(tr("Overwrite"), m_groupStorage);
    fullRow->addWidget(m_rbStopRec);
    fullRow->addWidget(m_rbRecover);
    fullRow->addStretch();
    storage->addLayout(fullRow, 4, 0, 1, 4);
    storage->setColumnStretch(3, 1);
    outer->addWidget(m_groupStorage, 0, 0);

    m_groupPlaning = new QGroupBox(tr("Record Planning"), this);
    auto* planing = new QHBoxLayout(m_groupPlaning);
    m_ckbEveryDay = new QCheckBox(tr("Same Plan Every Day"), m_groupPlaning);
    planing->addWidget(m_ckbEveryDay);
    m_weekFrame = new QFrame(m_groupPlaning);
    auto* week = new QHBoxLayout(m_weekFrame);
    // QT_TR_NOOP marks the names for the translation tools, which cannot see through tr(days[i]);
    // the actual lookup happens in the loop.
    const char* const days[7] = {QT_TR_NOOP("Monday"),   QT_TR_NOOP("Tuesday"), QT_TR_NOOP("Wednesday"),
                                 QT_TR_NOOP("Thursday"), QT_TR_NOOP("Friday"),  QT_TR_NOOP("Saturday"),
                                 QT_TR_NOOP("Sunday")};
    for (int i = 0; i < 7; ++i) {
        m_weekDays[i] = new QCheckBox(tr(days[i]), m_weekFrame);
        week->addWidget(m_weekDays[i]);
    }
    planing->addWidget(m_weekFrame);
    outer->addWidget(m_groupPlaning, 1, 0);

    m_groupRecord = new QGroupBox(tr("Record Setting"), this);
    auto* record = new QHBoxLayout(m_groupRecord);
    record->setSpacing(15);
    m_left = new QWidget(m_groupRecord);
    auto* left = new QVBoxLayout(m_left);
    auto* windowRow = new QHBoxLayout;
    auto* windowsLabel = new QLabel(tr("Windows"), m_left);
    windowsLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    windowsLabel->setMargin(10);
    m_comboBoxWindow = new QComboBox(m_left);
    windowRow->addWidget(windowsLabel);
    windowRow->addWidget(m_comboBoxWindow);
    windowRow->addStretch();
    left->addLayout(windowRow);
    m_ckbEnable = new QCheckBox(tr("Enable Record"), m_left);
    left->addWidget(m_ckbEnable);
    auto* spanRow = new QHBoxLayout;
    m_teStart = new QTimeEdit(m_left);
    m_teEnd = new QTimeEdit(m_left);
    for (QTimeEdit* edit : {m_teStart, m_teEnd}) {
        edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        edit->setContextMenuPolicy(Qt::NoContextMenu);
    }
    m_btnCopy = recordSettingsToolButton(tr("Copy Plan"), m_left, QSize(60, 26));
    m_btnPaste = recordSettingsToolButton(tr("Paste Plan"), m_left, QSize(60, 26));
    m_btnCopyALL = recordSettingsToolButton(tr("Copy To Others"), m_left, QSize(60, 26));
    spanRow->addWidget(new QLabel(tr("Time Span:"), m_left));
    spanRow->addWidget(m_teStart);
    spanRow->addWidget(new QLabel(tr("To"), m_left));
    spanRow->addWidget(m_teEnd);
    spanRow->addWidget(m_btnCopy);
    spanRow->addWidget(m_btnPaste);
    spanRow->addWidget(m_btnCopyALL);
    spanRow->addStretch();
    left->addLayout(spanRow);
    left->addStretch();
    record->addWidget(m_left);
    outer->addWidget(m_groupRecord, 2, 0);

    auto* buttons = new QHBoxLayout;
    m_btnApply = recordSettingsToolButton(tr("Apply"), this, QSize(70, 35));
    m_btnDefault = recordSettingsToolButton(tr("Restore Default"), this, QSize(60, 35));
    buttons->addStretch();
    buttons->addWidget(m_btnApply);
    buttons->addWidget(m_btnDefault);
    buttons->addStretch();
    outer->addLayout(buttons, 3, 0);
    outer->setRowStretch(2, 1);
}

// Takes the path in the local 8-bit encoding, which is why onApply converts the drive path with
// toLocal8Bit first.
int CRecordSettings::GetDiskFreeSpaceW(const char* path)
{
    return freeGibibytes(QString::fromLocal8Bit(path));
}

// Every show loads the stored state again, so edits left in the form without Apply are replaced.
// Refilling the window list also loads a plan, through onCurrentWindow.
void CRecordSettings::showEvent(QShowEvent* event)
{
    if (event->type() != QEvent::Show)
        return;
    updateSettings();
    updateWindows();
}

// A hidden page can skip the refresh because showEvent rebuilds the list anyway. On a visible page
// the choice goes back to All.
void CRecordSettings::onUpdateDevices()
{
    if (isVisible())
        updateWindows();
}

// Clearing the box reports index -1, which onCurrentWindow ignores. Qt then selects the first item
// added to an empty box, so the plan for All is loaded at that point, and the closing
// setCurrentIndex changes nothing unless the selection has moved. Labels count from 1 while the
// item data counts from 0: the item "1" stands for window 0.
void CRecordSettings::updateWindows()
{
    m_comboBoxWindow->clear();
    m_comboBoxWindow->addItem(tr("All"), kAllWindows);
    for (int i = 0; i < kWindows; ++i)
        m_comboBoxWindow->addItem(QString::number(i + 1), i);
    m_comboBoxWindow->setCurrentIndex(0);
}

// Returns the cached plan and never null. operator[] inserts a null pointer for an unknown window,
// which is then filled with the default plan carrying that window's number. The cache owns the
// object, and the pointer stays valid when further windows are added, because the map moves only
// pointers.
HevloUnit* CRecordSettings::unit(int window)
{
    HevloUnit*& plan = m_plans[window];
    if (plan == nullptr) {
        plan = new HevloUnit(CGlobalLogic::defaultHevloUnit());
        plan->_nChannel = window;
    }
    return plan;
}

void CRecordSettings::showPlan(const HevloUnit& plan)
{
    m_ckbEnable->setChecked(plan._bEnabled != 0);
    m_teStart->setTime(timeOf(plan._nBeginTime));
    m_teEnd->setTime(timeOf(plan._nEndTime));
    // With the same plan every day the single flags need no reading: ticking the box runs
    // onCheckEveryDay, which ticks all seven days and locks them. If it was ticked already no
    // signal comes, and the days are left as they are.
    if (plan._bDaysWeek != 0) {
        m_ckbEveryDay->setChecked(true);
        return;
    }
    m_ckbEveryDay->setChecked(false);
    for (int i = 0; i < 7; ++i)
        m_weekDays[i]->setChecked(plan.*kDays[i] != 0);
    if (m_weekFrame->isHidden())
        m_weekFrame->show();
}

// Loads the chosen window's plan from the engine over the cached one, then shows it. Values that
// were only pasted into the cache are lost when the window is chosen again.
void CRecordSettings::onCurrentWindow(int index)
{
    m_left->setEnabled(true);
    if (index < 0)
        return;
    nCurrent = m_comboBoxWindow->itemData(index).toInt();
    HevloUnit* plan = unit(nCurrent);
    // The engine is not asked for a window -1; for All, window 0's plan is read as the starting
    // point, which Apply then spreads over the windows.
    Olvar_Client_GetHevlo(nCurrent == kAllWindows ? 0 : nCurrent, plan);
    showPlan(*plan);
}

// Unticking only unlocks the days. Their ticks stay, so the operator starts from a full week and
// removes days from it.
void CRecordSettings::onCheckEveryDay(int state)
{
    if (state != Qt::Unchecked) {
        m_weekFrame->setEnabled(false);
        for (QCheckBox* day : m_weekDays)
            day->setChecked(true);
    } else {
        m_weekFrame->setEnabled(true);
    }
}

// The map is cleared along with the boxes, or it would keep pointers to deleted widgets. The
// layout drops a deleted widget by itself.
void CRecordSettings::removeDiskCheckBox()
{
    qDeleteAll(m_diskChecks);
    m_diskChecks.clear();
}

// Makes one box for each drive that is not a system drive, keyed by the path that updateSettings
// looks up in the stored drive list. Old boxes go first, so a repeated call does not double them.
void CRecordSettings::updateDiskInfo()
{
    removeDiskCheckBox();
    int row = 0;
    int column = 0;
    for (const RecordDrive& drive : RecordDrives()) {
        if (drive.bSystem)
            continue;
        auto* box = new QCheckBox(DriveLabel(drive), m_diskLayout->parentWidget());
        // A drive the user cannot write is shown, never ticked.
        box->setEnabled(drive.bWritable);
        m_diskLayout->addWidget(box, row, column);
        m_diskChecks.insert(drive.path, box);
        // Wraps after nine boxes: the tenth drive goes to row 1, column 0.
        if (++column >= kDrivesPerRow) {
            column = 0;
            ++row;
        }
    }
}

// Shows the storage settings the engine holds. The spin boxes clamp to the user's limits, so a
// stored value outside them appears as the nearest limit, and the next Apply stores that limit.
void CRecordSettings::updateSettings()
{
    RecordSettings settings;
    CGlobalLogic::Instance()->getRecordSetting(&settings);
    m_sbLeaveSpace->setValue(settings._nLeaveSpace);
    m_sbPackageTime->setValue(settings._nPacageTime);
    (settings._bCover ? m_rbRecover : m_rbStopRec)->setChecked(true);
    // isEnabledTo tests the box's own state up to its parent. A plain isEnabled would also be
    // false while the page or a group around it is disabled, and would untick writable drives.
    for (auto it = m_diskChecks.cbegin(); it != m_diskChecks.cend(); ++it)
        it.value()->setChecked(it.value()->isEnabledTo(it.value()->parentWidget()) &&
                               settings._disks.contains(it.key()));
}

// Reads all seven boxes even when every day is on; onCheckEveryDay has ticked them by then, so the
// flags agree with _bDaysWeek.
void CRecordSettings::takeDays(HevloUnit& plan) const
{
    plan._bDaysWeek = m_ckbEveryDay->isChecked() ? 1 : 0;
    for (int i = 0; i < 7; ++i)
        plan.*kDays[i] = m_weekDays[i]->isChecked() ? 1 : 0;
}

// Works in the order check, collect, send: the time span and each ticked drive must pass before
// the first engine call, so a refusal leaves the engine's plans and settings as they were.
void CRecordSettings::onApply()
{
    const int begin = secondsOf(m_teStart->time());
    const int end = secondsOf(m_teEnd->time());
    // A span that ends before it begins would never record: refuse it before anything is stored.
    if (begin >= end) {
        CMessageBox::warning(this, tr("Warning"), tr("The begin time must be earlier than the end time"),
                             tr("OK"));
        return;
    }
    // Stays usable through the loops below, although unit() may add windows to the map meanwhile.
    HevloUnit* current = unit(nCurrent);
    current->_nBeginTime = begin;
    current->_nEndTime = end;
    qCDebug(lcClientVideo) << "begin time = " << m_teStart->time() << begin
                           << "end time = " << m_teEnd->time() << end << "nCurrent = " << nCurrent;
    if (nCurrent == kAllWindows) {
        for (int i = 0; i < kWindows; ++i) {
            HevloUnit* plan = unit(i);
            plan->_nBeginTime = begin;
            plan->_nEndTime = end;
            takeDays(*plan);
        }
    }
    RecordSettings settings;
    settings._bCover = m_rbRecover->isChecked();
    settings._nLeaveSpace = m_sbLeaveSpace->value();
    settings._nPacageTime = m_sbPackageTime->value();
    for (auto it = m_diskChecks.cbegin(); it != m_diskChecks.cend(); ++it) {
        if (!it.value()->isChecked())
            continue;
        const QByteArray root = it.key().toLocal8Bit();
        // Free space is in whole GiB and the reserve in MB, so the reserve is divided first,
        // rounding down. A reserve of 5000 gives 4: a drive with 5 GiB free leaves 1 and passes,
        // one with 4 leaves 0 and is refused. An unknown size of -1 is refused too.
        if (GetDiskFreeSpaceW(root.constData()) - settings._nLeaveSpace / kMibPerGib < 1) {
            FancyMessageBox::showMessage(
                tr("Disk %1 has not enough free space: it needs more than 5 GB free").arg(it.key()));
            return;
        }
        settings._disks.append(it.key());
    }
    current->_bEnabled = m_ckbEnable->isChecked() ? 1 : 0;
    takeDays(*current);
    if (nCurrent == kAllWindows) {
        for (int i = 0; i < kWindows; ++i)
            unit(i)->_bEnabled = current->_bEnabled;
    }
    bool stored = true;
    // Sends every cached plan, not just the current one, so values pasted into another window are
    // stored as well if it has not been chosen again since. The entry for All has a negative
    // channel and is skipped.
    for (HevloUnit* plan : std::as_const(m_plans)) {
        // The engine call stands before "&& stored" on purpose: the other way round, one failure
        // would stop the remaining plans from being sent.
        if (plan->_nChannel >= 0)
            stored = Olvar_Client_SetHevlo(plan) == 1 && stored;
    }
    const int result = Olvar_Client_SetRecordSettings(&settings);
    if (stored && result == 1)
        FancyMessageBox::showMessage(tr("Saved"));
    else
        FancyMessageBox::showMessage(FailureText(tr("Could not save"), result));
}

// Copies from the cache, not from the form, so edits that have not been applied are not included.
void CRecordSettings::onCopy()
{
    if (!m_plans.contains(nCurrent))
        return;
    const HevloUnit* plan = m_plans.value(nCurrent);
    m_copyPlan._nChannel = plan->_nChannel;
    m_copyPlan._bEnabled = plan->_bEnabled;
    m_copyPlan._bDaysOfWeek = plan->_bDaysOfWeek;
    m_copyPlan._nBeginTime = plan->_nBeginTime;
    m_copyPlan._nEndTime = plan->_nEndTime;
    m_bCopy = true;
}

// The channel number is not pasted; the target keeps its own, otherwise Apply would store the plan
// under the source window.
void CRecordSettings::onPaste()
{
    if (!m_bCopy) {
        FancyMessageBox::showMessage(tr("Please select a plan to copy first"));
        return;
    }
    HevloUnit* plan = unit(nCurrent);
    plan->_bEnabled = m_copyPlan._bEnabled;
    plan->_bDaysOfWeek = m_copyPlan._bDaysOfWeek;
    plan->_nBeginTime = m_copyPlan._nBeginTime;
    plan->_nEndTime = m_copyPlan._nEndTime;
    // Pasted values are shown as they stand until Apply stores them.
    showPlan(*plan);
}

void CRecordSettings::onCopyAll() {}

void CRecordSettings::onAddWeek()
{
    if (m_weekFrame->isHidden())
        m_weekFrame->show();
}

void CRecordSettings::onDefault()
{
    // Yes is button 0, so any other result, including the -1 given for escape, leaves everything
    // unchanged.
    if (CMessageBox::question(QApplication::activeWindow(), tr("Prompt"),
                              tr("Do you want to delete the record plan?"), tr("Yes"), tr("No"), QString(), 0,
                              -1) != 0)
        return;
    // The question speaks of every window's plan, so every window's plan is cleared.
    for (int i = 0; i < kWindows; ++i) {
        HevloUnit* plan = unit(i);
        plan->_bEnabled = 0;
        plan->_bDaysOfWeek = 0;
        plan->_nBeginTime = 0;
        plan->_nEndTime = 0;
        Olvar_Client_SetHevlo(plan);
    }
    // Reloads the chosen window so that the form and the cached entry, that of All included,
    // follow the cleared plans.
    onCurrentWindow(m_comboBoxWindow->currentIndex());
    RecordSettings settings;
    settings._nLeaveSpace = kDefaultLeaveSpace;
    settings._nPacageTime = kDefaultPackageTime;
    settings._bCover = true;
    Olvar_Client_SetRecordSettings(&settings);
    updateSettings();
    // Must come after the reload, which would overwrite it. A cleared plan runs from 0 to 0, which
    // Apply refuses because the begin is not earlier than the end; a full day in the form can be
    // applied as it stands.
    m_ckbEnable->setChecked(false);
    m_teStart->setTime(QTime(0, 0, 0));
    m_teEnd->setTime(QTime(23, 59, 59));
}
