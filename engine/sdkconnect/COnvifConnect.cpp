/*
 * Drives ONVIF devices for the engine through the Talpin library, turning engine calls into
 * ONVIF_SDK calls and the library's codes, alarms and frames back into the engine's own. A login
 * yields the handle that streams, PTZ, alarms, clock setting and reboot then take, and a started
 * stream yields a second handle under which its callback is filed. Library events arrive in static
 * functions that get the object back from the user pointer given at registration, so the object
 * has to outlive those registrations. Record search, playback by record and download by record are
 * refused.
 */
#include "COnvifConnect.h"

#include "CErrorParser.h"
#include "COlvConnect.h"
#include "FixedText.h"
#include "OlvarRemoteConfigDefine.h"
#include "Talpin.h"
#include "global/CWriteLogThread.h"
#include "global/ToolFunctions.h"
#include "global/VgRecords.h"

#include <cstring>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kConnectWaitMs = 5000;
constexpr int32_t kConnectTries = 1;
// Bounds the buffer a search allocates, whatever capacity the caller states.
constexpr int32_t kMaxSearch = 4096;

// Covers creating and deleting the single instance, not its use: a pointer obtained from Instance
// dangles once UnInstace has run.
std::mutex g_onvifConnectMutex;

// The engine's PTZ command as Talpin's operation code: the zoom pair is swapped and the lamp and preset
// commands move down by one.
EZ_SDK_PTZ_OP_CODE OperationOf(int32_t nCommand)
{
    switch (nCommand) {
    case PTZControlType_Narrow:
        return PTZControlType_Zoom;
    case PTZControlType_Zoom:
        return PTZControlType_Narrow;
    // For example 16 goes out as 15. Whatever is neither in this group nor one of the zoom pair
    // passes unchanged.
    case 15:
    case 16:
    case 17:
    case 18:
        return nCommand - 1;
    default:
        return nCommand;
    }
}

// Why a login failed, in the words of the error log.
QString FailureText(int32_t nCode)
{
    // Expects the engine's codes, so a library error has to go through CErrorParser first, as
    // ConnectDevice does.
    switch (nCode) {
    case OLVAR_CLIENT_ERROR_PASSWORD:
        return QStringLiteral("wrong user name or password");
    case OLVAR_CLIENT_ERROR_TIMEOUT:
        return QStringLiteral("no answer");
    case OLVAR_CLIENT_ERROR_CONNECT:
        return QStringLiteral("connection refused");
    case OLVAR_CLIENT_ERROR_NOT_ONVIF:
        return QStringLiteral("not an ONVIF device (HTTP 404)");
    case OLVAR_CLIENT_ERROR_DEVICE_FAULT:
        return QStringLiteral("the device answered with a fault");
    case OLVAR_CLIENT_ERROR_PARAM:
        return QStringLiteral("no usable address");
    default:
        return QStringLiteral("error %1").arg(nCode);
    }
}

// Adds up the channels of one mode over its picture sizes: 4 at D1 and 4 at 720P make 8.
int32_t SumOf(const EZ_SDK_HVR_CH_PARAM& p)
{
    return p.nD1Chn + p.n960HChn + p.n720PChn + p.n1080PChn + p.nCIFChn + p.nHD1Chn;
}

} // namespace

COnvifConnect* COnvifConnect::s_pSDKSocket = nullptr;
// Holds whether the latest InitSdk managed to register the disconnect callback.
bool COnvifConnect::s_bEnableSDK = false;

// The constructor runs under the lock, so a second thread gets the pointer only after the library
// has been set up.
COnvifConnect* COnvifConnect::Instance()
{
    std::lock_guard lock(g_onvifConnectMutex);
    if (!s_pSDKSocket)
        s_pSDKSocket = new COnvifConnect();
    return s_pSDKSocket;
}

// Deleting a null pointer does nothing, so a repeated call is harmless. A later Instance call
// builds a new object and sets the library up again.
void COnvifConnect::UnInstace()
{
    std::lock_guard lock(g_onvifConnectMutex);
    delete s_pSDKSocket;
    s_pSDKSocket = nullptr;
}

COnvifConnect::COnvifConnect()
{
    InitSdk();
}

COnvifConnect::~COnvifConnect()
{
    ONVIF_SDK_CleanUp();
}

void COnvifConnect::InitSdk()
{
    // The library is initialised before the callbacks are registered. Both registrations pass this
    // object, which the static callbacks cast back to reach its members.
    ONVIF_SDK_Init();
    s_bEnableSDK = ONVIF_SDK_SetDisconnectCB(OnvifDisConnectBackCallFunc, this) != 0;
    ONVIF_SDK_SetAlarmCB(OnvifAlarmCallback, this);
}

void COnvifConnect::OnvifAlarmCallback(int32_t lLoginID, int32_t nType, int32_t nChannel, int32_t nState,
                                       const EZ_SDK_SYSTEM_TIME* pTime, void* pUser)
{
    auto* self = static_cast<COnvifConnect*>(pUser);
    if (!self || !pTime)
        return;
    // The own devices' event codes: 1 a local input, 4 motion.
    const bool motion = nType == EZ_ALARM_MOTION;
    const bool input = nType == EZ_ALARM_DIGITAL_INPUT;
    VendorAlarm alarm;
    alarm.nChannel = nChannel;
    // A motion alarm with nState 1 becomes event 4, status 0; an input with nState 1 becomes event
    // 1, status 1. Any other type gets event 0 and is announced below as AlarmType_Loss.
    alarm.nEvent = motion ? 4 : input ? 1 : 0;
    // The own devices' state word: 0 starts an alarm and 1 ends it, the other way round for inputs.
    alarm.nStatus = input ? (nState != 0 ? 1 : 0) : (nState != 0 ? 0 : 1);
    alarm.year = pTime->year;
    alarm.month = pTime->month;
    alarm.day = pTime->day;
    alarm.wday = pTime->wday;
    alarm.hour = pTime->hour;
    alarm.minute = pTime->minute;
    alarm.second = pTime->second;
    self->NotifyAlarm(lLoginID, motion ? AlarmType_Motion : input ? AlarmType_Sensor : AlarmType_Loss, alarm);
}

int32_t COnvifConnect::OnvifDisConnectBackCallFunc(int32_t lLoginID, int32_t, int32_t, void* pUser)
{
    auto* self = static_cast<COnvifConnect*>(pUser);
    if (!self)
        return 1;
    self->NotifyDisconnect(lLoginID);
    return 0;
}

// Returns the login handle, where only a value above 0 is a login, and puts the outcome in
// pOut->errorno: 1 for success, otherwise an engine error code. An address that can't be used
// gives 0 without contacting the device.
int32_t COnvifConnect::ConnectDevice(Olvar_DeviceInfo devInfo, Olvar_DeviceInfo* pOut)
{
    if (!pOut)
        return OLVAR_CLIENT_ERROR_PARAM;
    ONVIF_SDK_SetConnectParam(kConnectWaitMs, kConnectTries);
    QString address = ReadFixedText(devInfo.IP);
    // Built before ResolveIpv4 runs, so the failure log and its key keep the address as it was
    // configured.
    const QString where = QStringLiteral("%1:%2").arg(address).arg(devInfo.port);
    // The port is checked while still a wide integer, because the cast to 16 bits below would turn
    // 65536 into 0. Only the address and automatic login types need a name that resolves; other
    // types hand their text to the library as it is.
    if (address.isEmpty() || devInfo.port < 0 || devInfo.port > 65535 ||
        ((devInfo.loginType == DeviceLoginType_Addr || devInfo.loginType == DeviceLoginType_Auto) &&
         !ResolveIpv4(address))) {
        pOut->errorno = OLVAR_CLIENT_ERROR_PARAM;
        NoteLogin(where, pOut->errorno);
        return 0;
    }
    int32_t error = 0;
    const int32_t handle =
        ONVIF_SDK_Login(address.toUtf8().constData(), static_cast<uint16_t>(devInfo.port),
                        ReadFixedText(devInfo.username).toUtf8().constData(),
                        ReadFixedText(devInfo.password).toUtf8().constData(), 0, 0, 0, &error);
    // The structures start zeroed, so a query that fills in nothing yields an empty serial number
    // and no alarm inputs or outputs.
    EZ_SDK_GENERAL_INFO general{};
    int32_t returned = 0;
    ONVIF_SDK_QueryDevInfo(handle, 0, -1, &general, sizeof general, &returned);
    CopyFixedText(pOut->cloudSn, ReadFixedText(general.serialNo, 64));
    EZ_SDK_ABILITY_GENERAL ability{};
    ONVIF_SDK_GetDevAbility(handle, EZ_ABILITY_GENERAL, -1, &ability, sizeof ability, &returned);
    pOut->alarmInputNum = ability.numAlarmIn;
    pOut->alarmChannelNum = ability.numAlarmOut;
    // Device types that match neither branch leave the channel counts in pOut as they came in.
    if (general.devType == EZ_SDK_DEV_DVR || general.devType == EZ_SDK_DEV_IPC) {
        pOut->analogChanNum = 1;
        pOut->digtalChanNum = 0;
    } else if (general.devType == EZ_SDK_DEV_HVR) {
        int32_t mode = 0;
        ONVIF_SDK_GetDevConfig(handle, EZ_CONFIG_CH_MODE, -1, &mode, sizeof mode, &returned);
        // Zeroed at the start, so if the query fills in nothing modeNum is 0, the bound below
        // rejects every mode and the channel counts in pOut stay untouched.
        auto modes = std::make_unique<EZ_SDK_ABILITY_HVR_CH_MODE>();
        *modes = EZ_SDK_ABILITY_HVR_CH_MODE{};
        ONVIF_SDK_GetDevAbility(handle, EZ_ABILITY_HVR_CH_MODE, -1, modes.get(), sizeof *modes, &returned);
        // The device's mode index is bounded by the table it reported.
        if (mode >= 0 && mode < std::min<int32_t>(modes->modeNum, std::size(modes->mode))) {
            pOut->analogChanNum = SumOf(modes->mode[mode].analogCap);
            pOut->digtalChanNum = SumOf(modes->mode[mode].digitalCap);
        }
    }
    // Talpin's numbers mean other things to the engine: its connect failure would read as a device
    // removed from the store, which is never logged in again.
    pOut->errorno = handle > 0 ? 1 : CErrorParser::ParseError(error, DeviceVendor_Onvif);
    // Successes are passed on too, since they clear the remembered failure for this address.
    NoteLogin(where, pOut->errorno);
    return handle;
}

// Keeps the last failure code for each address and port. Two timeouts in a row give one log line,
// and a wrong password after them gives another. A success erases the entry, so the next timeout
// is logged again.
void COnvifConnect::NoteLogin(const QString& where, int32_t nResult)
{
    std::lock_guard lock(m_failureMutex);
    if (nResult > 0) {
        m_lastFailure.erase(where);
        return;
    }
    // A device that stays down is tried again and again: the log says why once, and again when that changes.
    auto [it, added] = m_lastFailure.try_emplace(where, nResult);
    if (!added && it->second == nResult)
        return;
    it->second = nResult;
    CWriteLogThread::Instance()->AddErrorLog(
        QStringLiteral("ONVIF login to %1 failed: %2").arg(where, FailureText(nResult)));
}

int COnvifConnect::DisconnectDevice(int32_t lLoginHandle)
{
    return ONVIF_SDK_Logout(lLoginHandle);
}

// Starts a live stream whose packets go to pFunc; the window handle is ignored. A result of 0 or
// less means no stream, and then no callback is filed.
int32_t COnvifConnect::ConnectChanel(int32_t lLoginHandle, int32_t nChannel, int32_t nStream, uintptr_t,
                                     fChannelRealDataCallBack pFunc, intptr_t dwUser)
{
    // Held over both the start and the filing of the callback, because the handle that serves as
    // its key exists only once the stream has started.
    std::lock_guard lock(m_csRealClient);
    EZ_SDK_REALPLAY_REQ req{};
    req.channel = nChannel;
    req.stream = nStream;
    const int32_t handle = ONVIF_SDK_StartRealPlay(lLoginHandle, req, OnvifRealDataCallback, this);
    if (handle > 0) {
        __Real_Func f;
        f.func = pFunc;
        f.dwUserParm = dwUser;
        AddRealFuncByHandle(handle, f);
    }
    return handle;
}

void COnvifConnect::OnvifRealDataCallback(int32_t lRealHandle, EZ_SDK_PACKET_INFO* pPacket, char* pBuffer,
                                          uint32_t dwSize, void* pUser)
{
    auto* self = static_cast<COnvifConnect*>(pUser);
    if (!self || !pPacket)
        return;
    // Carries the picture's aspect ratio times 10000 for I-frames: 1920 by 1080 gives 17777,
    // rounded down. Other packets, and I-frames without a height, carry 0, which also avoids
    // dividing by zero. The product is formed in 64 bits so that a large width can't overflow it.
    uint32_t type = 0;
    if (pPacket->packetType == EZ_PACKET_I_FRAME && pPacket->height != 0)
        type = static_cast<uint32_t>(static_cast<int64_t>(pPacket->width) * 10000 / pPacket->height);
    self->RealDataCallBack(lRealHandle, type, pBuffer, dwSize);
}

int COnvifConnect::DisconnectChannel(int32_t lPlayHandle, int32_t, int32_t)
{
    // The stream is stopped before its callback is removed, and the removal happens even if the
    // stop fails.
    const int result = ONVIF_SDK_StopRealPlay(lPlayHandle) != 0 ? 1 : 0;
    DelRealFuncByHandle(lPlayHandle);
    return result;
}

bool COnvifConnect::MakeKeyFrame(int32_t lLoginHandle, int32_t nChannel, int32_t nStream)
{
    return ONVIF_SDK_ForceIFrame(lLoginHandle, nChannel, nStream) != 0;
}

bool COnvifConnect::PtzCmdCtrl(int32_t lLoginHandle, int32_t nCommand, int32_t nChannel, PtzCfgParam* pParam,
                               char*, uint32_t, bool)
{
    if (!pParam)
        return false;
    EZ_SDK_PTZ_OPT opt{};
    opt.cmd = OperationOf(nCommand);
    opt.arg1 = pParam->lParam1;
    opt.arg2 = pParam->lParam2;
    // Only a result above 0 counts as success here, so a negative code is not mistaken for one.
    return ONVIF_SDK_PTZ_Control(lLoginHandle, nChannel, opt, pParam->bStop ? 1 : 0) > 0;
}

int COnvifConnect::QueryRecrodFile(VG_QUERY_RECORD query, fRecordQueryCallBack pFunc, intptr_t dwUser)
{
    // The refusal also goes to the callback, on the calling thread and before this method returns,
    // with a null record pointer the callback must accept.
    if (pFunc)
        pFunc(static_cast<int32_t>(query.lLoginID), nullptr, OLVAR_CLIENT_ERROR_NOT_SUPPORT, dwUser);
    return OLVAR_CLIENT_ERROR_NOT_SUPPORT;
}

int32_t COnvifConnect::PlaybackByRecordFile(int32_t, int32_t, VG_RECORD_INFO*, fPlayPosCallBack,
                                            fPlayDataCallBack, intptr_t, uintptr_t)
{
    // An error code in the place of a play handle; neither callback is called.
    return OLVAR_CLIENT_ERROR_NOT_SUPPORT;
}

int32_t COnvifConnect::DownLoadByRecordFile(int32_t, int32_t, VG_RECORD_INFO*, const char*, fPlayPosCallBack,
                                            intptr_t)
{
    return OLVAR_CLIENT_ERROR_NOT_SUPPORT;
}

bool COnvifConnect::PausePlayback(int32_t, int32_t, int32_t, bool)
{
    return false;
}

bool COnvifConnect::StopPlayback(int32_t, int32_t, int32_t)
{
    return false;
}

bool COnvifConnect::StopDownLoad(int32_t, int32_t, int32_t)
{
    return false;
}

bool COnvifConnect::SeekPlayBack(int32_t, uint32_t, uint32_t, int32_t, int32_t)
{
    return false;
}

// On return pCount holds the number of entries written to pList, which is 0 after a failed search.
bool COnvifConnect::SearchDevice(Olvar_LanDeviceInfo* pList, int32_t nMax, int32_t* pCount, int32_t nWaitMs)
{
    if (!pList || !pCount)
        return false;
    // What the count says on entry is the capacity; the list itself holds no more than nMax.
    const int32_t capacity = std::clamp(std::min(*pCount, nMax), 0, kMaxSearch);
    std::vector<EZ_SDK_SEARCH_DEVICE> found(static_cast<std::size_t>(capacity));
    int32_t n = 0;
    const int32_t ok = ONVIF_SDK_SearchDevice(found.data(), capacity, &n, nWaitMs);
    // The library's count is held to the buffer's size, so the loop can't run past found or pList.
    n = ok ? std::clamp(n, 0, capacity) : 0;
    for (int32_t i = 0; i < n; ++i) {
        const EZ_SDK_SEARCH_DEVICE& d = found[static_cast<std::size_t>(i)];
        Olvar_LanDeviceInfo& out = pList[i];
        out.vendorType = DeviceVendor_Onvif;
        out.devcType = d.devType;
        CopyFixedText(out.name, ReadFixedText(d.hostname, 64));
        // Only the first network interface of a device is reported.
        CopyFixedText(out.IP, ReadFixedText(d.interfaces[0].hostIP, 16));
        CopyFixedText(out.submask, ReadFixedText(d.interfaces[0].subMask, 16));
        CopyFixedText(out.gateway, ReadFixedText(d.interfaces[0].gateway, 16));
        CopyFixedText(out.mac, ReadFixedText(d.interfaces[0].mac));
        out.TCPPort = d.tcpPort;
        out.UDPPort = d.udpPort;
        out.HttpPort = d.httpPort;
        // A device without a serial number gets one derived from its MAC, by the same function the
        // system's own devices use.
        const QString serial = ReadFixedText(d.serialNo, 32);
        CopyFixedText(out.cloudSn,
                      serial.isEmpty() ? COlvConnect::DerivedSerial(d.interfaces[0].mac) : serial);
    }
    *pCount = n;
    return ok != 0;
}

// Fills the record with the time in UTC and gives the local zone separately as minutes.
void COnvifConnect::TimeRecord(std::time_t now, EZ_SDK_PROC_SET_TIME& out)
{
    out = EZ_SDK_PROC_SET_TIME{};
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::tm local{};
    localtime_r(&now, &local);
    // std::tm counts years from 1900 and months from 0, hence the additions.
    out.time = {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, 0, utc.tm_hour, utc.tm_min, utc.tm_sec};
    // tm_gmtoff is seconds east of UTC and includes daylight saving, while the record gets the
    // opposite sign: two hours east is 7200 seconds and becomes -120.
    out.timezonemin = static_cast<int32_t>(-local.tm_gmtoff / 60);
}

void COnvifConnect::TimeToLocal(int64_t nTime, _VG_SYSTEM_TIME& out)
{
    std::tm tm{};
    // If the time can't be converted, out keeps its former contents.
    if (!LocalTimeOf(nTime, tm))
        return;
    TimeToSystemTime(out, nTime);
    // Set after TimeToSystemTime so that these values stand. A negative tm_isdst, meaning unknown,
    // becomes 0.
    out.wday = tm.tm_wday;
    out.isdst = tm.tm_isdst > 0 ? 1 : 0;
}

void COnvifConnect::TimeToLocal(int64_t nTime, OnvifDateTime& out)
{
    TimeToSystemTime(out, nTime);
}

int64_t COnvifConnect::LocalToTime(const _VG_SYSTEM_TIME& time)
{
    return SystemTimeToTime(time);
}

int64_t COnvifConnect::LocalToTime(const OnvifDateTime& time)
{
    return SystemTimeToTime(time);
}

// Writes each piece as an offset and length into pText, copying no text, so the pieces are useful
// only along with that string. "a,,b" gives {0,1}, {2,0} and {3,1}: empty pieces in the middle are
// kept. Text beyond nMax pieces is dropped.
int COnvifConnect::SplitText(const char* pText, char cSeparator, OnvifTextPiece* pPieces, int nMax)
{
    if (!pText || !pPieces)
        return 0;
    const auto length = static_cast<int32_t>(std::strlen(pText));
    int count = 0;
    int32_t start = 0;
    while (count < nMax) {
        const auto* sep = static_cast<const char*>(
            std::memchr(pText + start, cSeparator, static_cast<std::size_t>(length - start)));
        const int32_t end = sep ? static_cast<int32_t>(sep - pText) : length;
        // Nothing is left after the last separator, so "a," gives one piece and an empty text
        // gives none.
        if (!sep && end == start)
            break;
        pPieces[count++] = {start, end - start};
        if (!sep)
            break;
        start = end + 1;
    }
    return count;
}

bool COnvifConnect::SynDeviceTime(int32_t lLoginHandle)
{
    EZ_SDK_PROC_SET_TIME t;
    TimeRecord(std::time(nullptr), t);
    // For DevProc only a negative result is a failure; 0 counts as success, unlike in most calls
    // above.
    return ONVIF_SDK_DevProc(lLoginHandle, SET_UTC_TIME_ZONE, &t, sizeof t) >= 0;
}

int COnvifConnect::ModifyIPWithoutLogin(tagOlvar_AddrConfig*)
{
    return 0;
}

bool COnvifConnect::SetAlarmEnable(int32_t lLoginHandle, bool bEnable)
{
    return (bEnable ? ONVIF_SDK_AttachAlarm(lLoginHandle) : ONVIF_SDK_DetachAlarm(lLoginHandle)) != 0;
}

bool COnvifConnect::RebootDevice(int32_t lLoginHandle)
{
    return ONVIF_SDK_DevProc(lLoginHandle, REBOOT_DEV, nullptr, 0) >= 0;
}
