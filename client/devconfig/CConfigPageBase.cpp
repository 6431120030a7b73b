/*
 * Moves one configuration record between a page's controls and the configuration window. Showing
 * the page connects it to that window and emits the request with the page's own buffer; the
 * window's update signal then leads to a snapshot of the control values and enables the page.
 * Saving takes a new snapshot and emits the same buffer. Edits are found by comparing controls
 * with the snapshot, which also limits the field checks to what the operator changed. The table
 * near the end supplies the names that lead the load and save messages.
 */
#include "devconfig/CConfigPageBase.h"
#include "devconfig/CPageButtons.h"

#include "core/CGlobalLogic.h"
#include "kit/FancyMessageBox.h"
#include "kit/FunctionWidget.h"
#include "kit/IPageHost.h"

#include <OlvarClient.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QDataStream>
#include <QDateTimeEdit>
#include <QLineEdit>

#include <cstring>

namespace {
constexpr int kPowerMaskBytes = 128;
} // namespace

CConfigPageBase::CConfigPageBase(QWidget* parent) : CLoadingWidget(parent) {}

CConfigPageBase::~CConfigPageBase()
{
    delete[] _pConfig;
}

// Frees the old buffer, so a reference obtained from record() before a second call dangles. The
// new one is zeroed, so a page that reads its record before the first answer sees zeros.
void CConfigPageBase::bindRecord(int type, int size)
{
    delete[] _pConfig;
    _pConfig = new char[size]();
    _nConfigSize = size;
    _type = type;
}

void CConfigPageBase::showEvent(QShowEvent* event)
{
    CLoadingWidget::showEvent(event);
    setEnabled(false);
    if (_type == DeviceConfig_SystemFunction)
        emit hideLoading();
    QWidget* window = IPageHost::instance().page(Widget_DeviceConfig);
    if (window != nullptr) {
        // Each connection exists once however often the page is shown.
        disconnect(this, SIGNAL(getConfig(int, char*, int)), window,
                   SLOT(onGetDeviceConfig(int, char*, int)));
        disconnect(this, SIGNAL(saveConfig(int, char*, int)), window,
                   SLOT(onSaveDeviceConfig(int, char*, int)));
        disconnect(window, SIGNAL(updateConfig(int, long, int, char*, int)), this,
                   SLOT(onUpdateConfig(int, long, int, char*, int)));
        disconnect(window, SIGNAL(notifySaveConfigResult(int, int)), this,
                   SLOT(onNotifySavedResult(int, int)));
        disconnect(window, SIGNAL(notifyUpdateConfigResult(int, int)), this,
                   SLOT(onNotifyUpdateResult(int, int)));
        // A direct connection runs the slot inside the emit, so the raw buffer pointer is passed
        // on at once and never waits in an event queue. The signatures are matched as text at run
        // time: a changed parameter list still compiles but no longer connects.
        connect(this, SIGNAL(getConfig(int, char*, int)), window, SLOT(onGetDeviceConfig(int, char*, int)),
                Qt::DirectConnection);
        connect(this, SIGNAL(saveConfig(int, char*, int)), window, SLOT(onSaveDeviceConfig(int, char*, int)),
                Qt::DirectConnection);
        connect(window, SIGNAL(updateConfig(int, long, int, char*, int)), this,
                SLOT(onUpdateConfig(int, long, int, char*, int)), Qt::DirectConnection);
        connect(window, SIGNAL(notifySaveConfigResult(int, int)), this, SLOT(onNotifySavedResult(int, int)),
                Qt::DirectConnection);
        connect(window, SIGNAL(notifyUpdateConfigResult(int, int)), this,
                SLOT(onNotifyUpdateResult(int, int)), Qt::DirectConnection);
    }
    // Comes after the connections, because both the request and its answer travel over them.
    emit getConfig(_type, _pConfig, _nConfigSize);
}

// Only the kind is compared here; a page that must also match device and channel calls isMine
// first. An override fills its controls before calling this, since the snapshot takes them as they
// stand.
void CConfigPageBase::onUpdateConfig(int type, long, int, char*, int)
{
    if (type != _type)
        return;
    rememberLoadedValues();
    setEnabled(true);
}

void CConfigPageBase::onSaveConfig()
{
    // The record holds what goes out now: a control set back to its first value afterwards is a
    // change again, or the device would keep the value just sent.
    rememberLoadedValues();
    // Sends the buffer as it is; nothing here copies controls into it, so an override does that
    // before calling this.
    emit saveConfig(_type, _pConfig, _nConfigSize);
}

void CConfigPageBase::onNotifyUpdateResult(int type, int result)
{
    if (type != _type)
        return;
    const QString text =
        named(ConfigLoadName(type), tr("Get Config") + QLatin1Char(' ') + CGlobalLogic::parseError(result));
    setEnabled(true);
    FancyMessageBox::showMessage(text);
}

void CConfigPageBase::onNotifySavedResult(int type, int result)
{
    if (type != _type)
        return;
    QString text =
        named(ConfigSaveName(type), tr("Save Config") + QLatin1Char(' ') + CGlobalLogic::parseError(result));
    // Replaces the whole message, the kind's name included, with the one condition the operator
    // can act on.
    if (result == OLVAR_CLIENT_ERROR_CONFIG_REJECTED && _type == DeviceConfig_RecordConfig)
        text = tr("This time must be greater than 0 seconds");
    FancyMessageBox::showMessage(text);
}

// For example, DeviceConfig_RecordConfig has no load name, so a load message on a page named
// "Record" reads "Record Get Config" and then the error text. With neither name the text stands
// alone.
QString CConfigPageBase::named(const QString& kind, const QString& text) const
{
    // A kind without a name of its own goes by the name of the page that shows it.
    const QString name = kind.isEmpty() ? m_pageName : kind;
    return name.isEmpty() ? text : name + QLatin1Char(' ') + text;
}

// Compares with what the window holds as bound now, so an answer for a device or channel the
// operator has since left does not match.
bool CConfigPageBase::isMine(int type, long device, int channel) const
{
    const DeviceConfigCommonInfo& info = bound();
    return type == _type && device == info.lDeviceID && channel == info.nChannelNo;
}

// An invalid QVariant means the control has no value to track, as with labels and plain
// containers. A combo box is compared by index, so other items under the same index do not count
// as a change. The casts also match subclasses: a date edit counts as a QDateTimeEdit, a check box
// as a QAbstractButton.
QVariant CConfigPageBase::valueOf(const QWidget* control)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentIndex();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* time = qobject_cast<const QDateTimeEdit*>(control))
        return time->dateTime();
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(control))
        return slider->value();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->isChecked();
    return {};
}

void CConfigPageBase::rememberLoadedValues()
{
    // Starting from empty drops controls deleted since the last snapshot; their pointers serve
    // only as keys and are not dereferenced.
    m_loadedValues.clear();
    const QList<QWidget*> controls = findChildren<QWidget*>();
    for (const QWidget* control : controls) {
        QVariant value = valueOf(control);
        if (value.isValid())
            m_loadedValues.insert(control, value);
    }
}

void CConfigPageBase::enableAllControlsBut(const QWidget* back, bool enable)
{
    for (QWidget* child : PageControls(this)) {
        if (child != back)
            child->setEnabled(enable);
    }
}

// Compares values rather than noting that something was touched: a field changed from 5 to 6 and
// back to 5 is not edited.
bool CConfigPageBase::isEdited(const QWidget* control) const
{
    const auto it = m_loadedValues.constFind(control);
    // A control that was never loaded holds nothing of the device's.
    return it != m_loadedValues.cend() && it.value() != valueOf(control);
}

void CConfigPageBase::addRange(QLineEdit* edit, int low, int high, const QString& name)
{
    m_ranges.add(edit, low, high, name);
}

void CConfigPageBase::addAddressCheck(QLineEdit* edit, const QString& name, int hostLength)
{
    m_ranges.addAddress(edit, name, hostLength);
}

// The predicate leaves untouched fields out, so an out-of-range number that came from the device
// does not stop the operator from saving another field.
bool CConfigPageBase::rangesHold() const
{
    return m_ranges.hold([this](const QLineEdit* edit) { return isEdited(edit); });
}

// The mask must have room for 128 bytes, as all of them are cleared even when there is no combo
// box. Byte i takes the low eight bits of item i's user data, so 0x101 is stored as 1; items past
// the 128th are left out.
bool CConfigPageBase::getPower(char* mask, QComboBox* comboBox)
{
    std::memset(mask, 0, kPowerMaskBytes);
    if (comboBox == nullptr)
        return false;
    bool any = false;
    const int count = std::min(comboBox->count(), kPowerMaskBytes);
    for (int i = 0; i < count; ++i) {
        mask[i] = static_cast<char>(mask[i] | (comboBox->itemData(i, Qt::UserRole).toInt() & 0xff));
        if (static_cast<signed char>(mask[i]) > 0)
            any = true;
    }
    return any;
}

// Writes the value big-endian and reads those bytes back in the machine's own order. On a
// little-endian machine 0x01020304 becomes 0x04030201; on a big-endian one it stays the same.
// Either way a second call restores the value, so it serves both directions.
int Local2Net(int value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    stream << static_cast<qint32>(value);
    int out = 0;
    std::memcpy(&out, bytes.constData(), sizeof out);
    return out;
}

namespace {
// A null load or save text means the kind has no name for that direction, and the message falls
// back to the page's name.
struct KindName
{
    int type;
    const char* load;
    const char* save;
};

// The translation context given here must be the class whose tr() KindText calls, or the texts
// stay untranslated. Load and save names may differ: for DeviceConfig_ImportAndExportDeviceConfig
// a load is an export and a save is an import.
constexpr KindName kKindNames[] = {
    {DeviceConfig_NetTCPIP, QT_TRANSLATE_NOOP("CConfigPageBase", "TCP/IP"),
     QT_TRANSLATE_NOOP("CConfigPageBase", "TCP/IP")},
    {DeviceConfig_NetDAS, QT_TRANSLATE_NOOP("CConfigPageBase", "DAS"),
     QT_TRANSLATE_NOOP("CConfigPageBase", "DAS")},
    {DeviceConfig_NetCloud, QT_TRANSLATE_NOOP("CConfigPageBase", "Cloud"),
     QT_TRANSLATE_NOOP("CConfigPageBase", "Cloud")},
    {DeviceConfig_NetEmail, QT_TRANSLATE_NOOP("CConfigPageBase", "Email"),
     QT_TRANSLATE_NOOP("CConfigPageBase", "Email")},
    {DeviceConfig_NetFTP, QT_TRANSLATE_NOOP("CConfigPageBase", "FTP"),
     QT_TRANSLATE_NOOP("CConfigPageBase", "FTP")},
    {DeviceConfig_NetDDNS, QT_TRANSLATE_NOOP("CConfigPageBase", "DDNS"),
     QT_TRANSLATE_NOOP("CConfigPageBase", "DDNS")},
    {DeviceConfig_NetPPOE, QT_TRANSLATE_NOOP("CConfigPageBase", "PPPoE"),
     QT_TRANSLATE_NOOP("CConfigPageBase", "PPPoE")},
    {DeviceConfig_NetRTSP, QT_TRANSLATE_NOOP("CConfigPageBase", "RTSP"),
     QT_TRANSLATE_NOOP("CConfigPageBase", "RTSP")},
    {DeviceConfig_RecordConfig, nullptr, QT_TRANSLATE_NOOP("CConfigPageBase", "Record Config")},
    {DeviceConfig_System, QT_TRANSLATE_NOOP("CConfigPageBase", "System"),
     QT_TRANSLATE_NOOP("CConfigPageBase", "System")},
    {DeviceConfig_EncodeConfig, QT_TRANSLATE_NOOP("CConfigPageBase", "Encode"),
     QT_TRANSLATE_NOOP("CConfigPageBase", "Encode")},
    {DeviceConfig_PTZConfig, QT_TRANSLATE_NOOP("CConfigPageBase", "PTZ"),
     QT_TRANSLATE_NOOP("CConfigPageBase", "PTZ")},
    {DeviceConfig_CameraParamConfig, QT_TRANSLATE_NOOP("CConfigPageBase", "Camera"),
     QT_TRANSLATE_NOOP("CConfigPageBase", "Camera")},
    {DeviceConfig_ExceptionHandling, QT_TRANSLATE_NOOP("CConfigPageBase", "Exception"),
     QT_TRANSLATE_NOOP("CConfigPageBase", "Exception")},
    {DeviceConfig_AlarmMotionDetect, QT_TRANSLATE_NOOP("CConfigPageBase", "Motion Detect"),
     QT_TRANSLATE_NOOP("CConfigPageBase", "Motion Detect")},
    {DeviceConfig_AlarmBlindDetect, QT_TRANSLATE_NOOP("CConfigPageBase", "Camera Masking"),
     QT_TRANSLATE_NOOP("CConfigPageBase", "Camera Masking")},
    {DeviceConfig_AlarmVideoLossDetect, QT_TRANSLATE_NOOP("CConfigPageBase", "Video Loss Detect"),
     QT_TRANSLATE_NOOP("CConfigPageBase", "Video Loss Detect")},
    {DeviceConfig_UserManager, QT_TRANSLATE_NOOP("CConfigPageBase", "User Manager"), nullptr},
    {DeviceConfig_UartConfig, QT_TRANSLATE_NOOP("CConfigPageBase", "UART"),
     QT_TRANSLATE_NOOP("CConfigPageBase", "UART")},
    {DeviceConfig_OtherToolFunction, QT_TRANSLATE_NOOP("CConfigPageBase", "Config"),
     QT_TRANSLATE_NOOP("CConfigPageBase", "Auto Maintain")},
    {DeviceConfig_ImportAndExportDeviceConfig, QT_TRANSLATE_NOOP("CConfigPageBase", "Export Config"),
     QT_TRANSLATE_NOOP("CConfigPageBase", "Import Config")},
};

QString KindText(int type, bool load)
{
    for (const KindName& name : kKindNames) {
        if (name.type != type)
            continue;
        const char* text = load ? name.load : name.save;
        // Translating at each call rather than in the table lets the text follow the translator
        // installed at that moment.
        return text ? CConfigPageBase::tr(text) : QString();
    }
    return {};
}
} // namespace

QString ConfigLoadName(int type)
{
    return KindText(type, true);
}

QString ConfigSaveName(int type)
{
    return KindText(type, false);
}
