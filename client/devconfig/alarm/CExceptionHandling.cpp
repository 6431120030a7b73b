#include "devconfig/alarm/CExceptionHandling.h"

#include "core/ClientLog.h"
#include "devconfig/CPageButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {
constexpr int kExceptionMaskChannels = static_cast<int>(std::size(tagOlvar_EventHandler{}.dwRecord));
const char* const kEventNames[] = {QT_TRANSLATE_NOOP("CExceptionHandling", "Storage Device Not Exist"),
                                   QT_TRANSLATE_NOOP("CExceptionHandling", "Storage Space Lack Alarm"),
                                   QT_TRANSLATE_NOOP("CExceptionHandling", "Storage Failure"),
                                   QT_TRANSLATE_NOOP("CExceptionHandling", "IP Conflict"),
                                   QT_TRANSLATE_NOOP("CExceptionHandling", "Network Abort")};
} // namespace

CExceptionHandling::CExceptionHandling(QWidget* parent) : CConfigPage(parent)
{
    setObjectName(QStringLiteral("DeviceConfigWidget_CExceptionHandling"));
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(15);
    grid->setContentsMargins(40, 40, 40, 40);
    labelEventTag = new QLabel(tr("Event"), this);
    grid->addWidget(labelEventTag, 0, 0);
    comboBoxExceptionHandlingEvent = new QComboBox(this);
    comboBoxExceptionHandlingEvent->setObjectName(QStringLiteral("comboBoxExceptionHandlingEvent"));
    comboBoxExceptionHandlingEvent->setMinimumWidth(200);
    grid->addWidget(comboBoxExceptionHandlingEvent, 0, 1, 1, 2);
    checkBoxEnable = new QCheckBox(tr("Enable"), this);
    checkBoxEnable->setObjectName(QStringLiteral("checkBoxEnable"));
    grid->addWidget(checkBoxEnable, 0, 4);
    labelLowerLimit = new QLabel(tr("Lower Limit"), this);
    grid->addWidget(labelLowerLimit, 1, 0);
    lineEditLowerLimit = new QLineEdit(this);
    lineEditLowerLimit->setObjectName(QStringLiteral("lineEditLowerLimit"));
    lineEditLowerLimit->setFixedWidth(100);
    // A whole number of percent.
    lineEditLowerLimit->setValidator(new QIntValidator(0, 99, lineEditLowerLimit));
    grid->addWidget(lineEditLowerLimit, 1, 1);
    labelPercent = new QLabel(QStringLiteral("%"), this);
    grid->addWidget(labelPercent, 1, 2);
    auto box = [&](const QString& text, const char* name, int row) {
        auto* b = new QCheckBox(text, this);
        b->setObjectName(QLatin1String(name));
        grid->addWidget(b, row, 0, 1, 2);
        return b;
    };
    checkBoxScreenTip = box(tr("Screen Tip"), "checkBoxScreenTip", 2);
    checkBoxBusser = box(tr("Buzzer"), "checkBoxBusser", 3);
    checkBoxWriteLog = box(tr("Write Log"), "checkBoxWriteLog", 4);
    checkBoxSendEmail = box(tr("Send Email"), "checkBoxSendEmail", 5);
    checkBoxPMS = box(tr("Phone Report"), "checkBoxPMS", 6);
    labelRecord = new QLabel(tr("Record"), this);
    grid->addWidget(labelRecord, 7, 0);
    comboBoxRecordChannel = new QComboBox(this);
    comboBoxRecordChannel->setObjectName(QStringLiteral("comboBoxRecordChannel"));
    comboBoxRecordChannel->setMinimumWidth(130);
    grid->addWidget(comboBoxRecordChannel, 7, 1);
    checkBoxEnableRecord = new QCheckBox(tr("Enable"), this);
    checkBoxEnableRecord->setObjectName(QStringLiteral("checkBoxEnableRecord"));
    checkBoxEnableRecord->setLayoutDirection(Qt::RightToLeft);
    grid->addWidget(checkBoxEnableRecord, 7, 2);
    grid->setColumnStretch(5, 1);
    const PageButtons buttons = AddPageButtons(this, grid, 9, QStringLiteral("CommonToolButton"));
    toolButtonApply = buttons.apply;
    toolButtonOK = buttons.ok;
    toolButtonCancel = buttons.cancel;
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
    for (QToolButton* b : {toolButtonApply, toolButtonOK, toolButtonCancel})
        b->setObjectName(QStringLiteral("NormalControlButton"));
}

void CExceptionHandling::onEnableAllControl(bool enable)
{
    enableAllControlsBut(toolButtonCancel, enable);
}

void CExceptionHandling::onEnableFunction(int state)
{
    const QWidget* kept[] = {checkBoxEnable, comboBoxExceptionHandlingEvent,
                             labelEventTag,  toolButtonApply,
                             toolButtonOK,   toolButtonCancel};
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (std::find(std::begin(kept), std::end(kept), child) == std::end(kept))
            child->setEnabled(state == Qt::Checked);
    }
}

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

void CExceptionHandling::onUpdateConfig(int type, long device, int channel, char* config, int ok)
{
    if (!isMine(type, device, channel))
        return;
    qCDebug(lcClientConfig) << "Update ExceptionHandling";
    onEnableAllControl(ok != 0);
    checkBoxScreenTip->setVisible(record().bIPC == 0);
    const uint8_t supported[] = {record().bStorageNoExist, record().bStorageLess, record().bStorageFailed,
                                 record().bNetIP, record().bNetAbort};
    comboBoxExceptionHandlingEvent->clear();
    for (int event = NoExist; event <= NetAbort; ++event) {
        if (supported[event] != 0)
            comboBoxExceptionHandlingEvent->addItem(tr(kEventNames[event]), event);
    }
    CConfigPageBase::onUpdateConfig(type, device, channel, config, ok);
}

void CExceptionHandling::onEventSelected(int index)
{
    if (index < 0)
        return;
    const int event = comboBoxExceptionHandlingEvent->itemData(index).toInt();
    const Shown s = shown(event);
    const bool storage = event <= Failed;
    checkBoxBusser->setVisible(record().bBeep != 0);
    checkBoxPMS->setVisible(storage && record().bPMS != 0);
    checkBoxSendEmail->setVisible(storage && record().bEmail != 0);
    checkBoxWriteLog->hide();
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
    const bool record = event == NetAbort && recordRowOffered();
    for (QWidget* w :
         std::initializer_list<QWidget*>{labelRecord, comboBoxRecordChannel, checkBoxEnableRecord})
        w->setVisible(record);
    if (record) {
        comboBoxRecordChannel->clear();
        const int channels = std::clamp(bound().nByChanNum, 0, kExceptionMaskChannels);
        for (int i = 0; i < channels; ++i) {
            const bool set = s.handler->dwRecord[i] != 0;
            comboBoxRecordChannel->addItem(QString(), set);
            comboBoxRecordChannel->setItemText(i,
                                               QStringLiteral("%1%2%3")
                                                   .arg(tr("Channel"))
                                                   .arg(i + 1)
                                                   .arg(set ? QLatin1Char(' ') + tr("Enable") : QString()));
        }
        onSelectRecordChannel(comboBoxRecordChannel->currentIndex());
        m_loadedRecord = recordFlags();
    }
}

QVector<bool> CExceptionHandling::recordFlags() const
{
    QVector<bool> flags;
    for (int i = 0; i < comboBoxRecordChannel->count(); ++i)
        flags << comboBoxRecordChannel->itemData(i).toBool();
    return flags;
}

void CExceptionHandling::rememberLoadedValues()
{
    CConfigPageBase::rememberLoadedValues();
    m_loadedRecord = recordFlags();
}

void CExceptionHandling::onSelectRecordChannel(int index)
{
    if (index >= 0)
        checkBoxEnableRecord->setChecked(comboBoxRecordChannel->itemData(index).toBool());
}

void CExceptionHandling::onEnableChannelRecord(int state)
{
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

void CExceptionHandling::onSaveConfig()
{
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
        if (event == LowSpace)
            record().stExceptionLowSpace.iLowerLimit = lineEditLowerLimit->text().toInt();
        // The channels are written only where the operator could choose them and did.
        const QVector<bool> flags = recordFlags();
        if (event == NetAbort && recordRowOffered() && flags != m_loadedRecord) {
            std::memset(s.handler->dwRecord, 0, sizeof s.handler->dwRecord);
            for (int i = 0; i < flags.size(); ++i)
                s.handler->dwRecord[i] = flags[i] ? 1 : 0;
        }
    }
    CConfigPageBase::onSaveConfig();
}

void CExceptionHandling::onApply()
{
    onSaveConfig();
}

void CExceptionHandling::onOK()
{
    onSaveConfig();
    emit returnToMainPanel();
}
