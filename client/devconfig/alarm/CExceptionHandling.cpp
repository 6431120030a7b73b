/*
 * Shows and edits how the device reacts to storage and network exceptions, one event at a time, in
 * a single set of controls. prepare lists the events the device supports; choosing one runs
 * onEventSelected, which fills the rows from that event's part of the record as found by shown,
 * and store writes the controls back for the chosen event only. The recording flags live in the
 * item data of the channel combo box, and m_loadedRecord keeps them as loaded so that store can
 * tell an edit.
 */
#include "devconfig/alarm/CExceptionHandling.h"
#include "devconfig/CPageButtons.h"

#include "core/ClientLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {
// Taken from the record's own array, so the channel list in onEventSelected stays within it if its
// length changes.
constexpr int kExceptionMaskChannels = static_cast<int>(std::size(tagOlvar_EventHandler{}.dwRecord));
// Indexed by event number, as is the supported array in prepare; both must keep the order of the
// event constants.
const char* const kEventNames[] = {QT_TRANSLATE_NOOP("CExceptionHandling", "Storage Device Not Exist"),
                                   QT_TRANSLATE_NOOP("CExceptionHandling", "Storage Space Lack Alarm"),
                                   QT_TRANSLATE_NOOP("CExceptionHandling", "Storage Failure"),
                                   QT_TRANSLATE_NOOP("CExceptionHandling", "IP Conflict"),
                                   QT_TRANSLATE_NOOP("CExceptionHandling", "Network Abort")};
} // namespace

CExceptionHandling::CExceptionHandling(QWidget* parent) : CConfigPage(parent, "CExceptionHandling")
{
    m_grid->setContentsMargins(40, 40, 40, 40);
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(15);
    // The rows show the chosen event's part of the record, which the page loads and stores itself.
    comboBoxExceptionHandlingEvent = addCombo("comboBoxExceptionHandlingEvent", tr("Event"));
    labelEventTag = labelOf(comboBoxExceptionHandlingEvent);
    checkBoxEnable = new QCheckBox(tr("Enable"), this);
    checkBoxEnable->setObjectName(QStringLiteral("checkBoxEnable"));
    addBeside(checkBoxEnable);
    lineEditLowerLimit = addEdit("lineEditLowerLimit", tr("Lower Limit"));
    // A whole number of percent.
    lineEditLowerLimit->setValidator(new QIntValidator(0, 99, lineEditLowerLimit));
    labelLowerLimit = labelOf(lineEditLowerLimit);
    labelPercent = new QLabel(QStringLiteral("%"), this);
    addBeside(labelPercent);
    checkBoxScreenTip = addCheck("checkBoxScreenTip", tr("Screen Tip"));
    checkBoxBusser = addCheck("checkBoxBusser", tr("Buzzer"));
    checkBoxWriteLog = addCheck("checkBoxWriteLog", tr("Write Log"));
    checkBoxSendEmail = addCheck("checkBoxSendEmail", tr("Send Email"));
    checkBoxPMS = addCheck("checkBoxPMS", tr("Phone Report"));
    comboBoxRecordChannel = addCombo("comboBoxRecordChannel", tr("Record"));
    labelRecord = labelOf(comboBoxRecordChannel);
    checkBoxEnableRecord = new QCheckBox(tr("Enable"), this);
    checkBoxEnableRecord->setObjectName(QStringLiteral("checkBoxEnableRecord"));
    checkBoxEnableRecord->setLayoutDirection(Qt::RightToLeft);
    addBeside(checkBoxEnableRecord);
    const PageButtons buttons = addPageButtons(QStringLiteral("NormalControlButton"));
    toolButtonApply = buttons.apply;
    toolButtonOK = buttons.ok;
    toolButtonCancel = buttons.cancel;
    // Hidden but still in use: it carries bLog from onEventSelected to store, so saving does not
    // lose the value.
    checkBoxWriteLog->hide();

    connect(toolButtonOK, &QToolButton::clicked, this, &CExceptionHandling::onOK);
    connect(toolButtonCancel, &QToolButton::clicked, this, &CExceptionHandling::returnToMainPanel);
    connect(toolButtonApply, &QToolButton::clicked, this, &CExceptionHandling::onApply);
    connect(comboBoxExceptionHandlingEvent, &QComboBox::currentIndexChanged, this,
            &CExceptionHandling::onEventSelected);
    connect(comboBoxRecordChannel, &QComboBox::currentIndexChanged, this,
            &CExceptionHandling::onSelectRecordChannel);
    connect(checkBoxEnableRecord, &QCheckBox::stateChanged, this, &CExceptionHandling::onEnableChannelRecord);
    connect(checkBoxEnable, &QCheckBox::stateChanged, this, &CExceptionHandling::onEnableFunction);
}

void CExceptionHandling::onEnableFunction(int state)
{
    // These stay usable when the event is off, so that it can be switched on again, another event
    // chosen or the page left.
    const QWidget* kept[] = {checkBoxEnable, comboBoxExceptionHandlingEvent,
                             labelEventTag,  toolButtonApply,
                             toolButtonOK,   toolButtonCancel};
    for (QWidget* child : PageControls(this)) {
        if (std::find(std::begin(kept), std::end(kept), child) == std::end(kept))
            child->setEnabled(state == Qt::Checked);
    }
}

// The pointers lead into the page's record, so writing through them changes it. Callers pass the
// numbers that prepare put into the combo box, which keeps them clear of the null pair.
CExceptionHandling::Shown CExceptionHandling::shown(int event)
{
    switch (event) {
    case NoExist:
        return {&record().stExceptionNoExist.bEnable, &record().stExceptionNoExist.hEvent};
    case LowSpace:
        return {&record().stExceptionLowSpace.bEnable, &record().stExceptionLowSpace.hEvent};
    case Failed:
        return {&record().stExceptionFailed.bEnable, &record().stExceptionFailed.hEvent};
    case IpConflict:
        return {&record().stExceptionIpConflict.bEnable, &record().stExceptionIpConflict.hEvent};
    case NetAbort:
        return {&record().stExceptionNetAbort.bEnable, &record().stExceptionNetAbort.hEvent};
    default:
        return {nullptr, nullptr};
    }
}

bool CExceptionHandling::recordRowOffered() const
{
    return record().bNetAbortExtent != 0 && record().bIPC != 0;
}

void CExceptionHandling::prepare()
{
    qCDebug(lcClientConfig) << "Update ExceptionHandling";
    const uint8_t supported[] = {record().bStorageNoExist, record().bStorageLess, record().bStorageFailed,
                                 record().bNetIP, record().bNetAbort};
    comboBoxExceptionHandlingEvent->clear();
    // The event number goes into the item data because unsupported events are skipped: with only
    // Failed and NetAbort offered, index 1 means NetAbort. Adding the first item makes it current
    // and so runs onEventSelected.
    for (int event = NoExist; event <= NetAbort; ++event) {
        if (supported[event] != 0)
            comboBoxExceptionHandlingEvent->addItem(tr(kEventNames[event]), event);
    }
    // Clearing a combo box that was already empty sends no signal, so the rows must be hidden by a
    // direct call.
    if (comboBoxExceptionHandlingEvent->count() == 0)
        onEventSelected(-1);
}

void CExceptionHandling::onEventSelected(int index)
{
    // Without an event the rows would show nothing of the device's.
    for (QWidget* w : PageForm(this)) {
        if (w != comboBoxExceptionHandlingEvent && w != labelEventTag)
            w->setVisible(index >= 0);
    }
    if (index < 0)
        return;
    const int event = comboBoxExceptionHandlingEvent->itemData(index).toInt();
    const Shown s = shown(event);
    // Holds for NoExist, LowSpace and Failed; the phone report and the email are offered for these
    // alone.
    const bool storage = event <= Failed;
    checkBoxScreenTip->setVisible(record().bIPC == 0);
    checkBoxBusser->setVisible(record().bBeep != 0);
    checkBoxPMS->setVisible(storage && record().bPMS != 0);
    checkBoxSendEmail->setVisible(storage && record().bEmail != 0);
    checkBoxWriteLog->hide();
    // When this changes the state of the box, onEnableFunction runs at once and enables or
    // disables the other rows.
    checkBoxEnable->setChecked(*s.enable != 0);
    checkBoxBusser->setChecked(s.handler->bBeep != 0);
    checkBoxScreenTip->setChecked(s.handler->bTip != 0);
    checkBoxSendEmail->setChecked(s.handler->bMail != 0);
    checkBoxWriteLog->setChecked(s.handler->bLog != 0);
    checkBoxPMS->setChecked(s.handler->bMessage != 0);
    for (QWidget* w : std::initializer_list<QWidget*>{labelLowerLimit, lineEditLowerLimit, labelPercent})
        w->setVisible(event == LowSpace);
    if (event == LowSpace)
        lineEditLowerLimit->setText(QString::number(record().stExceptionLowSpace.iLowerLimit));
    // From here on this name hides the record() method, so calls of it belong above this line.
    const bool record = event == NetAbort && recordRowOffered();
    for (QWidget* w :
         std::initializer_list<QWidget*>{labelRecord, comboBoxRecordChannel, checkBoxEnableRecord})
        w->setVisible(record);
    if (record) {
        comboBoxRecordChannel->clear();
        // The channel count is held to the length of dwRecord, which is read here and written in
        // store by the same index.
        const int channels = std::clamp(bound().nByChanNum, 0, kExceptionMaskChannels);
        for (int i = 0; i < channels; ++i) {
            const bool set = s.handler->dwRecord[i] != 0;
            // The first item becomes current as it is added and sets the record box through
            // onSelectRecordChannel, so its flag must go in with it. The text follows, such as
            // "Channel3 Enable" for index 2.
            comboBoxRecordChannel->addItem(QString(), set);
            comboBoxRecordChannel->setItemText(i,
                                               QStringLiteral("%1%2%3")
                                                   .arg(tr("Channel"))
                                                   .arg(i + 1)
                                                   .arg(set ? QLatin1Char(' ') + tr("Enable") : QString()));
        }
        onSelectRecordChannel(comboBoxRecordChannel->currentIndex());
        // The list was just rebuilt for this event, so its flags are the new starting point for
        // the comparison in store.
        m_loadedRecord = recordFlags();
    }
}

// One flag per listed channel, in channel order; an unfilled list gives an empty vector.
QVector<bool> CExceptionHandling::recordFlags() const
{
    QVector<bool> flags;
    for (int i = 0; i < comboBoxRecordChannel->count(); ++i)
        flags << comboBoxRecordChannel->itemData(i).toBool();
    return flags;
}

void CExceptionHandling::rememberLoadedValues()
{
    CNetPage::rememberLoadedValues();
    m_loadedRecord = recordFlags();
}

void CExceptionHandling::onSelectRecordChannel(int index)
{
    // The index is -1 while the list is being cleared. A changed tick makes onEnableChannelRecord
    // write to the current item, which only gets the value it already has.
    if (index >= 0)
        checkBoxEnableRecord->setChecked(comboBoxRecordChannel->itemData(index).toBool());
}

void CExceptionHandling::onEnableChannelRecord(int state)
{
    // The tick belongs to the channel now selected; with no channel there is nowhere to keep it.
    const int index = comboBoxRecordChannel->currentIndex();
    if (index < 0)
        return;
    const bool set = state == Qt::Checked;
    comboBoxRecordChannel->setItemText(index, QStringLiteral("%1%2%3")
                                                  .arg(tr("Channel"))
                                                  .arg(index + 1)
                                                  .arg(set ? QLatin1Char(' ') + tr("Enable") : QString()));
    comboBoxRecordChannel->setItemData(index, set);
}

void CExceptionHandling::store()
{
    // Only the event on screen is written; without one, the record stays as it is.
    const int index = comboBoxExceptionHandlingEvent->currentIndex();
    if (index >= 0) {
        // The boxes show the event's own values, so what the operator left alone goes back as read.
        const int event = comboBoxExceptionHandlingEvent->itemData(index).toInt();
        const Shown s = shown(event);
        *s.enable = checkBoxEnable->isChecked() ? 1 : 0;
        s.handler->bBeep = checkBoxBusser->isChecked() ? 1 : 0;
        s.handler->bTip = checkBoxScreenTip->isChecked() ? 1 : 0;
        s.handler->bMail = checkBoxSendEmail->isChecked() ? 1 : 0;
        s.handler->bLog = checkBoxWriteLog->isChecked() ? 1 : 0;
        s.handler->bMessage = checkBoxPMS->isChecked() ? 1 : 0;
        // An empty field is stored as 0, which is what toInt() gives for it.
        if (event == LowSpace)
            record().stExceptionLowSpace.iLowerLimit = lineEditLowerLimit->text().toInt();
        // The channels are written only where the operator could choose them and did.
        const QVector<bool> flags = recordFlags();
        // With the flags unchanged the array goes back exactly as read, values other than 0 and 1
        // included. After an edit the whole array is cleared first, so entries beyond the listed
        // channels become 0.
        if (event == NetAbort && recordRowOffered() && flags != m_loadedRecord) {
            std::memset(s.handler->dwRecord, 0, sizeof s.handler->dwRecord);
            for (int i = 0; i < flags.size(); ++i)
                s.handler->dwRecord[i] = flags[i] ? 1 : 0;
        }
    }
}

void CExceptionHandling::onApply()
{
    onSaveConfig();
}

void CExceptionHandling::onOK()
{
    // Saves before the page is left; the Cancel button sends the same signal without saving.
    onSaveConfig();
    emit returnToMainPanel();
}
