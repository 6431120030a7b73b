/*
 * Shows the configuration pages as buttons in four groups and decides which of them suit the
 * selected device or channel. Binding a selection makes a first choice from the device's
 * information, hands the new binding to the configuration window and asks for the system function
 * record. The answer then settles the pages that depend on the record or on channel counts. Both
 * rounds go through offer, which shows a button only if the device allows the page and the page
 * has been built.
 */
#include "devconfig/CDeviceConfigPanel.h"

#include "core/CGlobalLogic.h"
#include "kit/CButtonPanel.h"
#include "kit/CModelManager.h"
#include "kit/CStyleManager.h"
#include "kit/FunctionWidget.h"

#include <OlvarClient.h>

#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

#include <cstring>

namespace {
enum PanelGroup
{
    GroupGeneral = 3,
    GroupAlarm = 4,
    GroupStorage = 5,
    GroupSystemTools = 6,
};

// One button of the panel. The text doubles as the page's name in pageName, and the name is the
// stem of the icon files: "Network" gives Network.png and Network_normal.png.
struct PanelButton
{
    int id;
    // Must be a PanelGroup value: offer uses the panel that group() returns without a null check.
    int group;
    const char* text;
    const char* tip;
    const char* name;
};

#define PANEL_TR(text) QT_TRANSLATE_NOOP("CDeviceConfigPanel", text)
// Buttons are appended in this order. An id missing here can be allowed through offer but has no
// button to show.
constexpr PanelButton kButtons[] = {
    {Widget_DeviceSystemConfig, GroupGeneral, PANEL_TR("System Config"), PANEL_TR("System Config"),
     "SystemConfig"},
    {Widget_DeviceNetworkConfig, GroupGeneral, PANEL_TR("Network"), PANEL_TR("Network"), "Network"},
    {Widget_DeviceEncodeConfig, GroupGeneral, PANEL_TR("Encode Config"), PANEL_TR("Encode Config"),
     "EncodeConfig"},
    {Widget_DeviceCameraParam, GroupGeneral, PANEL_TR("Camera Param"), PANEL_TR("Camera Param"),
     "CameraParam"},
    {Widget_DeviceOutputMode, GroupGeneral, PANEL_TR("Overlay"), PANEL_TR("Overlay"), "OutputMode"},
    {Widget_DevicePTZConfig, GroupGeneral, PANEL_TR("PTZ Config"), PANEL_TR("PTZ Config"), "PTZConfig"},
    {Widget_DeviceVersionInfo, GroupGeneral, PANEL_TR("Version Info"), PANEL_TR("Version Info"),
     "VersionInfo"},
    {Widget_DeviceVideoDetect, GroupAlarm, PANEL_TR("Video Detect"), PANEL_TR("Video Detect"), "VideoDetect"},
    {Widget_DeviceExceptionHandling, GroupAlarm, PANEL_TR("Abnormality"), PANEL_TR("Exception Handling"),
     "ExceptionHandling"},
    {Widget_DeviceAlarmInput, GroupAlarm, PANEL_TR("Alarm Input"), PANEL_TR("Alarm Input"), "AlarmIn"},
    {Widget_DeviceAlarmOutput, GroupAlarm, PANEL_TR("Alarm Output"), PANEL_TR("Alarm Output"), "AlarmOut"},
    {Widget_DeviceDiskManager, GroupStorage, PANEL_TR("Disk Manager"), PANEL_TR("Disk Manager"),
     "DiskManager"},
    {Widget_DeviceRecordConfig, GroupStorage, PANEL_TR("Record Config"), PANEL_TR("Record Config"),
     "RecordSettings"},
    {Widget_DeviceSnapConfig, GroupStorage, PANEL_TR("Snap Config"), PANEL_TR("Snap Config"), "Pictures"},
    {Widget_DeviceDigitalChannel, GroupSystemTools, PANEL_TR("Digital Channel"), PANEL_TR("Digital Channel"),
     "DigitalChannel"},
    {Widget_DeviceChannelMode, GroupSystemTools, PANEL_TR("Channel Mode"), PANEL_TR("Channel Mode"),
     "ChannelMode"},
    {Widget_DeviceChannelStatus, GroupSystemTools, PANEL_TR("Channel Status"), PANEL_TR("Channel Status"),
     "ChannelStatus"},
    {Widget_DeviceUserManager, GroupSystemTools, PANEL_TR("User Manager"), PANEL_TR("User Manager"),
     "DeviceUserManager"},
    {Widget_DeviceDefault, GroupSystemTools, PANEL_TR("Default"), PANEL_TR("Default"), "Default"},
    {Widget_DeviceMoreFunction, GroupSystemTools, PANEL_TR("More"), PANEL_TR("More"), "MoreFunction"},
};
#undef PANEL_TR

// Used when the "_normal.png" icon yields no size, as when the file is absent.
constexpr QSize kDefaultIconSize(100, 100);

// The index is not checked against the array, so it must be a constant that belongs to that
// function group.
bool Flag(const uint8_t* group, int index)
{
    return group[index] != 0;
}
} // namespace

CDeviceConfigPanel::CDeviceConfigPanel(QWidget* parent)
    : CConfigPage(parent), _panelGeneral(new CButtonPanel(this)), _panelAlarm(new CButtonPanel(this)),
      _panelStorage(new CButtonPanel(this)), _panelSystemTools(new CButtonPanel(this))
{
    setObjectName(QStringLiteral("DeviceConfigPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    m_hint = new QLabel(pickHint(), this);
    m_hint->setObjectName(QStringLiteral("DeviceConfigHint"));
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_hint);
    const std::pair<CButtonPanel*, QString> groups[] = {{_panelGeneral, tr("General Config")},
                                                        {_panelAlarm, tr("Alarm Config")},
                                                        {_panelStorage, tr("Storage Config")},
                                                        {_panelSystemTools, tr("System Tool")}};
    for (const auto& [panel, title] : groups) {
        panel->setTitle(title);
        panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(panel);
        connect(panel, &CButtonPanel::btnClicked, this, &CDeviceConfigPanel::functionSelected);
    }
    // The buttons stay off until onBindDeviceChannel gets a device id above 0.
    setGroupsEnabled(false);
}

CButtonPanel* CDeviceConfigPanel::group(int group) const
{
    switch (group) {
    case GroupGeneral:
        return _panelGeneral;
    case GroupAlarm:
        return _panelAlarm;
    case GroupStorage:
        return _panelStorage;
    case GroupSystemTools:
        return _panelSystemTools;
    default:
        return nullptr;
    }
}

// Returns -1 for a group without a panel. The button's size comes from the "_normal.png" variant
// of the icon, not from the icon passed in.
int CDeviceConfigPanel::appendButton(int groupNo, const QString& text, const QString& tip, const QIcon& icon,
                                     int id, const QString& name)
{
    CButtonPanel* panel = group(groupNo);
    if (panel == nullptr)
        return -1;
    const QIcon normal(CStyleManager::styleDir() + QStringLiteral("/buttons/") + name +
                       QStringLiteral("_normal.png"));
    const QList<QSize> sizes = normal.availableSizes();
    return panel->appendButton(text, tip, icon, id, sizes.isEmpty() ? kDefaultIconSize : sizes.first(), name);
}

QString CDeviceConfigPanel::pageName(int id)
{
    for (const PanelButton& b : kButtons) {
        if (b.id == id)
            return tr(b.text);
    }
    return {};
}

void CDeviceConfigPanel::addButtons(const QList<int>& pages)
{
    // Stored first because offer consults it; an id absent from this list stays hidden whatever
    // the device allows.
    m_pages = QSet<int>(pages.cbegin(), pages.cend());
    for (const PanelButton& b : kButtons) {
        const QIcon icon(CStyleManager::styleDir() + QStringLiteral("/buttons/") + QLatin1String(b.name) +
                         QStringLiteral(".png"));
        appendButton(b.group, tr(b.text), tr(b.tip), icon, b.id, QLatin1String(b.name));
        // Each button starts hidden, and has to be appended before it can be hidden.
        offer(b.id, false);
    }
}

// Remembers the device's side in m_allowed even when the page is not built, so the two conditions
// stay apart. The panel's setter takes "hidden", hence the negated test.
void CDeviceConfigPanel::offer(int id, bool allowed)
{
    if (allowed)
        m_allowed.insert(id);
    else
        m_allowed.remove(id);
    // A page that has not been built yet is offered as a kind the device does not support.
    for (const PanelButton& b : kButtons) {
        if (b.id == id)
            group(b.group)->setButtonHiden(id, !allowed || !m_pages.contains(id));
    }
}

void CDeviceConfigPanel::setGroupsEnabled(bool enabled)
{
    for (CButtonPanel* panel : {_panelGeneral, _panelAlarm, _panelStorage, _panelSystemTools})
        panel->setEnabled(enabled);
}

QString CDeviceConfigPanel::pickHint()
{
    return tr("Pick a device or one of its channels in the tree on the left: its settings show here.");
}

QString CDeviceConfigPanel::onvifHint()
{
    return tr("This ONVIF device has no configuration pages here: change its settings in its own web "
              "page.");
}

void CDeviceConfigPanel::showGroups(bool shown)
{
    for (CButtonPanel* panel : {_panelGeneral, _panelAlarm, _panelStorage, _panelSystemTools})
        panel->setVisible(shown);
}

// A negative channel stands for the device itself. With no device, or with an ONVIF one, the hint
// is shown and the method returns before asking for a record.
void CDeviceConfigPanel::onBindDeviceChannel(long device, int channel)
{
    // Set ahead of the early return, so upgrade progress is compared with the latest selection
    // even when that is no device.
    m_lCurDeviceID = device;
    Olvar_DeviceInfo info;
    // The connector answers no configuration of an ONVIF device: no page is offered, nothing is asked.
    const bool onvif = device > 0 && CGlobalLogic::Instance()->getDeviceInfo(device, &info) > 0 &&
                       info.vendorType == DeviceVendor_Onvif;
    setGroupsEnabled(device > 0);
    showGroups(!onvif);
    m_hint->setText(onvif ? onvifHint() : pickHint());
    m_hint->setVisible(device <= 0 || onvif);
    if (onvif) {
        // Withdraws what an earlier selection may have left on offer.
        for (const PanelButton& b : kButtons)
            offer(b.id, false);
    }
    if (device <= 0 || onvif)
        return;
    // For other vendors the choice of buttons below still runs, but the groups holding them are
    // disabled.
    if (info.vendorType != DeviceVendor_Olv && info.vendorType != DeviceVendor_Yadrel &&
        info.vendorType != DeviceVendor_Yadrel_Harlo)
        setGroupsEnabled(false);

    // Both still describe the earlier selection, as setBound and the request come further down.
    // The offers below that read them are therefore made again in onUpdateConfig; those made only
    // here rest on the channel argument and the fresh device information.
    const DeviceConfigCommonInfo& c = bound();
    const tagOlvar_SystemFunction& f = record();
    const bool C = channel >= 0;
    const bool I = info.devcType == DeviceType_IPC;
    const bool ioOrNet =
        Flag(f.vAlarmFunction, AlarmFucntion_IOAlarm) || Flag(f.vAlarmFunction, AlarmFucntion_NetAlarm);
    for (int id : {Widget_DeviceNetworkConfig, Widget_DeviceExceptionHandling, Widget_DeviceDiskManager,
                   Widget_DeviceSystemConfig, Widget_DeviceVersionInfo, Widget_DeviceUserManager,
                   Widget_DeviceDefault, Widget_DeviceMoreFunction})
        offer(id, !C || I);
    offer(Widget_DeviceEncodeConfig,
          I || (C && (Flag(f.vOtherFunction, OtherFunction_DIGITAL_ENCODE) || channel < c.nByChanNum)));
    offer(Widget_DevicePTZConfig, C && c.nByChanNum != 0 && Flag(f.vCommFunction, CommFunction_RS485));
    offer(Widget_DeviceCameraParam, I);
    for (int id : {Widget_DeviceVideoDetect, Widget_DeviceRecordConfig, Widget_DeviceSnapConfig})
        offer(id, C || I);
    offer(Widget_DeviceAlarmInput,
          ioOrNet && (C || I) &&
              (c.nAlarmInNum > channel || (c.nAlarmInNum < channel && channel >= c.nByChanNum)));
    offer(Widget_DeviceAlarmOutput,
          Flag(f.vAlarmFunction, AlarmFucntion_IOAlarm) && (!C || I) && c.nAlarmOutNum > 0);
    for (int id : {Widget_DeviceDigitalChannel, Widget_DeviceChannelMode, Widget_DeviceChannelStatus})
        offer(id, !I);

    // Works on a copy because bound() gives a const reference; fields not assigned below keep the
    // window's values.
    DeviceConfigCommonInfo next = c;
    next.lDeviceID = static_cast<int32_t>(device);
    next.nChannelNo = channel;
    next.nByChanNum = info.analogChanNum;
    next.nDigChanNum = info.digtalChanNum;
    next.nAlarmInNum = info.alarmInputNum;
    next.nAlarmOutNum = info.alarmChannelNum;
    next.nDeviceType = info.devcType;
    std::memcpy(next.szCloudID, info.cloudSn, sizeof next.szCloudID);
    // The copy fills the whole field, so a serial as long as the field has no terminator; the last
    // byte is given up for one.
    next.szCloudID[sizeof next.szCloudID - 1] = 0;
    // Has to precede the request: onUpdateConfig compares the answer with the bound device and
    // channel, and would drop it while the old binding stands.
    if (IConfigWindow* window = ConfigWindowOf(this))
        window->setBound(next);
    emit getConfig(DeviceConfig_SystemFunction, _pConfig, _nConfigSize);
}

// Settles the offer from the record just received. Answers for another kind, device or channel are
// dropped, so a late reply cannot change the buttons of the current selection.
void CDeviceConfigPanel::onUpdateConfig(int type, long device, int channel, char* config, int ok)
{
    if (!isMine(type, device, channel))
        return;
    const DeviceConfigCommonInfo& c = bound();
    const tagOlvar_SystemFunction& f = record();
    const bool C = c.nChannelNo >= 0;
    const bool I = c.nDeviceType == DeviceType_IPC;
    const int ch = c.nChannelNo;
    // The device itself has no decoder status to look up and counts as 1, so D can be true only
    // for a channel. D then withdraws nearly every page decided below; record config, digital
    // channel and channel status do not depend on it.
    const int decoder = C ? CModelManager::Instance()->getDecoderStatusByIDAndChannelNo(device, ch) : 1;
    const bool D = C && decoder == 0;
    const bool detect = Flag(f.vAlarmFunction, AlarmFucntion_MotionDetect) ||
                        Flag(f.vAlarmFunction, AlarmFucntion_BlindDetect) ||
                        Flag(f.vAlarmFunction, AlarmFucntion_VideoLossDetect) ||
                        Flag(f.vAlarmFunction, AlarmFucntion_VideoAnalyse);
    const bool ioOrNet =
        Flag(f.vAlarmFunction, AlarmFucntion_IOAlarm) || Flag(f.vAlarmFunction, AlarmFucntion_NetAlarm);
    // Digital channels are numbered after the analog ones. With 16 analog and 4 digital channels,
    // channel 15 gives false, channel 16 gives true, and the device itself gives true because 4 is
    // above 0.
    const bool digitalOfDevice = (!C && c.nDigChanNum > 0) || (C && ch >= c.nByChanNum);

    offer(Widget_DevicePTZConfig, C && c.nByChanNum != 0 && Flag(f.vCommFunction, CommFunction_RS485) && !D);
    offer(Widget_DeviceVideoDetect, (C || I) && detect && !D);
    // With 4 alarm inputs and 8 analog channels, channel 3 passes the number test (4 > 3), channel
    // 5 fails it, and channel 8 passes as the first digital one.
    offer(Widget_DeviceAlarmInput, ioOrNet && (C || I) && (c.nAlarmInNum > ch || ch >= c.nByChanNum) && !D);
    offer(Widget_DeviceAlarmOutput,
          Flag(f.vAlarmFunction, AlarmFucntion_IOAlarm) && (!C || I) && c.nAlarmOutNum > 0 && !D);
    offer(Widget_DeviceOutputMode, !D);
    // An IPC or an analog channel needs no flag; a digital channel also needs the device to
    // support digital encoding.
    const bool encode = !D && (I || (C && ch < c.nByChanNum) ||
                               (C && Flag(f.vOtherFunction, OtherFunction_DIGITAL_ENCODE) && decoder != 0));
    offer(Widget_DeviceEncodeConfig, encode);
    // Must follow the offers above, since it takes back pages they may just have allowed.
    if (!encode) {
        for (int id : {Widget_DevicePTZConfig, Widget_DeviceVideoDetect, Widget_DeviceAlarmInput,
                       Widget_DeviceAlarmOutput})
            offer(id, false);
    }
    offer(Widget_DeviceSnapConfig,
          Flag(f.vEncodeFunction, EncodeFunction_SnapStream) && c.nByChanNum != 0 && C && !D);
    offer(Widget_DeviceRecordConfig, C || I);
    offer(Widget_DeviceDigitalChannel, !I && digitalOfDevice);
    offer(Widget_DeviceChannelMode, !C && !I && !D);
    offer(Widget_DeviceChannelStatus, digitalOfDevice);
    for (int id : {Widget_DeviceUserManager, Widget_DeviceDefault, Widget_DeviceMoreFunction})
        offer(id, (!C || I) && !D);
    // Left to the end: the base takes its snapshot and enables the page, which ends the wait begun
    // when the page was shown.
    CConfigPageBase::onUpdateConfig(type, device, channel, config, ok);
}

// Progress is passed on for whichever device it concerns, but only an upgrade of the selected
// device locks the buttons. Binding a device through onBindDeviceChannel turns them on again.
void CDeviceConfigPanel::onUpdateDeviceUpgradeProgress(long device, long progress, int type, int percent,
                                                       int state, int error)
{
    UpdateDeviceUpgradeProgress(device, progress, type, percent, state, error);
    if (device == m_lCurDeviceID)
        setGroupsEnabled(false);
}
