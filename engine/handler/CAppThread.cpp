#include "CAppThread.h"

#include "decode/CDecodeManager.h"
#include "global/EngineLog.h"
#include "global/LogicOperate.h"
#include "global/msg/AlarmMsgs.h"
#include "global/msg/ConfigureMsgs.h"
#include "global/msg/DeviceMsgs.h"
#include "global/msg/LiveViewMsgs.h"
#include "global/msg/PlaybackMsgs.h"
#include "handler/CAlarmHandle.h"
#include "handler/CConfigureHandle.h"
#include "handler/CMonitorHandle.h"
#include "handler/CPlaybackHandle.h"
#include "logic/CLogicMdl.h"
#include "logic/IAppSide.h"
#include "sdkconnect/ISocketInterFace.h"
#include "store/CDataCenter.h"
#include "store/CGlobalAppData.h"

#include <QDebug>

#include <array>
#include <cstdint>

namespace {
// Messages are posted only while a pump runs: without it no answer could reach the host, and a
// dispatcher created then would have no one to stop it.
std::atomic<bool> g_pumpRunning{false};

// Some events carry an integer in a text place of the callback.
const char* textOf(intptr_t value)
{
    return reinterpret_cast<const char*>(value);
}

void emitEvent(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t value2, const char* text1,
               const char* text2, uint32_t value3)
{
    CGlobalAppData::Instance()->sendAppMessage(kind, event, device, value1, value2, text1, text2, value3);
}

void notifyHandler(EAppHandler role, const Inner_Msg& msg)
{
    if (IAppHandler* handler = CAppThread::Handler(role))
        handler->OnLogicMsgNotify(msg);
}

bool isBatchUpgradeEnd(const DeviceUpgradeProgressMsg& upgrade)
{
    return upgrade.type == 2 && (upgrade.status == 0 || upgrade.status == 1);
}

// Every vendor library keeps a link and its threads per login until the login is ended: each device
// still logged in is logged out through its own library before the libraries go.
void logoutAllDevices()
{
    CDataCenter* data = CDataCenter::Instance();
    for (const Olvar_DeviceInfo& device : data->LoggedInDevices()) {
        if (ISocketInterFace* connector = ISocketInterFace::CreateObject(device.devcType, device.vendorType))
            connector->DisconnectDevice(device.loginHandle);
        data->ChangeDevcInfo(device.ID, [](Olvar_DeviceInfo& d) { d.loginHandle = 0; });
        data->SetDevStatus(uint32_t(device.ID), Dev_LoginOut);
    }
}

// What the logic modules below ask of this side.
class CAppSide final : public IAppSide
{
public:
    int postAppMsg(Inner_Msg& msg) override { return CAppThread::SendLogicMsg(msg); }
    void stopAllRecord() override { CMonitorHandle::Instance()->StopAllRecord(); }
    void prepareAlarmHandler() override { CAlarmHandle::Instance(); }
};
CAppSide g_appSide;
} // namespace

CAppThread::CAppThread()
{
    // Before the data hub's loading, which may start the modules that ask for it.
    IAppSide::Register(&g_appSide);
    // The data hub's loading may queue logins before the dispatcher is first asked for here.
    CLogicMdl::Provide();
    CDataCenter::Instance();
    ISocketInterFace::CreateObject(0, DeviceVendor_Olv);
    CDecodeManager::Instance()->CreateDecodeChannels(CDecodeManager::kMaxChannels);
    CLogicMdl::Shared()->SetLogicCallback(&CAppThread::LogicCallBack, this);
    // The live view handler takes the device states and record ends and serves the record plans; a host
    // that never opens a window, such as the record plan service, needs it all the same. A handler
    // already registered for that role is kept.
    if (!Handler(EAppHandler::Monitor))
        CMonitorHandle::Instance();
    m_bExitThread = false;
    g_pumpRunning = true;
    start(QThread::InheritPriority);
}

CAppThread::~CAppThread()
{
    m_bExitThread = true;
    CGlobalAppData::Instance()->WakeInnerMsgWaiters();
    wait();
    g_pumpRunning = false;
    CMonitorHandle::StopTour();
    // The modules report what they stop, a recording's end among them, while the handlers can still
    // take it. Nothing routed here asks for the dispatcher, so none is made again; decode threads may
    // still queue, hence the bound.
    // The login-time load calls into the modules, so it ends before they go.
    CDataCenter::Instance()->StopReadAllDataThread();
    CGlobalAppData* registry = CGlobalAppData::Instance();
    registry->DeleteLogicMdl();
    Inner_Msg msg{};
    for (int n = 0; n < kStopDrainLimit && registry->PopFronInnerMsg(msg) == 0; ++n)
        DealWithOneMsg(msg);
    // The alarm handler's thread watches the registry's queue, so it stops before the registry goes.
    CAlarmHandle::Uninstance();
    CGlobalAppData::UnInstance();
    CMonitorHandle::UnInstance();
    CConfigureHandle::Uninstance();
    CPlaybackHandle::Uninstace();
    logoutAllDevices();
    CDataCenter::UnInstance();
    for (const int32_t vendor : {DeviceVendor_Olv, DeviceVendor_Onvif, DeviceVendor_HK, DeviceVendor_DH})
        ISocketInterFace::DeleteObject(0, vendor);
}

int CAppThread::SendLogicMsg(Inner_Msg& msg)
{
    if (!g_pumpRunning)
        return 0;
    CGlobalAppData* registry = CGlobalAppData::Instance();
    if (msg.nMsgType == LMT_Request)
        registry->PushRequestMsg(msg);
    CLogicMdl::Shared()->PushAppMsg(msg);
    return 0;
}

bool CAppThread::IsRunning()
{
    return g_pumpRunning;
}

int CAppThread::LogicCallBack(Inner_Msg& msg, void* user)
{
    if (user)
        CGlobalAppData::Instance()->PushInnerMsg(msg);
    return 0;
}

int CAppThread::ParseCloudError(int code)
{
    switch (code) {
    case -30:
    case -11:
    case -10:
    case -9:
    case -6:
    case -5:
    case -4:
    case -3:
    case -2:
        return -5;
    case -22:
        return -7;
    case -21:
        return -8;
    case -12:
        return -4;
    case -1:
        return 0;
    default:
        return -1;
    }
}

void CAppThread::SetHandler(EAppHandler role, IAppHandler* handler)
{
    IAppHandler::Register(role, handler);
}

IAppHandler* CAppThread::Handler(EAppHandler role)
{
    return IAppHandler::Registered(role);
}

bool CAppThread::StopMsgThread()
{
    m_bExitThread = true;
    CGlobalAppData::Instance()->WakeInnerMsgWaiters();
    if (wait(QDeadlineTimer(kStopWaitMs)))
        return true;
    qWarning("The engine pump did not stop within %d ms; waiting for it", kStopWaitMs);
    return false;
}

void CAppThread::run()
{
    while (!m_bExitThread) {
        Inner_Msg msg{};
        // An idle pump sleeps until a message or its stop comes.
        if (CGlobalAppData::Instance()->WaitFronInnerMsg(msg, -1) == 0)
            DealWithOneMsg(msg);
    }
}

int CAppThread::DealWithOneMsg(Inner_Msg& msg)
{
    if (msg.nMsgType == LMT_Response)
        routeResponse(msg);
    else if (msg.nMsgType == LMT_Notify)
        routeNotify(msg);
    return 0;
}

void CAppThread::routeResponse(const Inner_Msg& response)
{
    Inner_Msg request{};
    if (CGlobalAppData::Instance()->PopRequestMsg(response.nSequence, request) != 0)
        return;

    EAppHandler role;
    switch (response.nOperate) {
    case LOT_Close_Video_By_Wnd:
    case LOT_Close_Video_By_Camera:
    case LOT_Close_Video_By_DevID:
    case LOT_Close_All_Video:
    case LOT_Start_Local_Record:
    case LOT_Stop_Local_Record:
    case LOT_Change_SVAC_Showtype:
    case LOT_Real_CapturePicture:
    case LOT_Login_Device:
    case LOT_GetEncode_Configure:
    case LOT_Start_Talk:
    case LOT_Stop_Talk:
        role = EAppHandler::Monitor;
        break;
    case LOT_Query_ChannelName:
    case LOT_Query_DecodeCfg:
    case LOT_Query_DigiChTour:
    case LOT_Set_DigiChTour:
    case LOT_SetLinkWal:
    case LOT_Query_Display_SPLITTOUR:
    case LOT_Set_Display_SPLITTOUR:
        role = EAppHandler::Configure;
        break;
    case LOT_Query_Recod:
    case LOT_Start_Playback:
    case LOT_Stop_Playback:
    case LOT_Pause_Playback:
    case LOT_Seek_Playback:
    case LOT_Change_SVAC_Showtype_Playback:
        role = EAppHandler::Playback;
        break;
    default:
        return;
    }
    if (IAppHandler* handler = Handler(role))
        handler->OnLogicMsgAck(request, response);
}

void CAppThread::routeNotify(const Inner_Msg& msg)
{
    switch (msg.nOperate) {
    case LOT_Notify_Dev_Status:
        // A lost device ends its playbacks as it ends its live windows.
        notifyHandler(EAppHandler::Playback, msg);
        notifyHandler(EAppHandler::Monitor, msg);
        break;
    case LOT_Notify_Open_Video_Result:
    case LOT_Notify_Link_Video:
    case LOT_Notify_Video_Exception:
    case LOT_Notify_LocalRecord_Stop:
    case LOT_Notify_LocalRecord_DiskFull:
    case LOT_Notify_Record_DiskFull:
        notifyHandler(EAppHandler::Monitor, msg);
        break;
    case LOT_Notify_Dev_Alarm:
        notifyHandler(EAppHandler::Alarm, msg);
        break;
    case LOT_Notify_Show_Alarm: {
        const auto show = ShowAlarmMsg::fromInner(msg);
        emitEvent(Msg_Alarm, show.alarmType, int32_t(show.deviceId), show.channel,
                  static_cast<int32_t>(show.time), textOf(show.descriptionType), nullptr, 0);
        break;
    }
    case LOT_Notify_Playback_Status:
        notifyHandler(EAppHandler::Playback, msg);
        break;
    case LOT_Notify_Update_DevXml:
        notifyHandler(EAppHandler::DeviceData, msg);
        break;
    case LOT_Notify_UpdateDeviceConfig:
    case lOT_Notify_SetDeviceConfig:
    case LOT_Notify_GetQualifiedRate:
    case LOT_Nodity_GetChannelNameByDevice:
    case LOT_Nodity_GetDecoderStatusByDevice:
    case LOT_Nodity_GetFishEyeEnableByDevice:
    case LOT_Notify_UpdateDeviceConfigEncodeBitRateValue:
    case LOT_Notify_DeviceLogout_ClearConfigSession:
    // The device log record travels whole with the message; the handler emits it and frees it.
    case LOT_Query_DeviceLogInfo:
        notifyHandler(EAppHandler::Configure, msg);
        break;
    case LOT_Notify_RebootDevice:
    case LOT_Notify_SynDeviceTime:
    case LOT_Notify_Upgrade:
        notifyHandler(EAppHandler::DevCtrl, msg);
        break;
    case LOT_Notify_UpdatePTZControl: {
        const auto ptz = PtzControlResultMsg::fromInner(msg);
        emitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_GetPtzControlResult, int32_t(ptz.deviceId),
                  ptz.channel, ptz.command, textOf(ptz.result), nullptr, 0);
        break;
    }
    case LOT_Notify_UpdateSoundState: {
        const auto sound = SoundStateMsg::fromInner(msg);
        emitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_GetSoundState, int32_t(sound.deviceId),
                  sound.channel, sound.open, textOf(sound.result), nullptr, 0);
        break;
    }
    case LOT_Notify_UpdateVideoColor: {
        const auto color = VideoColorMsg::fromInner(msg);
        emitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_GetVideoColor, int32_t(color.deviceId),
                  color.channel, color.result, nullptr, nullptr, 0);
        break;
    }
    case LOT_Notify_UpdateDeviceUpgradeProgress: {
        const auto upgrade = DeviceUpgradeProgressMsg::fromInner(msg);
        const auto upgraded = int32_t(upgrade.deviceId);
        if (upgraded == -1)
            qCDebug(lcEngineUpgrade, "LOT_Notify_UpdateDeviceUpgradeProgress   lDeviceID = -1");
        emitEvent(Msg_DeviceRemoteConfig, DeviceRemoteConfig_Upgrade, upgraded, upgrade.type,
                  upgrade.progress, textOf(upgrade.status), textOf(upgrade.code),
                  uint32_t(upgrade.upgradeHandle));
        if (isBatchUpgradeEnd(upgrade))
            notifyHandler(EAppHandler::Configure, msg);
        break;
    }
    case LOT_Query_DeviceLogInfo_GetBtnState: {
        const auto buttons = DeviceLogButtonsMsg::fromInner(msg);
        emitEvent(Msg_DeviceControl, DeviceControlEvent_QueryDeviceLog_GetBtnState,
                  static_cast<int32_t>(buttons.deviceId), buttons.previous, buttons.next,
                  buttons.text.constData(), nullptr, 0);
        break;
    }
    case LOT_Query_Recod:
        // A record comes with result 0; the search's end without a record.
        if (msg.nResult != 0) {
            const auto end = QueryRecordEndMsg::fromInner(msg);
            emitEvent(Msg_DeviceControl, DeviceControlEvent_QueryDeviceRecord,
                      static_cast<int32_t>(end.deviceId), end.channel, msg.nResult, nullptr, nullptr, 0);
        } else {
            const auto found = QueryRecordFoundMsg::fromInner(msg);
            emitEvent(Msg_DeviceControl, DeviceControlEvent_QueryDeviceRecord,
                      static_cast<int32_t>(found.deviceId), 0, found.count,
                      reinterpret_cast<const char*>(&found.record), nullptr, 0);
        }
        break;
    default:
        break;
    }
}
