/*
 * Connects the engine to devices through the dhnetsdk client library: login, live streams, camera
 * control, record search, playback, download, network search and alarms. One shared instance
 * initialises the library and registers itself as the user value of two static callbacks, which
 * pass alarms and lost logins on to NotifyAlarm and NotifyDisconnect. ConnectDevice yields the
 * login handle that the device calls need, and starting a stream, playback or download yields a
 * further handle for stopping it. QueryRecrodFile packs each record's identity into a file name,
 * and DownLoadByRecordFile needs that name unchanged to find the record again.
 */
#include "CDHConnect.h"

#include "CErrorParser.h"
#include "FixedText.h"
#include "dhnetsdk.h"
#include "global/EngineLog.h"
#include "global/ToolFunctions.h"

#include <QDebug>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <vector>

namespace {

constexpr int32_t kConnectWaitMs = 5000;
constexpr int32_t kConnectTries = 2;
constexpr int32_t kNetWaitMs = 8000;
constexpr int32_t kNetConnectMs = 3000;
constexpr int32_t kNetConnectTries = 3;
constexpr int32_t kNetSubConnectSpaceMs = 100;
constexpr int32_t kQueryWaitMs = 5000;
// The highest command number PtzCmdCtrl passes to the library.
constexpr int32_t kPtzBasicLast = 13;
// A larger page than any device answers; a bad request size must not become a huge allocation.
constexpr int32_t kMaxRecordPage = 4096;
// Both the printing and the scanning format, so a change must suit snprintf and sscanf alike. A
// record of channel 1 may read /idea0/2024-03-05/001/08.30.00-09.00.00[0 1a2b][1 0][0].h264: the
// brackets hold drive and cluster, type and importance, and the hint, all in hexadecimal.
constexpr char kRecordNameFormat[] =
    "/idea0/%04d-%02d-%02d/%03d/%02d.%02d.%02d-%02d.%02d.%02d[%x %x][%x %x][%x].h264";

// Guards creating and deleting the instance, not the calls made through the returned pointer.
std::mutex g_dHConnectMutex;

DH_NET_TIME ToNetTime(int64_t seconds)
{
    std::tm tm{};
    LocalTimeOf(seconds, tm);
    // std::tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1. The result is
    // local wall time and carries no time zone.
    return {static_cast<uint32_t>(tm.tm_year + 1900), static_cast<uint32_t>(tm.tm_mon + 1),
            static_cast<uint32_t>(tm.tm_mday),        static_cast<uint32_t>(tm.tm_hour),
            static_cast<uint32_t>(tm.tm_min),         static_cast<uint32_t>(tm.tm_sec)};
}

void ToSystemTime(const DH_NET_TIME& t, _VG_SYSTEM_TIME& out)
{
    // Cleared first, so that fields not set below hold zero.
    out = _VG_SYSTEM_TIME{};
    out.year = static_cast<int32_t>(t.dwYear);
    out.month = static_cast<int32_t>(t.dwMonth);
    out.day = static_cast<int32_t>(t.dwDay);
    out.hour = static_cast<int32_t>(t.dwHour);
    out.minute = static_cast<int32_t>(t.dwMinute);
    out.second = static_cast<int32_t>(t.dwSecond);
}

// The file name that carries a record's whole identity through the engine's record lists.
void RecordName(const NET_RECORDFILE_INFO& f, char (&out)[108])
{
    // Each field is held to its width in the name, so that a device's nonsense cannot cut the name short.
    auto i = [](uint32_t v, uint32_t max) { return static_cast<int>(std::min(v, max)); };
    // The limits match the digits of the format and keep the part before the first bracket at 39
    // characters or fewer. A month of 4000000000 is written as 99. The record's size is not in the
    // name.
    std::snprintf(out, sizeof out, kRecordNameFormat, i(f.starttime.dwYear, 9999), i(f.starttime.dwMonth, 99),
                  i(f.starttime.dwDay, 99), i(f.ch, 999), i(f.starttime.dwHour, 99),
                  i(f.starttime.dwMinute, 99), i(f.starttime.dwSecond, 99), i(f.endtime.dwHour, 99),
                  i(f.endtime.dwMinute, 99), i(f.endtime.dwSecond, 99), f.driveno, f.startcluster,
                  unsigned{f.nRecordFileType}, unsigned{f.bImportantRecID}, unsigned{f.bHint});
}

// Reads a record's identity back from its file name; false when the name is not one of ours.
bool ParseRecordName(const char* name, NET_RECORDFILE_INFO& f)
{
    int y = 0, mo = 0, d = 0, ch = 0, h1 = 0, mi1 = 0, s1 = 0, h2 = 0, mi2 = 0, s2 = 0;
    unsigned drive = 0, cluster = 0, type = 0, important = 0, hint = 0;
    // The widths in the format also limit how many digits each field takes, and %d reads "08" as
    // decimal 8 despite the leading zero.
    const int n = std::sscanf(name, kRecordNameFormat, &y, &mo, &d, &ch, &h1, &mi1, &s1, &h2, &mi2, &s2,
                              &drive, &cluster, &type, &important, &hint);
    const int fields[] = {y, mo, d, ch, h1, mi1, s1, h2, mi2, s2};
    // All 15 fields must have been read. %d accepts a minus sign, so negative values are refused
    // before the conversion to unsigned would turn them into huge ones.
    if (n != 15 || std::any_of(std::begin(fields), std::end(fields), [](int v) { return v < 0; }))
        return false;
    auto u = [](int v) { return static_cast<uint32_t>(v); };
    f.ch = u(ch);
    f.starttime = {u(y), u(mo), u(d), u(h1), u(mi1), u(s1)};
    // The name holds one date, which both times take.
    f.endtime = {u(y), u(mo), u(d), u(h2), u(mi2), u(s2)};
    f.driveno = drive;
    f.startcluster = cluster;
    f.nRecordFileType = static_cast<uint8_t>(type);
    f.bImportantRecID = static_cast<uint8_t>(important);
    f.bHint = static_cast<uint8_t>(hint);
    return true;
}

} // namespace

CDHConnect* CDHConnect::s_pSDKSocket = nullptr;
bool CDHConnect::s_bEnableSDK = false;

CDHConnect* CDHConnect::Instance()
{
    std::lock_guard lock(g_dHConnectMutex);
    // After UnInstace the next call builds a new instance and initialises the library again.
    if (!s_pSDKSocket)
        s_pSDKSocket = new CDHConnect();
    return s_pSDKSocket;
}

void CDHConnect::UnInstace()
{
    std::lock_guard lock(g_dHConnectMutex);
    // Deleting null does nothing, so this may be called without an instance. Pointers handed out
    // earlier are dangling afterwards.
    delete s_pSDKSocket;
    s_pSDKSocket = nullptr;
}

CDHConnect::CDHConnect()
{
    InitSdk();
}

CDHConnect::~CDHConnect()
{
    // Ends the library's use of the callbacks that carry this object's address, so it belongs to
    // the end of the object's life.
    CLIENT_Cleanup();
}

void CDHConnect::InitSdk()
{
    // The object's address travels through the library as an integer and comes back to the static
    // callbacks as dwUser.
    s_bEnableSDK = CLIENT_Init(DisConnectBackCallFunc, reinterpret_cast<intptr_t>(this)) != 0;
    // No reconnect handler is given; the engine learns of a lost login through
    // DisConnectBackCallFunc.
    CLIENT_SetAutoReconnect(nullptr, 0);
    CLIENT_SetDVRMessCallBack(MessCallBack, reinterpret_cast<intptr_t>(this));
}

int32_t CDHConnect::MessCallBack(int32_t lCommand, int32_t lLoginID, char* pBuf, uint32_t dwBufLen, char*,
                                 int32_t, intptr_t dwUser)
{
    auto* self = reinterpret_cast<CDHConnect*>(dwUser);
    if (!self || !pBuf)
        return 1;
    // The engine's alarm type and the own devices' event code of each message.
    int32_t type = 0;
    int32_t event = 0;
    switch (lCommand) {
    case DH_ALARM_ALARM_EX:
        type = AlarmType_Sensor;
        event = 1;
        break;
    case DH_MOTION_ALARM_EX:
        type = AlarmType_Motion;
        event = 4;
        break;
    case DH_VIDEOLOST_ALARM_EX:
        type = AlarmType_Loss;
        event = 5;
        break;
    case DH_SHELTER_ALARM_EX:
        type = AlarmType_Blind;
        event = 6;
        break;
    // Other messages are left alone, and the result is 1 on every path.
    default:
        return 1;
    }
    VendorAlarm alarm;
    alarm.nEvent = event;
    // The own devices' state word of an alarm that starts: 1 for inputs, 0 for the others.
    alarm.nStatus = type == AlarmType_Sensor ? 1 : 0;
    // Stamped once from this machine's clock, so all channels of one message carry the same time.
    TimeToSystemTime(alarm, std::time(nullptr));
    // The buffer holds one byte per channel, and its index is the channel number. The bytes 0, 1,
    // 0, 1 raise alarms for channels 1 and 3; a zero byte reports nothing, so the end of an alarm
    // is not passed on.
    for (uint32_t channel = 0; channel < dwBufLen; ++channel) {
        if (pBuf[channel] == 0)
            continue;
        alarm.nChannel = static_cast<int32_t>(channel);
        self->NotifyAlarm(lLoginID, type, alarm);
    }
    return 1;
}

void CDHConnect::DisConnectBackCallFunc(int32_t lLoginID, char*, int32_t, intptr_t dwUser)
{
    if (auto* self = reinterpret_cast<CDHConnect*>(dwUser))
        self->NotifyDisconnect(lLoginID);
}

int32_t CDHConnect::ConnectDevice(Olvar_DeviceInfo devInfo, Olvar_DeviceInfo* pOut)
{
    // Success returns the library's login handle, which is above 0; an address that cannot be
    // resolved returns 0, other failures an error code. The checks before the login leave pOut
    // untouched.
    if (!pOut)
        return OLVAR_CLIENT_ERROR_PARAM;
    // These limits are set for the library and not for one login, so they are in place before
    // CLIENT_Login below.
    CLIENT_SetConnectTime(kConnectWaitMs, kConnectTries);
    NET_PARAM param{};
    param.nWaittime = kNetWaitMs;
    param.nConnectTime = kNetConnectMs;
    param.nConnectTryNum = kNetConnectTries;
    param.nSubConnectSpaceTime = kNetSubConnectSpaceMs;
    CLIENT_SetNetworkParam(&param);
    if (devInfo.loginType == DeviceLoginType_CloudSN)
        return OLVAR_CLIENT_ERROR_NOT_SUPPORT;
    QString address = ReadFixedText(devInfo.IP);
    if (!ResolveIpv4(address))
        return 0;
    // The library takes a 16-bit port; without the check 65537 would be cut to port 1.
    if (devInfo.port < 0 || devInfo.port > 65535)
        return OLVAR_CLIENT_ERROR_PARAM;
    NET_DEVICEINFO info{};
    int32_t error = 0;
    const int32_t handle = CLIENT_Login(address.toUtf8().constData(), static_cast<uint16_t>(devInfo.port),
                                        ReadFixedText(devInfo.username).toUtf8().constData(),
                                        ReadFixedText(devInfo.password).toUtf8().constData(), &info, &error);
    if (handle <= 0) {
        // The library's last error is read right after the failed login, before another call can
        // replace it, and is then translated to the engine's codes.
        const int32_t code =
            CErrorParser::ParseError(static_cast<int32_t>(CLIENT_GetLastError()), DeviceVendor_DH);
        pOut->errorno = code;
        return code;
    }
    pOut->errorno = 1;
    pOut->analogChanNum = info.byChanNum;
    pOut->digtalChanNum = 0;
    // The device type is derived from the channel count alone: exactly one channel makes it a
    // camera, any other number a recorder.
    pOut->devcType = info.byChanNum == 1 ? DeviceType_IPC : DeviceType_DVR;
    pOut->alarmInputNum = info.byAlarmInPortNum;
    pOut->alarmChannelNum = info.byAlarmOutPortNum;
    // Each successful login also sets the device's clock. The result is ignored, so a device that
    // refuses the time stays connected.
    SynDeviceTime(handle);
    return handle;
}

int CDHConnect::DisconnectDevice(int32_t lLoginHandle)
{
    return CLIENT_Logout(lLoginHandle) != 0 ? 1 : 0;
}

int32_t CDHConnect::ConnectChanel(int32_t lLoginHandle, int32_t nChannel, int32_t nStream, uintptr_t,
                                  fChannelRealDataCallBack pFunc, intptr_t dwUser)
{
    std::lock_guard lock(m_csRealClient);
    // Streams 0 and 1 have types of their own; any other number asks for the general live type.
    const int32_t type = nStream == 0   ? DH_RType_Realplay_0
                         : nStream == 1 ? DH_RType_Realplay_1
                                        : DH_RType_Realplay;
    // The 0 stands in place of a window handle: the library gets no window to draw into, and the
    // stream reaches the engine as data.
    const int32_t handle = CLIENT_RealPlayEx(lLoginHandle, nChannel, 0, type);
    if (handle <= 0) {
        qCDebug(lcEngineVideo, "NTDC !IsRealPlay() failed");
        return 0;
    }
    // The library calls the engine's callback itself.
    if (CLIENT_SetRealDataCallBack(handle, pFunc, dwUser)) {
        __Real_Func f;
        f.func = pFunc;
        f.dwUserParm = dwUser;
        // Kept under the play handle until DisconnectChannel removes it.
        AddRealFuncByHandle(handle, f);
    }
    return handle;
}

int CDHConnect::DisconnectChannel(int32_t lPlayHandle, int32_t, int32_t)
{
    const int result = CLIENT_StopRealPlay(lPlayHandle) != 0 ? 1 : 0;
    // Removed even when stopping failed, so no entry is left behind for a handle the engine has
    // given up.
    DelRealFuncByHandle(lPlayHandle);
    return result;
}

bool CDHConnect::MakeKeyFrame(int32_t lLoginHandle, int32_t nChannel, int32_t nStream)
{
    return CLIENT_MakeKeyFrame(lLoginHandle, nChannel, nStream) != 0;
}

bool CDHConnect::PtzCmdCtrl(int32_t lLoginHandle, int32_t nCommand, int32_t nChannel, PtzCfgParam* pParam,
                            char*, uint32_t, bool)
{
    // Commands outside 0 to 13 are refused here and do not reach the device. Of the parameters,
    // lParam1 and the stop flag are passed on.
    if (!pParam || nCommand < 0 || nCommand > kPtzBasicLast)
        return false;
    return CLIENT_PTZControl(lLoginHandle, nChannel, static_cast<uint32_t>(nCommand),
                             static_cast<uint32_t>(pParam->lParam1), pParam->bStop ? 1 : 0) != 0;
}

int CDHConnect::QueryRecrodFile(VG_QUERY_RECORD query, fRecordQueryCallBack pFunc, intptr_t dwUser)
{
    // The return value is 1 in every case; the outcome goes through pFunc, which runs before this
    // method returns. A failed search gives one call with -1, an empty one a single call with 0,
    // and three records give a call with 3 followed by one with 0.
    if (!pFunc)
        return 1;
    DH_NET_TIME start = ToNetTime(query.lBegTime);
    DH_NET_TIME end = ToNetTime(query.lEndTime);
    // A negative size becomes 0 and 100000 becomes 4096.
    const int32_t room = std::clamp(query.nMaxSize, 0, kMaxRecordPage);
    std::vector<NET_RECORDFILE_INFO> files(static_cast<std::size_t>(room));
    int32_t count = 0;
    const int32_t result = CLIENT_QueryRecordFile(
        static_cast<int32_t>(query.lLoginID), query.nChannelNo, query.nRecordType, &start, &end, nullptr,
        files.data(), room * static_cast<int32_t>(sizeof(NET_RECORDFILE_INFO)), &count, kQueryWaitMs, 0);
    const int32_t login = static_cast<int32_t>(query.lLoginID);
    if (result != 1) {
        pFunc(login, nullptr, -1, dwUser);
        return 1;
    }
    // The library's count is held to the entries that files really has before it serves as a loop
    // limit.
    count = std::clamp(count, 0, room);
    if (count == 0) {
        pFunc(login, nullptr, 0, dwUser);
        return 1;
    }
    std::vector<VG_DEVICE_RECORD_INFO> records(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const NET_RECORDFILE_INFO& f = files[static_cast<std::size_t>(i)];
        VG_DEVICE_RECORD_INFO& r = records[static_cast<std::size_t>(i)];
        r = VG_DEVICE_RECORD_INFO{};
        r.ch = static_cast<int32_t>(f.ch);
        r.size = static_cast<int32_t>(f.size);
        // The record's real type is not lost: it travels in the file name.
        r.type = 0;
        RecordName(f, r.sFileName);
        ToSystemTime(f.starttime, r.stBeginTime);
        ToSystemTime(f.endtime, r.stEndTime);
    }
    // The records belong to this call, so pFunc has to copy what it wants to keep.
    pFunc(login, records.data(), count, dwUser);
    // Every search ends with one report of nothing more, also after records.
    VG_DEVICE_RECORD_INFO none{};
    none.ch = query.nChannelNo;
    pFunc(login, &none, 0, dwUser);
    return 1;
}

int32_t CDHConnect::PlaybackByRecordFile(int32_t lLoginHandle, int32_t nChannel, VG_RECORD_INFO* pRecord,
                                         fPlayPosCallBack pPosFunc, fPlayDataCallBack pDataFunc,
                                         intptr_t dwUser, uintptr_t)
{
    if (!pRecord)
        return 0;
    // Playback goes by time range and does not need the record's name. Both callbacks receive the
    // same dwUser.
    DH_NET_TIME start = ToNetTime(pRecord->lstartTime);
    DH_NET_TIME end = ToNetTime(pRecord->lendTime);
    return CLIENT_PlayBackByTimeEx(lLoginHandle, nChannel, &start, &end, 0, pPosFunc, dwUser, pDataFunc,
                                   dwUser);
}

int32_t CDHConnect::DownLoadByRecordFile(int32_t lLoginHandle, int32_t, VG_RECORD_INFO* pRecord,
                                         const char* pFileName, fPlayPosCallBack pPosFunc, intptr_t dwUser)
{
    if (!pRecord || !pFileName)
        return 0;
    NET_RECORDFILE_INFO file{};
    const QByteArray name = ReadFixedText(pRecord->name).toUtf8();
    // A name that did not come from QueryRecrodFile ends here with 0. The channel is taken from
    // the name, not from the arguments.
    if (!ParseRecordName(name.constData(), file))
        return 0;
    // The size is missing from the name, so it comes from the record's length.
    file.size = static_cast<uint32_t>(pRecord->length);
    const int32_t handle = CLIENT_DownloadByRecordFile(lLoginHandle, &file, pFileName, pPosFunc, dwUser);
    qCDebug(lcEnginePlayback) << "CDHConnect::DownLoadByRecordFile" << handle << CLIENT_GetLastError();
    return handle;
}

bool CDHConnect::PausePlayback(int32_t lPlayHandle, int32_t, int32_t, bool bPause)
{
    return CLIENT_PausePlayBack(lPlayHandle, bPause ? 1 : 0) != 0;
}

bool CDHConnect::StopPlayback(int32_t lPlayHandle, int32_t, int32_t)
{
    // 0 is what a failed start returns, so it is turned away before the library sees it.
    return lPlayHandle != 0 && CLIENT_StopPlayBack(lPlayHandle) != 0;
}

bool CDHConnect::StopDownLoad(int32_t lFileHandle, int32_t, int32_t)
{
    return lFileHandle != 0 && CLIENT_StopDownload(lFileHandle) != 0;
}

bool CDHConnect::SeekPlayBack(int32_t lPlayHandle, uint32_t dwTimeOffset, uint32_t dwByteOffset, int32_t,
                              int32_t)
{
    return CLIENT_SeekPlayBack(lPlayHandle, dwTimeOffset, dwByteOffset) != 0;
}

bool CDHConnect::SearchDevice(Olvar_LanDeviceInfo* pList, int32_t nMax, int32_t* pCount, int32_t nWaitMs)
{
    // The limit on pages is reused here to bound the allocation; a negative nMax becomes 0.
    const int32_t capacity = std::clamp(nMax, 0, kMaxRecordPage);
    std::vector<DEVICE_NET_INFO> found(static_cast<std::size_t>(capacity));
    int32_t length = 0;
    if (!pList || !pCount ||
        !CLIENT_SearchDevices(reinterpret_cast<char*>(found.data()),
                              capacity * static_cast<int32_t>(sizeof(DEVICE_NET_INFO)), &length,
                              static_cast<uint32_t>(std::max(nWaitMs, 0)), nullptr) ||
        length < static_cast<int32_t>(sizeof(DEVICE_NET_INFO)))
        return false;
    const int32_t records = std::min(length / static_cast<int32_t>(sizeof(DEVICE_NET_INFO)), capacity);
    // On entry *pCount limits how many found records are looked at, on return it holds how many
    // were filled. With 15 found, an nMax of 64 and a *pCount of 10, ten are examined. As nMax
    // bounds this too, pList needs no more than nMax entries.
    const int32_t examine = std::min(records, std::max(*pCount, 0));
    int32_t filled = 0;
    for (int32_t i = 0; i < examine; ++i) {
        const DEVICE_NET_INFO& d = found[static_cast<std::size_t>(i)];
        if (strnlen(d.szIP, sizeof d.szIP) < 6)
            continue;
        Olvar_LanDeviceInfo& out = pList[filled++];
        out.vendorType = DeviceVendor_DH;
        out.devcType = 0;
        CopyFixedText(out.IP, ReadFixedText(d.szIP));
        // The hardware address is read twice: held to the size of mac here, and as the device's
        // serial number in the next step.
        CopyFixedText(out.mac, ReadFixedText(d.szMac, sizeof out.mac));
        CopyFixedText(out.cloudSn, ReadFixedText(d.szMac));
        out.TCPPort = d.nPort;
        CopyFixedText(out.submask, ReadFixedText(d.szSubmask));
        CopyFixedText(out.gateway, ReadFixedText(d.szGateway));
        qCDebug(lcEngineConfig) << "DH Search---->>>"
                                << "IP:" << out.IP << "Mac:" << out.mac << "CloudSn" << out.cloudSn
                                << "Port:" << out.TCPPort << "Mask:" << out.submask
                                << "GateWay:" << out.gateway;
    }
    *pCount = filled;
    return true;
}

bool CDHConnect::SynDeviceTime(int32_t lLoginHandle)
{
    DH_NET_TIME now = ToNetTime(static_cast<int64_t>(std::time(nullptr)));
    return CLIENT_SetupDeviceTime(lLoginHandle, &now) != 0;
}

bool CDHConnect::SetAlarmEnable(int32_t lLoginHandle, bool bEnable)
{
    // Works per login: alarms of a login that listens arrive in MessCallBack, which passes the
    // login handle on with them.
    return (bEnable ? CLIENT_StartListenEx(lLoginHandle) : CLIENT_StopListen(lLoginHandle)) != 0;
}

bool CDHConnect::RebootDevice(int32_t lLoginHandle)
{
    return CLIENT_RebootDev(lLoginHandle) != 0;
}
