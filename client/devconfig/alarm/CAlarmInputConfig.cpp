/*
 * Edits the alarm input of one channel, which may have a local input, a camera entry or both,
 * chosen in a combo box. An update works out which of them the channel has and loads one through
 * fillEntry; changing the combo box loads the other. Both are handled as one entry type, so the
 * schedule dialog and the save work on whatever entryOf returns for the current index. Saving
 * writes edited controls into that entry and then leaves the sending to the base class.
 */
#include "devconfig/alarm/CAlarmInputConfig.h"

#include "core/ClientLog.h"
#include "devconfig/CPageButtons.h"
#include "devconfig/alarm/CAlarmPeriod.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

// The local input and the camera inputs share one layout; the record keeps them as two types.
static_assert(sizeof(tagOlvar_AlarmInputCfg) == sizeof(tagOlvar_AlarmIPCCfg));

CAlarmInputConfig::CAlarmInputConfig(QWidget* parent)
    : CConfigPage(parent, QStringLiteral("CAlarmInputConfig"))
{
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(15);
    grid->setContentsMargins(40, 40, 40, 40);
    labelAlarmType = new QLabel(tr("Alarm Type"), this);
    grid->addWidget(labelAlarmType, 0, 0);
    comboBoxAlarmType = new QComboBox(this);
    comboBoxAlarmType->setObjectName(QStringLiteral("comboBoxAlarmType"));
    comboBoxAlarmType->setMinimumWidth(130);
    grid->addWidget(comboBoxAlarmType, 0, 1);
    checkBoxEnable = new QCheckBox(tr("Enable"), this);
    checkBoxEnable->setObjectName(QStringLiteral("checkBoxEnable"));
    grid->addWidget(checkBoxEnable, 1, 0, 1, 2);
    grid->addWidget(new QLabel(tr("Type"), this), 2, 0);
    comboBoxType = new QComboBox(this);
    comboBoxType->setObjectName(QStringLiteral("comboBoxType"));
    comboBoxType->addItems({tr("Normal Close"), tr("Normal Open")});
    grid->addWidget(comboBoxType, 2, 1);
    buildLinkage(grid, 3, 4, true, false);
    // What follows the linkage is placed from its last row. If that were row 10, the message row
    // would be 11, AddPageButtons would get 13, and the empty row 12 would take the free height.
    const int row = m_linkage->lastRow() + 1;
    labelMobileMsg = new QLabel(tr("Mobile Message"), this);
    comboBoxMobileMsg = new QComboBox(this);
    comboBoxMobileMsg->setObjectName(QStringLiteral("comboBoxMobileMsg"));
    labelMultiMedia = new QLabel(tr("Multimedia"), this);
    comboBoxMultiMedia = new QComboBox(this);
    comboBoxMultiMedia->setObjectName(QStringLiteral("comboBoxMultiMedia"));
    AddOffOn(comboBoxMobileMsg);
    AddOffOn(comboBoxMultiMedia);
    grid->addWidget(labelMobileMsg, row, 0);
    grid->addWidget(comboBoxMobileMsg, row, 1);
    grid->addWidget(labelMultiMedia, row, 2);
    grid->addWidget(comboBoxMultiMedia, row, 3);
    grid->setColumnStretch(6, 1);
    const PageButtons buttons = AddPageButtons(this, grid, row + 2, QStringLiteral("NormalControlButton"));
    toolButtonCancel = buttons.cancel;
    connect(buttons.ok, &QToolButton::clicked, this, &CAlarmInputConfig::onOK);
    connect(buttons.cancel, &QToolButton::clicked, this, &CAlarmInputConfig::returnToMainPanel);
    connect(buttons.apply, &QToolButton::clicked, this, &CAlarmInputConfig::onApply);
    connect(comboBoxAlarmType, &QComboBox::currentIndexChanged, this,
            &CAlarmInputConfig::onAlarmTypeSelected);
    connect(checkBoxEnable, &QCheckBox::stateChanged, this, &CAlarmInputConfig::onEnableCheckStatusChanged);
}

void CAlarmInputConfig::onEnableAllControl(bool enable)
{
    // Cancel is left out so the operator can still leave a page whose load failed.
    enableChildren(enable, {toolButtonCancel});
}

tagOlvar_AlarmIPCCfg* CAlarmInputConfig::entryOf(int index)
{
    // With both inputs, index 0 is the local one and 1 the camera's; with a camera input alone,
    // index 0 falls through to the camera entry. The cast needs both types to keep the same
    // members in the same order, as the assert above compares only their sizes.
    if (index == 0 && bHasLocalAlarm)
        return reinterpret_cast<tagOlvar_AlarmIPCCfg*>(&record().stInputConfig);
    if (bHasIPCAlarm)
        return &record().stIPCAlaramConfigs.vAlarmIPCConfigAll[nNowChannel];
    return nullptr;
}

tagOlvar_EventHandler* CAlarmInputConfig::boundEvent()
{
    tagOlvar_AlarmIPCCfg* entry = entryOf(comboBoxAlarmType->currentIndex());
    return entry != nullptr ? &entry->hEvent : nullptr;
}

void CAlarmInputConfig::onUpdateConfig(int type, long device, int channel, char* config, int ok)
{
    if (!isMine(type, device, channel))
        return;
    qCDebug(lcClientConfig) << "update AlarmInputConfig";
    onEnableAllControl(ok != 0);
    // Both flags are cleared before the combo box is touched, and each is set only after its item
    // is added. clear and the first addItem change the current index and so call
    // onAlarmTypeSelected, which then finds no input and returns instead of loading an entry
    // halfway through the update.
    bHasLocalAlarm = false;
    bHasIPCAlarm = false;
    // Camera entries are counted from the first channel after nGenChnCount: with a count of 4,
    // channel 6 uses entry 2, while channel 3 gives -1 and has none. nNowChannel then keeps its
    // old value, which is not read because bHasIPCAlarm stays false.
    const int ipcIndex = channel - record().nGenChnCount;
    if (ipcIndex >= 0 && ipcIndex < kIpcEntries)
        nNowChannel = ipcIndex;
    labelAlarmType->setVisible(record().bIPCAlarm != 0);
    comboBoxAlarmType->setVisible(record().bIPCAlarm != 0);
    comboBoxAlarmType->clear();
    // With 4 inputs, channel 3 has a local one and channel 4 does not.
    if (record().nAlarmInCount != 0 && channel < record().nAlarmInCount) {
        comboBoxAlarmType->addItem(tr("Local Alarm"));
        bHasLocalAlarm = true;
    }
    // A camera input the record has no entry for is not offered.
    if (record().nDigChnCount != 0 && ipcIndex >= 0 && ipcIndex < kIpcEntries) {
        comboBoxAlarmType->addItem(tr("IPC Alarm"));
        bHasIPCAlarm = true;
    }
    // A channel without an input of its own shows no form rather than empty lists.
    const bool input = bHasLocalAlarm || bHasIPCAlarm;
    // PageForm leaves out the schedule dialog, which would otherwise open here, and the button
    // bar, so Cancel stays visible on a channel without an input.
    for (QWidget* w : PageForm(this)) {
        if (w != comboBoxAlarmType && w != labelAlarmType)
            w->setVisible(input);
    }
    // This has to follow the loop above, which may just have made these four visible.
    for (QWidget* w : std::initializer_list<QWidget*>{comboBoxMobileMsg, labelMobileMsg, comboBoxMultiMedia,
                                                      labelMultiMedia})
        w->hide();
    if (bHasLocalAlarm) {
        qCDebug(lcClientConfig) << "_alarmPeriod->setTimePreiod()";
        fillEntry(*entryOf(0), true, true);
    } else if (bHasIPCAlarm) {
        fillEntry(record().stIPCAlaramConfigs.vAlarmIPCConfigAll[nNowChannel], false, false);
    }
    CConfigPageBase::onUpdateConfig(type, device, channel, config, ok);
}

void CAlarmInputConfig::fillEntry(tagOlvar_AlarmIPCCfg& entry, bool local, bool showMessageRow)
{
    // Set before the next call, which reads it to decide whether the Enable box can be used.
    nStatusLocalOrIPC = local ? 0 : 1;
    // Called directly because setChecked signals only a change of state: an entry with the same
    // bEnable as the previous one would leave the controls as they were. The blocker below keeps a
    // real change from running it twice.
    onEnableCheckStatusChanged(entry.bEnable != 0 ? Qt::Checked : Qt::Unchecked);
    // The list has two items, so 0 and 1 select one and a value such as 2 leaves the box without a
    // selection. saveConfigInfo writes the box only when it was edited, so the record otherwise
    // keeps that value.
    comboBoxType->setCurrentIndex(
        entry.iSensorType >= 0 && entry.iSensorType < comboBoxType->count() ? entry.iSensorType : -1);
    {
        const QSignalBlocker blocker(checkBoxEnable);
        checkBoxEnable->setChecked(entry.bEnable != 0);
    }
    m_linkage->load(entry.hEvent, OffersOf(record()), showMessageRow);
    comboBoxMobileMsg->setCurrentIndex(entry.hEvent.bShortMsg ? 1 : 0);
    comboBoxMultiMedia->setCurrentIndex(entry.hEvent.bMultimediaMsg ? 1 : 0);
    // The dialog is not modal here and may be open while the entry changes, so it is given the new
    // schedule at once.
    _alarmPeriod->setTimePeriod(&entry.hEvent.schedule);
}

void CAlarmInputConfig::onAlarmTypeSelected(int index)
{
    if (index == 0 && bHasLocalAlarm)
        fillEntry(*entryOf(0), true, false);
    else if (bHasIPCAlarm)
        fillEntry(record().stIPCAlaramConfigs.vAlarmIPCConfigAll[nNowChannel], false, false);
    else
        return;
    // The other entry's values are what an untouched control now goes back as.
    rememberLoadedValues();
}

void CAlarmInputConfig::onEnableCheckStatusChanged(int state)
{
    const bool on = state == Qt::Checked;
    // The search is recursive and also catches the alarm type box and its label. The last two
    // lines of this method enable them again; without that, an entry that is switched off would
    // bar the way to the other one.
    for (QComboBox* combo : findChildren<QComboBox*>())
        combo->setEnabled(on);
    for (QLabel* label : findChildren<QLabel*>())
        label->setEnabled(on);
    m_periodButton->setEnabled(on);
    for (QWidget* w : m_linkage->switchable())
        w->setEnabled(on);
    // For a local entry the box stays usable; for a camera entry it is disabled while
    // bDigitChnStatus is 0.
    checkBoxEnable->setEnabled(nStatusLocalOrIPC == 0 || record().bDigitChnStatus != 0);
    labelAlarmType->setEnabled(true);
    comboBoxAlarmType->setEnabled(true);
}

bool CAlarmInputConfig::saveConfigInfo(int index)
{
    tagOlvar_AlarmIPCCfg* entry = entryOf(index);
    if (entry == nullptr)
        return false;
    // The linkage goes first because it can refuse; bEnable and iSensorType are then still
    // untouched, and the false result keeps onSaveConfig from sending.
    if (!m_linkage->save(entry->hEvent, editedTest()))
        return false;
    if (isEdited(checkBoxEnable))
        entry->bEnable = checkBoxEnable->isChecked() ? 1 : 0;
    if (isEdited(comboBoxType))
        entry->iSensorType = comboBoxType->currentIndex();
    return true;
}

void CAlarmInputConfig::onSaveConfig()
{
    // A channel that owns no input sends nothing rather than another channel's entry.
    if (saveConfigInfo(comboBoxAlarmType->currentIndex()))
        CConfigPageBase::onSaveConfig();
}

void CAlarmInputConfig::onApply()
{
    onSaveConfig();
}

void CAlarmInputConfig::onOK()
{
    // Only a refused field keeps the page open. On a channel without an input nothing is sent and
    // nothing refused, so OK still returns to the panel.
    if (CFieldRanges::passes([this] { onSaveConfig(); }))
        emit returnToMainPanel();
}
