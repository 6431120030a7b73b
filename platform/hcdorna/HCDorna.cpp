/*
 * Implements the NET_DVR calls on top of one process-wide vendor library object that speaks devsim
 * commands. A call sends its command through that object and, on failure, turns the link status
 * and the device's answer into this interface's error number, kept per thread. NET_DVR_Init has to
 * come before a login, and the login's handle is what the later device calls take. Stream blocks
 * and alarms travel the other way, through lambdas that reshape them for the caller's callbacks.
 */
#include "HCDorna.h"

#include "CVendorLibrary.h"

#include <algorithm>
#include <cstring>

using devsim::Cmd;
using devsim::CWireWriter;

namespace {

constexpr uint32_t kNoInit = 3;
constexpr uint32_t kChannelError = 4;
constexpr int32_t kConnectError = 7;
constexpr int32_t kTimeout = 14;
constexpr uint32_t kParameterError = 17;
constexpr int32_t kDataError = 11;
// Channels are numbered from 1; every block is stream data.
constexpr int32_t kStartChannel = 1;
constexpr uint32_t kStreamData = 2;

// Has to be read on the thread whose call failed. A successful call does not reset it, so it means
// something only right after a failure.
thread_local uint32_t t_lastError = 0;

CVendorLibrary& Lib()
{
    static CVendorLibrary lib(0);
    return lib;
}

// Records the error and passes the failure value through, so a caller can do both in one return:
// -1 where a handle is expected, 0 for a BOOL.
int32_t Fail(uint32_t error, int32_t value)
{
    t_lastError = error;
    return value;
}

uint32_t ErrorOf(CDevLink::Status st, int32_t result)
{
    // The device refused the channel although the link worked, so this case is picked out by its
    // result before the general mapping.
    if (st == CDevLink::Status::Ok && result == devsim::code::kOpenChannelError)
        return kChannelError;
    return static_cast<uint32_t>(CVendorLibrary::ErrorOf(st, result, {kTimeout, kDataError, kConnectError}));
}

int32_t Simple(int32_t loginId, Cmd cmd, const CVendorLibrary::Fields& fields = {})
{
    int32_t result = 0;
    const CDevLink::Status st = Lib().Simple(loginId, cmd, fields, result);
    // Two layers must both succeed: st tells whether the exchange worked, result is what the
    // device answered to it.
    return st == CDevLink::Status::Ok && result == devsim::code::kOk ? 1 : Fail(ErrorOf(st, result), 0);
}

int32_t KeyFrame(int32_t lUserID, int32_t lChannel, int32_t stream)
{
    // Callers count channels from 1 and the wire from 0, so channel 1 is sent as 0.
    return Simple(lUserID, Cmd::KeyFrame,
                  [&](CWireWriter& w) { w.I32(lChannel - kStartChannel).I32(stream); });
}

uint8_t Byte(int32_t v)
{
    // Clamping avoids wrap-around: 300 channels are reported as 255, where a plain cast would give
    // 44.
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

} // namespace

HCDORNA_API int32_t NET_DVR_Init()
{
    Lib().Init({});
    return 1;
}

HCDORNA_API int32_t NET_DVR_Cleanup()
{
    Lib().Cleanup();
    return 1;
}

HCDORNA_API uint32_t NET_DVR_GetLastError()
{
    return t_lastError;
}

HCDORNA_API int32_t NET_DVR_Login_V30(const char* sDVRIP, uint16_t wDVRPort, const char* sUserName,
                                      const char* sPassword, NET_DVR_DEVICEINFO_V30* lpDeviceInfo)
{
    if (!Lib().Inited())
        return Fail(kNoInit, -1);
    if (!sDVRIP || !sUserName || !sPassword)
        return Fail(kParameterError, -1);
    int32_t result = 0;
    int32_t id = -1;
    CDevLink::LoginInfo info;
    const CDevLink::Status st = Lib().Login(sDVRIP, wDVRPort, sUserName, sPassword, result, info, id);
    if (st != CDevLink::Status::Ok || result != devsim::code::kOk)
        return Fail(ErrorOf(st, result), -1);
    if (lpDeviceInfo) {
        *lpDeviceInfo = NET_DVR_DEVICEINFO_V30{};
        // Copies at most 47 of the 48 bytes; the record was zeroed just before, so the serial
        // number stays terminated.
        std::memcpy(lpDeviceInfo->sSerialNumber, info.serial.data(),
                    std::min(info.serial.size(), sizeof lpDeviceInfo->sSerialNumber - 1));
        lpDeviceInfo->byAlarmInPortNum = Byte(info.alarmIn);
        lpDeviceInfo->byAlarmOutPortNum = Byte(info.alarmOut);
        lpDeviceInfo->byDiskNum = 1;
        lpDeviceInfo->byDVRType = Byte(info.deviceType);
        lpDeviceInfo->byChanNum = Byte(info.channels);
        lpDeviceInfo->byStartChan = kStartChannel;
        lpDeviceInfo->byAudioChanNum = Byte(info.talkIn);
        lpDeviceInfo->byIPChanNum = Byte(info.digitalChannels);
    }
    return id;
}

HCDORNA_API int32_t NET_DVR_Logout(int32_t lUserID)
{
    return Lib().Logout(lUserID) ? 1 : Fail(kParameterError, 0);
}

HCDORNA_API int32_t NET_DVR_RealPlay_V30(int32_t lUserID, NET_DVR_CLIENTINFO* lpClientInfo,
                                         fRealDataCallBack_V30 fRealDataCallBack, void* pUser, int32_t)
{
    if (!lpClientInfo)
        return Fail(kParameterError, -1);
    CVendorLink::Stream s;
    s.live = true;
    // Captured by value because the stream outlives this call. A null callback is accepted, and
    // its blocks are dropped.
    s.onData = [fRealDataCallBack, pUser](int32_t id, uint8_t* p, std::size_t n) {
        if (fRealDataCallBack)
            fRealDataCallBack(id, kStreamData, p, static_cast<uint32_t>(n), pUser);
    };
    const int32_t channel = lpClientInfo->lChannel - kStartChannel;
    const int32_t stream = lpClientInfo->lLinkMode;
    CDevLink::Status st;
    int32_t result = 0;
    const int32_t handle = Lib().OpenStream(
        lUserID, std::move(s), Cmd::RealPlay, [&](CWireWriter& w) { w.I32(channel).I32(stream); }, st,
        result);
    // Handle 0 is valid, so only a negative value counts as failure.
    return handle >= 0 ? handle : Fail(ErrorOf(st, result), -1);
}

HCDORNA_API int32_t NET_DVR_StopRealPlay(int32_t lRealHandle)
{
    return Lib().StopStream(lRealHandle) ? 1 : Fail(kParameterError, 0);
}

HCDORNA_API int32_t NET_DVR_MakeKeyFrame(int32_t lUserID, int32_t lChannel)
{
    return KeyFrame(lUserID, lChannel, 0);
}

HCDORNA_API int32_t NET_DVR_MakeKeyFrameSub(int32_t lUserID, int32_t lChannel)
{
    return KeyFrame(lUserID, lChannel, 1);
}

HCDORNA_API int32_t NET_DVR_RebootDVR(int32_t lUserID)
{
    return Simple(lUserID, Cmd::Reboot);
}

HCDORNA_API int32_t NET_DVR_SetDVRMessageCallBack_V31(MSGCallBack_V31 fMessageCallBack, void* pUser)
{
    Lib().SetAlarmHandler([fMessageCallBack, pUser](CVendorLink& link, const CDevLink::Event& e) {
        // devsim numbers its events as the own devices do: 1 to 3 inputs, 4 motion, 5 video loss, 6 blind;
        // an input is in alarm while its state is not 0, the others while it is 0. An alarm that ends sends
        // no message.
        static const uint32_t kTypes[] = {0, 0, 0, 3, 2, 6};
        NET_DVR_ALARMINFO_V30 info{};
        // The channel is bounded to 0 to 63 because it indexes byChannel below. Event 2 with state
        // 1 passes as an input alarm, event 5 with state 0 passes as video loss, and event 5 with
        // state 1 is an ending and is dropped.
        if (!fMessageCallBack || e.v2 < 1 || e.v2 > 6 || e.v1 < 0 ||
            e.v1 >= static_cast<int32_t>(sizeof info.byChannel) || (e.v2 <= 3 ? e.v3 == 0 : e.v3 != 0))
            return;
        // Events 1 to 3 become type 0, 4 becomes 3, 5 becomes 2 and 6 stays 6.
        info.dwAlarmType = kTypes[e.v2 - 1];
        info.dwAlarmInputNumber = static_cast<uint32_t>(e.v1);
        info.byChannel[e.v1] = 1;
        NET_DVR_ALARMER who{};
        who.lUserID = link.LoginId();
        // The last byte is left alone and is already zero, so a long address is cut but still
        // terminated.
        std::strncpy(who.sDeviceIP, link.Address().c_str(), sizeof who.sDeviceIP - 1);
        who.wLinkPort = link.Port();
        // Both records live on this handler's stack, so the callback must copy whatever it wants
        // to keep.
        fMessageCallBack(COMM_ALARM_V30, &who, reinterpret_cast<char*>(&info), sizeof info, pUser);
    });
    return 1;
}

// The alarm channel of a login is named by the login's handle.
HCDORNA_API int32_t NET_DVR_SetupAlarmChan_V30(int32_t lUserID)
{
    // Simple's failure value 0 would be a valid handle here, hence the -1.
    return Simple(lUserID, Cmd::AlarmSetup) ? lUserID : -1;
}

HCDORNA_API int32_t NET_DVR_CloseAlarmChan_V30(int32_t lAlarmHandle)
{
    return Simple(lAlarmHandle, Cmd::AlarmClose);
}
