/*
 * Runs the configuration window: a device tree beside a stack that holds the button panel and the
 * configuration pages. A click in the tree or a connection change emits bindDeviceChannel, which
 * first stores the device and channel here and then reaches the panel; saves and loads go to
 * CGlobalLogic for that stored pair. A load gets its own buffer, kept in m_pendingLoads until the
 * engine answers, and onDeviceConfigUpdate then checks the answer, fills the page that asked and
 * emits the signal for its kind. Answers to loads for a pair that is no longer bound are dropped.
 * The panel has to exist before m_bound is set up, and the pages before the panel gets its
 * buttons.
 */
#include "devconfig/CDeviceConfigWidget.h"

#include "core/CGlobalLogic.h"
#include "devconfig/CConfigPageBase.h"
#include "devconfig/CDeviceConfigPanel.h"
#include "devconfig/alarm/CAlarmInputConfig.h"
#include "devconfig/alarm/CAlarmOutputConfig.h"
#include "devconfig/alarm/CExceptionHandling.h"
#include "devconfig/alarm/CVideoDetectConfig.h"
#include "devconfig/camera/CCameraParamConfig.h"
#include "devconfig/channel/CChannelModeConfig.h"
#include "devconfig/channel/CDigitalChannelConfig.h"
#include "devconfig/channel/CDigitalChannelStatusConfig.h"
#include "devconfig/encode/CEncodeConfig.h"
#include "devconfig/maintain/COtherToolFunctionConfig.h"
#include "devconfig/maintain/CResumeDefaultConfig.h"
#include "devconfig/network/CNetworkConfig.h"
#include "devconfig/overlay/COutputModeConfig.h"
#include "devconfig/ptz/CPTZConfig.h"
#include "devconfig/ptz/cuartconfig.h"
#include "devconfig/schedule/CRecordConfig.h"
#include "devconfig/schedule/CSnapConfig.h"
#include "devconfig/storage/CDiskConfig.h"
#include "devconfig/system/CSystemConfig.h"
#include "devconfig/system/CSystemVersion.h"
#include "devconfig/users/CUserManagerConfig.h"
#include "kit/CDeviceTreeWidget.h"
#include "kit/CMessageBox.h"
#include "kit/CModelManager.h"
#include "kit/FancyMessageBox.h"
#include "kit/FunctionWidget.h"

#include <OlvarClient.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QStackedLayout>

#include <algorithm>
#include <cstring>

namespace {
constexpr int kTreeWidth = 200;

// Devices of any other vendor can be bound, but onBindDeviceChannel then shows the button panel
// instead of a page.
bool IsOwnVendor(int vendor)
{
    return vendor == DeviceVendor_Olv || vendor == 8 || vendor == 9;
}

// The record size a kind must arrive with; 0 for kinds passed on without that test.
int ExpectedSize(int type)
{
    // These kinds skip the size comparison in onDeviceConfigUpdate, so an answer of whatever
    // length goes on to the pages. A kind that should be checked must stay out of this list.
    switch (type) {
    case DeviceConfig_NetEmailTest:
    case DeviceConfig_NetDDNS_APPLY:
    case DeviceConfig_NetNTP:
    case DeviceConfig_NetTUTKUUID:
    case DeviceConfig_EncodeConfigBitRateVlaue:
    case DeviceConfig_EncodeConfigFrameChange:
    case DeviceConfig_DigitalChannel_SearchDevice:
    case DeviceConfig_DigitalChannel_SetIP:
    case DeviceConfig_DigitalChannelMode:
    case DeviceConfig_CHANNELTILE_DOT:
        return 0;
    default:
        break;
    }
    // The range relies on the order of the enumerators: a kind inserted between these two also
    // loses its size check here and takes the user manager route in onDeviceConfigSaved.
    if (type >= DeviceConfig_UserManagerAddUser && type <= DeviceConfig_UserManagerDeleteGroup)
        return 0;
    // A size of zero or less becomes 0, so a kind without a known record size passes unchecked
    // instead of failing every comparison.
    const int size = olvarConfigRecordSize(type);
    return size > 0 ? size : 0;
}

// Gives 0 when the device is not known, which lets onBindDeviceChannel compare types even when
// nothing was bound before.
int DeviceType(long device)
{
    Olvar_DeviceInfo info;
    return CGlobalLogic::Instance()->getDeviceInfo(device, &info) > 0 ? info.devcType : 0;
}
} // namespace

CDeviceConfigWidget::CDeviceConfigWidget(QWidget* parent)
    : QWidget(parent), _stackedLayout(new QStackedLayout),
      _treeWidget(new CDeviceTreeWidget(this, DeviceTreeType_DeviceConfig))
{
    setObjectName(QStringLiteral("MainWidget_CDeviceConfigWidget"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // The same value as minimum and maximum width fixes the tree at 200 pixels, so extra width
    // goes to the stack; the height is only bounded from below.
    _treeWidget->setMinimumSize(kTreeWidth, kTreeWidth);
    _treeWidget->setMaximumWidth(kTreeWidth);
    layout->addWidget(_treeWidget);
    layout->addLayout(_stackedLayout);

    // The panel comes first because m_bound points into its capability record, and because a
    // stacked layout makes the first widget added its current one.
    _configPannel = new CDeviceConfigPanel(this);
    m_bound.deviceFunction = &_configPannel->capabilities();
    _stackedLayout->addWidget(_configPannel);
    auto* network = new CNetworkConfig(this);
    addPage(Widget_DeviceNetworkConfig, network);
    connect(this, &CDeviceConfigWidget::getSeviceWifiDevices, network, &CNetworkConfig::getSeviceWifiDevices);
    connect(this, &CDeviceConfigWidget::updateNetPMSClearPhoneInfoNum, network,
            &CNetworkConfig::updateNetPMSClearPhoneInfoNum);
    connect(this, &CDeviceConfigWidget::updateDDNSStatus, network, &CNetworkConfig::updateDDNSStatus);
    connect(this, &CDeviceConfigWidget::updateNetEmailTestResult, network,
            &CNetworkConfig::updateNetEmailTestResult);
    connect(network, &CNetworkConfig::emitSearchWifiDevices, this, &CDeviceConfigWidget::onSearchWifiDevices);
    connect(network, &CNetworkConfig::emitclearPhoneInfoNum, this, &CDeviceConfigWidget::onClearPboneInfoNum);
    addPage(Widget_DeviceSystemConfig, new CSystemConfig(this));
    addPage(Widget_DeviceVersionInfo, new CSystemVersion(this));
    addPage(Widget_DevicePTZConfig, new CPTZConfig(this));
    addPage(Widget_DeviceCameraParam, new CCameraParamConfig(this));
    auto* encode = new CEncodeConfig(this);
    addPage(Widget_DeviceEncodeConfig, encode);
    connect(this, &CDeviceConfigWidget::updateEncodeBitRateValue, encode,
            &CEncodeConfig::updateEncodeBitRateValue);
    connect(this, &CDeviceConfigWidget::updateQualifiedRate, encode, &CEncodeConfig::updateQualifiedRate);
    connect(encode, &CEncodeConfig::getCodeStearmValue, this, &CDeviceConfigWidget::ongetCodeStearmValue);
    connect(encode, &CEncodeConfig::getCodeStreamValueByFrameChanged, this,
            &CDeviceConfigWidget::ongetCodeStearmValueByFrameChanged);
    connect(encode, &CEncodeConfig::saveConfig, this, &CDeviceConfigWidget::onSaveDeviceConfig);
    auto* digital = new CDigitalChannelConfig(this);
    addPage(Widget_DeviceDigitalChannel, digital);
    connect(this, &CDeviceConfigWidget::updateDigRemoteChannelConfig, digital,
            &CDigitalChannelConfig::updateDigRemoteChannelConfig);
    connect(this, &CDeviceConfigWidget::updateDigRemoteChannelSearchDevice, digital,
            &CDigitalChannelConfig::updateDigRemoteChannelSearchDevice);
    connect(this, &CDeviceConfigWidget::updateDigitalChannelModifyDeviceIP, digital,
            &CDigitalChannelConfig::updateDigitalChannelModifyDeviceIP);
    addPage(Widget_DeviceChannelMode, new CChannelModeConfig(this));
    addPage(Widget_DeviceChannelStatus, new CDigitalChannelStatusConfig(this));
    auto* overlay = new COutputModeConfig(this);
    addPage(Widget_DeviceOutputMode, overlay);
    connect(overlay, &COutputModeConfig::capture, this, &CDeviceConfigWidget::onCatchPicture);
    connect(this, &CDeviceConfigWidget::updateCapturePic, overlay, &COutputModeConfig::onUpdateCapturePic);
    // The overlay page hears of each bind, including a repeated bind of the same pair, for which
    // onBindDeviceChannel does not reload the current page.
    connect(this, &CDeviceConfigWidget::deviceChanged, overlay, &COutputModeConfig::onDeviceChanged);
    auto* videoDetect = new CVideoDetectConfig(this);
    addPage(Widget_DeviceVideoDetect, videoDetect);
    connect(videoDetect, &CVideoDetectConfig::catchPicture, this, &CDeviceConfigWidget::onCatchPicture);
    // The overlay and video detection pages share one capture route: whichever asked, both receive
    // the path of the picture.
    connect(this, &CDeviceConfigWidget::updateCapturePic, videoDetect, &CVideoDetectConfig::updateCapturePic);
    addPage(Widget_DeviceExceptionHandling, new CExceptionHandling(this));
    addPage(Widget_DeviceAlarmInput, new CAlarmInputConfig(this));
    addPage(Widget_DeviceAlarmOutput, new CAlarmOutputConfig(this));
    addPage(Widget_DeviceRecordConfig, new CRecordConfig(this));
    addPage(Widget_DeviceSnapConfig, new CSnapConfig(this));
    auto* users = new CUserManagerConfig(this);
    addPage(Widget_DeviceUserManager, users);
    connect(this, &CDeviceConfigWidget::updateUserManagerResult, users,
            &CUserManagerConfig::onUpdateUserManagerResult);
    connect(this, &CDeviceConfigWidget::updateUserManagerInfo, users,
            &CUserManagerConfig::onUpdateUserManagerInfo);
    auto* disks = new CDiskConfig(this);
    addPage(Widget_DeviceDiskManager, disks);
    // A refresh from the disk page takes the ordinary load path, so a second refresh is swallowed
    // while the first still waits for its answer.
    connect(disks, &CDiskConfig::getConfigByRefush, this, &CDeviceConfigWidget::onGetDeviceConfig);
    connect(this, &CDeviceConfigWidget::updateSaveOpertionStorageInfoResult, disks,
            &CDiskConfig::onUpdateSaveOpertionStorageInfoResult);
    addPage(Widget_DeviceDefault, new CResumeDefaultConfig(this));
    auto* maintain = new COtherToolFunctionConfig(this);
    addPage(Widget_DeviceMoreFunction, maintain);
    connect(this, &CDeviceConfigWidget::updateDeviceExportConfig, maintain,
            &COtherToolFunctionConfig::onUpdateExportDeviceConfig);
    connect(this, &CDeviceConfigWidget::updateDeviceImportConfigResult, maintain,
            &COtherToolFunctionConfig::onUpdateDeviceImportConfigResult);
    connect(maintain, &COtherToolFunctionConfig::startUpgrade, this, &CDeviceConfigWidget::onStartUpgrade);
    // Built complete, though the panel offers no way to it.
    _uartConfig = new cuartconfig(this);
    // It is a child of this window but not part of the stack, so without this it would appear on
    // top of the other widgets when the window is shown.
    _uartConfig->hide();
    // The buttons come from the keys of m_pages, so a page added after this call would have no
    // button.
    _configPannel->addButtons(m_pages.keys());

    connect(_treeWidget, &CDeviceTreeWidget::channelClicked, this, &CDeviceConfigWidget::bindDeviceChannel);
    // Slots run in the order they were connected, so _lDeviceID and _nChannel already hold the new
    // pair when the panel's slot runs. Swapping these two connections would let the panel react
    // while this widget still holds the old pair.
    connect(this, &CDeviceConfigWidget::bindDeviceChannel, this, &CDeviceConfigWidget::onBindDeviceChannel);
    connect(this, &CDeviceConfigWidget::bindDeviceChannel, _configPannel,
            &CDeviceConfigPanel::onBindDeviceChannel);
    connect(_configPannel, &CDeviceConfigPanel::functionSelected, this,
            &CDeviceConfigWidget::onFunctionSelected);

    // The engine's signals are connected last, when the pages and the panel they lead to are
    // complete.
    CGlobalLogic* logic = CGlobalLogic::Instance();
    connect(logic, &CGlobalLogic::updateDeviceUpgradeProgress, _configPannel,
            &CDeviceConfigPanel::onUpdateDeviceUpgradeProgress);
    connect(logic, &CGlobalLogic::deviceConfigUpdated, this, &CDeviceConfigWidget::onDeviceConfigUpdate);
    connect(logic, &CGlobalLogic::deviceConfigSaved, this, &CDeviceConfigWidget::onDeviceConfigSaved);
    connect(logic, &CGlobalLogic::deviceConfigGetEncodeBitRateValue, this,
            &CDeviceConfigWidget::onDeviceConfigGetEncodeBitRateValue);
    connect(logic, &CGlobalLogic::getQualifiedRate, this, &CDeviceConfigWidget::onUpdateQualifiedRate);
    connect(logic, &CGlobalLogic::updateDeviceDisconnectStatus, this,
            &CDeviceConfigWidget::onUpdateDeviceDisconnectStatus);
    connect(logic, &CGlobalLogic::capturePictureByDeviceConfig, this,
            &CDeviceConfigWidget::onCapturePictureByDeviceConfig);
}

CDeviceConfigWidget::~CDeviceConfigWidget() = default;

// Registers a page under its id, names it and puts it in the stack. The layout takes the page over
// as a child of this window. A page that is not a CConfigPageBase simply gets no name.
void CDeviceConfigWidget::addPage(int id, QWidget* page)
{
    m_pages.insert(id, page);
    if (auto* config = qobject_cast<CConfigPageBase*>(page))
        config->setPageName(CDeviceConfigPanel::pageName(id));
    _stackedLayout->addWidget(page);
    // The page is known here only as a QWidget, so the signal is looked up by name at run time. A
    // page that lacks returnToMainPanel still compiles, but gets a warning and no way back through
    // this connection.
    connect(page, SIGNAL(returnToMainPanel()), this, SLOT(onReturnMainPanel()));
}

// Takes over everything but the capability pointer. That one must keep pointing at the panel's
// record, whatever the caller put in its copy.
void CDeviceConfigWidget::setBound(const DeviceConfigCommonInfo& info)
{
    const tagOlvar_SystemFunction* capabilities = m_bound.deviceFunction;
    m_bound = info;
    m_bound.deviceFunction = capabilities;
}

QWidget* CDeviceConfigWidget::currentPage() const
{
    return _stackedLayout->currentWidget();
}

// Showing the window starts at the button panel, whichever page was open when it was hidden.
void CDeviceConfigWidget::showEvent(QShowEvent* event)
{
    onReturnMainPanel();
    QWidget::showEvent(event);
}

void CDeviceConfigWidget::selectDevice(long device)
{
    _treeWidget->seleteDevice(device);
}

// An id without a page leaves the current widget as it is.
void CDeviceConfigWidget::onFunctionSelected(int id)
{
    if (QWidget* page = m_pages.value(id, nullptr))
        _stackedLayout->setCurrentWidget(page);
}

void CDeviceConfigWidget::onReturnMainPanel()
{
    _stackedLayout->setCurrentWidget(_configPannel);
}

// Visibility also depends on the parents, so this is false while the whole window is hidden, even
// if one of the three pages is the current one.
bool CDeviceConfigWidget::channelPageVisible() const
{
    for (int id : {Widget_DeviceDigitalChannel, Widget_DeviceChannelMode, Widget_DeviceChannelStatus}) {
        const QWidget* page = m_pages.value(id, nullptr);
        if (page != nullptr && page->isVisible())
            return true;
    }
    return false;
}

// Stores the new pair and decides whether the open page can stay. A bind to the pair already held
// only repeats deviceChanged, without reloading the page.
void CDeviceConfigWidget::onBindDeviceChannel(long device, int channel)
{
    if (device == _lDeviceID && channel == _nChannel) {
        emit deviceChanged(device, channel);
        return;
    }
    // The old type has to be read before _lDeviceID is overwritten, otherwise the comparison below
    // would compare the new device with itself.
    const int previousType = DeviceType(_lDeviceID);
    _lDeviceID = device;
    _nChannel = channel;
    Olvar_DeviceInfo info;
    if (channel == -1 || CGlobalLogic::Instance()->getDeviceInfo(device, &info) <= 0 ||
        !IsOwnVendor(info.vendorType)) {
        // Without a single channel, a known device or one of our own vendors, no page stays open.
        onReturnMainPanel();
    } else if (info.devcType == previousType || !channelPageVisible()) {
        // The open page is reloaded in place. Going from one device type to another with the
        // encode page open keeps that page; only the three channel pages are tied to the type.
        onUpdateCurrentConfigPage();
    } else {
        onReturnMainPanel();
    }
    emit deviceChanged(device, channel);
}

// Asks the engine for a record on behalf of the page that sent the signal. The engine writes into
// a buffer owned here and not into the page's own, so a page that is destroyed meanwhile leaves no
// dangling target.
void CDeviceConfigWidget::onGetDeviceConfig(int type, char* config, int size)
{
    if (_lDeviceID <= 0 || config == nullptr || size <= 0)
        return;
    int alarmType = -1;
    if (type == DeviceConfig_AlarmInput) {
        Olvar_DeviceInfo info;
        CGlobalLogic::Instance()->getDeviceInfo(_lDeviceID, &info);
        // The device's own inputs win, giving 0. Without them, a channel past the analog ones
        // gives 1: with 4 analog and 4 digital channels, channel 5 gives 1 while channel 3 leaves
        // -1.
        if (info.alarmInputNum > 0)
            alarmType = 0;
        else if (info.digtalChanNum > 0 && _nChannel >= info.analogChanNum)
            alarmType = 1;
    }
    // A page shown again before its answer came asks once: the answer on its way fills it.
    const bool asked = std::any_of(m_pendingLoads.cbegin(), m_pendingLoads.cend(), [&](const auto& entry) {
        // All five must match. The same page asking for another kind, into another buffer or after
        // a new bind is a separate request.
        const PendingLoad& load = entry.second;
        return load.asker == sender() && load.page == config && load.type == type &&
               load.device == _lDeviceID && load.channel == _nChannel;
    });
    if (asked)
        return;
    // The buffer belongs to the page whose signal asked; a call without one has no page to fill.
    PendingLoad load{.asker = sender(),
                     .page = config,
                     .size = size,
                     .buffer = std::make_unique<char[]>(static_cast<std::size_t>(size)),
                     .type = type,
                     .device = _lDeviceID,
                     .channel = _nChannel};
    // The address is taken before the move, which empties load.buffer. The heap block itself does
    // not move, so the address stays valid as the key by which the answer is matched.
    char* buffer = load.buffer.get();
    m_pendingLoads.emplace(buffer, std::move(load));
    // The entry is already in the map at this point, so even an answer that arrives during this
    // call finds it.
    CGlobalLogic::Instance()->getDeviceConfig(_lDeviceID, _nChannel, type, buffer, size, alarmType);
}

void CDeviceConfigWidget::onSaveDeviceConfig(int type, char* config, int size)
{
    // The engine keeps its own copy of the record until it is sent.
    CGlobalLogic::Instance()->saveDeviceConfig(_lDeviceID, _nChannel, type, config, size);
}

// Takes in every load answer: releases the pending entry, drops answers for another pair, turns
// failures into an updateConfig with ok set to 0, and sends the rest either to one page's signal
// or to all pages.
void CDeviceConfigWidget::onDeviceConfigUpdate(long device, int channel, int type, const char* config,
                                               int size, int result)
{
    // The engine is done with our buffer once it answers, whatever becomes of the answer.
    const auto pendingIt = m_pendingLoads.find(config);
    // Ownership moves into this local because config may point into that very buffer, which
    // therefore has to live until the function returns.
    std::unique_ptr<char[]> owned;
    QPointer<QObject> asker;
    char* page = nullptr;
    int pageSize = 0;
    if (pendingIt != m_pendingLoads.end()) {
        owned = std::move(pendingIt->second.buffer);
        asker = pendingIt->second.asker;
        page = pendingIt->second.page;
        pageSize = pendingIt->second.size;
        // The entry goes before any signal is emitted, so a page that asks again from its slot is
        // not mistaken for one still waiting.
        m_pendingLoads.erase(pendingIt);
    }

    // Remote channel records concern the device as a whole and are accepted whatever their
    // channel; search results are accepted outside the bound channel only when they carry -1.
    const bool remoteOfDevice = type == DeviceConfig_DigRemoteChannel ||
                                (type == DeviceConfig_DigitalChannel_SearchDevice && channel == -1);
    if (device != _lDeviceID || (channel != _nChannel && !remoteOfDevice))
        return;
    char* record = const_cast<char*>(config);
    // This kind is passed on before the result is tested, so the receiver has to handle failures
    // itself.
    if (type == DeviceConfig_NetDDNS_ADDR_INFO) {
        emit updateDDNSStatus(device, channel, type, record, result);
        return;
    }
    // For alarm inputs a result of -1 counts as an answer too, and its record is delivered like a
    // good one.
    const bool ok = result > 0 || (type == DeviceConfig_AlarmInput && result == -1);
    const int expected = ExpectedSize(type);
    if (ok && config != nullptr && expected > 0 && size != expected) {
        qWarning("configuration kind %d arrived with %d bytes instead of %d", type, size, expected);
        result = OLVAR_CLIENT_ERROR_PARAM;
    } else if (ok && config == nullptr) {
        // Success without a record is dropped silently: there is nothing to copy, and no failure
        // is reported.
        return;
    }
    // ok was computed before the size check, so a record of the wrong size still has it true; the
    // second test is what sends that case here.
    if (!ok || result == OLVAR_CLIENT_ERROR_PARAM) {
        emit notifyUpdateConfigResult(type, result);
        // Receivers get a valid pointer but only one byte behind it, so they must look at ok
        // before reading a record.
        char empty[1] = {0};
        emit updateConfig(type, device, channel, empty, 0);
        return;
    }
    switch (type) {
    case DeviceConfig_NetWIFI_SearchWifi:
        emit getSeviceWifiDevices(record);
        return;
    case DeviceConfig_UserManagerRefrush:
        emit updateUserManagerInfo(device, channel, type, record, result);
        return;
    case DeviceConfig_DigRemoteChannel:
        emit updateDigRemoteChannelConfig(device, channel, type, record, result);
        return;
    case DeviceConfig_DigitalChannel_SearchDevice:
        emit updateDigRemoteChannelSearchDevice(device, channel, type, record, result, size);
        return;
    // Unlike the cases above, this one goes on after its own signal, so the record also reaches
    // the page buffer and updateConfig.
    case DeviceConfig_ImportAndExportDeviceConfig:
        emit updateDeviceExportConfig(device, channel, type, record, result);
        break;
    default:
        break;
    }
    // The page's buffer is written only while the page that asked still exists. The smaller size
    // bounds the copy: an answer of 120 bytes for a buffer of 100 fills 100. Answers nobody here
    // asked for have no page and skip this.
    if (page != nullptr && !asker.isNull())
        std::memcpy(page, config, static_cast<std::size_t>(std::min(size, pageSize)));
    // Receivers get a char pointer they could write through, so they work on a copy and leave the
    // engine's record alone. It is freed on return, so a slot must not keep the pointer.
    const std::unique_ptr<char[]> copy = std::make_unique<char[]>(static_cast<std::size_t>(size));
    std::memcpy(copy.get(), config, static_cast<std::size_t>(size));
    emit updateConfig(type, device, channel, copy.get(), 1);
}

// Sends the result of a save to the page that shows it. Kinds with a signal of their own stop in
// the switch; the others end in notifySaveConfigResult unless a message or restart question takes
// its place.
void CDeviceConfigWidget::onDeviceConfigSaved(long device, int channel, int type, int result)
{
    switch (type) {
    case DeviceConfig_NetPMSNum:
        emit updateNetPMSClearPhoneInfoNum(result);
        return;
    case DeviceConfig_NetEmailTest:
        emit updateNetEmailTestResult(device, channel, result);
        return;
    case DeviceConfig_NetDDNS_APPLY:
        emit updateDDNSStatus(device, channel, type, nullptr, result);
        return;
    case DeviceConfig_DigitalChannel_SetIP:
        emit updateDigitalChannelModifyDeviceIP(device, channel, type, result);
        return;
    case DeciceConfig_StorageInfo:
        emit updateSaveOpertionStorageInfoResult(device, channel, type, result);
        return;
    default:
        break;
    }
    // There is no return here: user manager results go to their page and also through the general
    // handling below.
    if (type >= DeviceConfig_UserManagerAddUser && type <= DeviceConfig_UserManagerDeleteGroup)
        emit updateUserManagerResult(device, channel, type, result);
    if (type == DeviceConfig_OutputModeConfig && result == OLVAR_CLIENT_ERROR_CONFIG_REJECTED) {
        FancyMessageBox::showMessage(tr("The channel name is too long"));
        return;
    }
    if (result == OLVAR_CLIENT_ERROR_NEED_REBOOT) {
        // An import leaves the restart to the maintenance page, which gets the result code; other
        // kinds ask the user right here.
        if (type == DeviceConfig_ImportAndExportDeviceConfig) {
            emit updateDeviceImportConfigResult(device, channel, type, result);
            return;
        }
        const QString text =
            tr("The configuration was saved and takes effect after the device restarts. Restart now?");
        // The answer 0 is the first button, Yes. The restart goes to the device that was saved, as
        // the bound one may have changed by then.
        if (CMessageBox::question(QApplication::activeWindow(), tr("Prompt"), text, tr("Yes"), tr("No")) == 0)
            CGlobalLogic::Instance()->rebootDevice(device);
        return;
    }
    emit notifySaveConfigResult(type, result);
    // The maintenance page gets the import result in addition to the general notice, whether it
    // succeeded or not.
    if (type == DeviceConfig_ImportAndExportDeviceConfig)
        emit updateDeviceImportConfigResult(device, channel, type, result);
    else if (type == DeviceConfig_DigitalChannel && result > 0)
        CModelManager::Instance()->getDecoderStatusByDevice(device);
}

void CDeviceConfigWidget::ongetCodeStearmValue(char* config, int channels, int encodeType, int* rates)
{
    CGlobalLogic::Instance()->getCodeStreamValue(_lDeviceID, _nChannel, config, channels, encodeType, rates);
}

void CDeviceConfigWidget::ongetCodeStearmValueByFrameChanged(char* config, int channels, char* format,
                                                             int encodeType, int* rates)
{
    CGlobalLogic::Instance()->getCodeStreamValueByFrameChanged(_lDeviceID, _nChannel, config, channels,
                                                               format, encodeType, rates);
}

// Passes the page's own buffer on directly, without a pending entry. A search answer that comes
// through onDeviceConfigUpdate is therefore forwarded by signal and not copied back.
void CDeviceConfigWidget::onSearchWifiDevices(char* buffer)
{
    CGlobalLogic::Instance()->searchWifiDevices(_lDeviceID, _nChannel, buffer);
}

// Clearing is an ordinary save; for DeviceConfig_NetPMSNum, onDeviceConfigSaved returns the result
// through its own signal.
void CDeviceConfigWidget::onClearPboneInfoNum(int type, char* config, int size)
{
    onSaveDeviceConfig(type, config, size);
}

void CDeviceConfigWidget::onStartUpgrade(char* file, int size, int type)
{
    CGlobalLogic::Instance()->startDeviceUpgrade(_lDeviceID, QString::fromUtf8(file), size, type);
}

void CDeviceConfigWidget::onCatchPicture()
{
    // A device bound as a whole has channel -1, which becomes 0 here.
    // onCapturePictureByDeviceConfig must apply the same rule, or the picture would be discarded.
    CGlobalLogic::Instance()->captureByChannel(_lDeviceID, std::max(_nChannel, 0), 0);
}

void CDeviceConfigWidget::onCapturePictureByDeviceConfig(long device, int channel, int, const QString& path)
{
    if (device == _lDeviceID && channel == std::max(_nChannel, 0))
        emit updateCapturePic(path);
}

void CDeviceConfigWidget::onDeviceConfigGetEncodeBitRateValue(long device, int channel, int type, char* rates,
                                                              int count)
{
    // The encode page asks for a camera bound as a whole device under its one channel.
    if (device == _lDeviceID && channel == std::max(_nChannel, 0))
        emit updateEncodeBitRateValue(type, rates, count);
}

void CDeviceConfigWidget::onUpdateQualifiedRate(long device, int channel, int type, char* rates)
{
    if (device == _lDeviceID && channel == _nChannel)
        emit updateQualifiedRate(type, rates);
}

// Hiding and showing the current page sends it a fresh show event, on which pages ask for their
// records again, while the stack keeps its current widget.
void CDeviceConfigWidget::onUpdateCurrentConfigPage()
{
    QWidget* current = _stackedLayout->currentWidget();
    if (current == nullptr || current == _configPannel)
        return;
    current->hide();
    current->show();
}

// The answer goes back through the reference, so the caller has to be connected directly; a queued
// call could not return it.
void CDeviceConfigWidget::onGetCurrentDeviceID(long& device)
{
    device = _lDeviceID;
}

// Follows the bound device through a lost connection. If device 5, channel 2 drops, the pair is
// remembered and 0, 0 is bound; when status 1 arrives for device 5, channel 2 is bound again.
void CDeviceConfigWidget::onUpdateDeviceDisconnectStatus(long device, int status)
{
    if (device == m_lostDevice && device > 0 && status == 1) {
        // Cleared before the bind, so that a later status 1 for this device does not count as
        // another return.
        m_lostDevice = 0;
        emit bindDeviceChannel(device, m_lostChannel);
        return;
    }
    if (device != _lDeviceID || device <= 0)
        return;
    Olvar_DeviceInfo info;
    // A status of 1 is enough only if the device is still known; otherwise it is treated as lost.
    // Binding the same pair again leaves the page here alone but still runs the panel's slot.
    if (CGlobalLogic::Instance()->getDeviceInfo(device, &info) > 0 && status == 1) {
        emit bindDeviceChannel(device, _nChannel);
        return;
    }
    // Both values are saved before the emit, because its slot runs at once and overwrites
    // _nChannel with 0.
    m_lostDevice = device;
    m_lostChannel = _nChannel;
    emit bindDeviceChannel(0, 0);
}
