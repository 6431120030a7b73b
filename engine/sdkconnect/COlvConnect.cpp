/*
 * Connects the engine to devices through the Dorna library: login, live video, configuration,
 * record search, playback, download, network search and alarms. ConnectDevice yields the login
 * handle that most other calls need. Library callbacks are static and receive the object as their
 * user value, then pass data or events on to the functions callers registered. Record searches run
 * on threads of their own and report page by page, and the destructor waits for them. Separate
 * mutexes guard login waits, logouts, search threads, handlers, the network search and the log, so
 * a slow job in one does not hold up the rest.
 */
#include "COlvConnect.h"

#include "CErrorParser.h"
#include "CKorviPaths.h"
#include "DornaNetSdk.h"
#include "FixedText.h"
#include "OlvarRemoteConfigDefine.h"
#include "global/CRotatingLogFile.h"
#include "global/EngineLog.h"
#include "global/Md5Digest.h"
#include "global/ToolFunctions.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <netdb.h>
#include <vector>

namespace {

constexpr int kConnectTries = 2;
// The connector log keeps about 4 MiB: the current file and three older parts.
constexpr qint64 kConnectLogBytes = 1024 * 1024;
constexpr int kConnectLogParts = 3;
constexpr int kCloudConnectWaitMs = 15000;
constexpr int kCloudConnectTries = 3;
// The three configuration waits are picked by command in GetDevConfig; the 15 seconds also serve
// the slow commands of SetDevConfig.
constexpr int kConfigWaitMs = 3000;
constexpr int kConfigExportWaitMs = 10000;
constexpr int kConfigLongWaitMs = 15000;
constexpr int kSearchOnvifWaitMs = 10000;
constexpr int kSearchLongWaitMs = 30000;
constexpr int kSetConfigWaitMs = 5000;
// A disk action (formatting, partitioning) may take minutes on a real device.
constexpr int kDiskManagerWaitMs = 300000;
constexpr int kFindFileWaitMs = 5000;
constexpr int kAddressChangeWaitMs = 7000;
constexpr int kLogWaitMs = 4000;
constexpr int kRebootWaitMs = 4000;
// Limits one SearchDevice answer: records that do not fit whole into these bytes are not returned.
constexpr int kSearchBufferBytes = 200000;
// The number of files in a full answer. A search goes on to another page only after receiving
// exactly this many.
constexpr int kRecordPage = 64;
// A larger page than any device answers; a bad request size must not become a huge allocation.
constexpr int kMaxRecordPage = 4096;
// Placed in the last field of the device info before a login, so that it reaches the library along
// with the request.
constexpr int32_t kStatusYadrelHarlo = 1004;
constexpr int32_t kLinkCloud = 2;
constexpr int32_t kLinkUuid = 6;

// Record types as the device's file names tell them.
constexpr int32_t kRecordAlarm = 1;
constexpr int32_t kRecordMotion = 2;
constexpr int32_t kRecordRegular = 3;
constexpr int32_t kRecordManual = 4;

// std::tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 becomes year
// 2024, month 1.
Dorna_TIME ToDornaTime(int64_t seconds)
{
    std::tm tm{};
    LocalTimeOf(seconds, tm);
    return {static_cast<uint32_t>(tm.tm_year + 1900), static_cast<uint32_t>(tm.tm_mon + 1),
            static_cast<uint32_t>(tm.tm_mday),        static_cast<uint32_t>(tm.tm_hour),
            static_cast<uint32_t>(tm.tm_min),         static_cast<uint32_t>(tm.tm_sec)};
}

// Rebuilds the library's file entry from an engine record, for playback and download by name.
// Fields not set here stay zero.
Dorna_FILE_DATA ToFileData(const VG_RECORD_INFO& rec)
{
    Dorna_FILE_DATA f{};
    f.ch = rec.chn;
    f.size = rec.length;
    CopyFixedText(f.sFileName, ReadFixedText(rec.name));
    TimeToSystemTime(f.stBeginTime, rec.lstartTime);
    TimeToSystemTime(f.stEndTime, rec.lendTime);
    return f;
}

// Looks for the tag anywhere in the name, in this order, and the first tag found wins: a name
// containing [M] gives 2. A name without a tag counts as a regular record. The name must end with
// a zero, since strstr has no length limit.
int32_t RecordTypeOfName(const char* name)
{
    if (std::strstr(name, "[R]"))
        return kRecordRegular;
    if (std::strstr(name, "[M]"))
        return kRecordMotion;
    if (std::strstr(name, "[H]"))
        return kRecordManual;
    if (std::strstr(name, "[A]"))
        return kRecordAlarm;
    return kRecordRegular;
}

QString Dotted(const CONFIG_IPAddress& a)
{
    return QString::asprintf("%d.%d.%d.%d", a.c[0], a.c[1], a.c[2], a.c[3]);
}

CONFIG_IPAddress FromDotted(const char* text, std::size_t capacity)
{
    CONFIG_IPAddress a{};
    const QByteArray t = ReadFixedText(text, capacity).toUtf8();
    in_addr addr{};
    if (inet_pton(AF_INET, t.constData(), &addr) == 1)
        std::memcpy(a.c, &addr, 4);
    return a;
}

// Shared by both network searches. It writes only the fields named here, so the caller must fill
// the rest of the entry, as SearchDeviceCallBack does for the extra address fields.
void FillLanRecord(const SDK_CONFIG_NET_COMMON_V2& d, Olvar_LanDeviceInfo& out)
{
    out.vendorType = 0;
    out.devcType = 0;
    CopyFixedText(out.name, ReadFixedText(d.HostName));
    CopyFixedText(out.IP, Dotted(d.HostIP));
    CopyFixedText(out.submask, Dotted(d.Submask));
    CopyFixedText(out.gateway, Dotted(d.Gateway));
    CopyFixedText(out.mac, ReadFixedText(d.sMac));
    out.TCPPort = d.TCPPort;
    out.UDPPort = d.UDPPort;
    out.HttpPort = d.HttpPort;
    out.SSLPort = d.SSLPort;
    out.MaxConn = d.MaxConn;
    out.MaxBps = d.MaxBps;
    out.TransferPlan = d.TransferPlan;
    out.bUseHSDownLoad = d.bUseHSDownLoad;
    // A device that reports no serial gets one computed from its MAC address, so that the list
    // entry can still be identified.
    const QString sn = ReadFixedText(d.sSn);
    CopyFixedText(out.cloudSn, sn.isEmpty() ? COlvConnect::DerivedSerial(d.sMac) : sn);
}

} // namespace

COlvConnect* COlvConnect::s_pSDKSocket = nullptr;
bool COlvConnect::s_bEnableSDK = false;

namespace {
// Guards creation and deletion of the shared object, which cannot hold this lock itself because it
// may not exist yet.
std::mutex g_olvConnectMutex;
}

COlvConnect* COlvConnect::Instance()
{
    std::lock_guard lock(g_olvConnectMutex);
    if (!s_pSDKSocket)
        s_pSDKSocket = new COlvConnect();
    return s_pSDKSocket;
}

// The destructor runs while the lock is held and waits for the search threads, so their callbacks
// must not call Instance() meanwhile.
void COlvConnect::UnInstace()
{
    std::lock_guard lock(g_olvConnectMutex);
    delete s_pSDKSocket;
    s_pSDKSocket = nullptr;
}

COlvConnect::COlvConnect()
{
    InitSdk();
}

COlvConnect::~COlvConnect()
{
    // The library is shut down before the threads are joined, while the object that its callbacks
    // point to still exists.
    Dorna_Cleanup();
    // The threads are moved out under the mutex and joined after it is released, so no lock is
    // held during a wait that may be long.
    std::vector<std::thread> all;
    {
        std::lock_guard lock(m_queryMutex);
        for (SQueryThread& q : m_threadQueryRecord)
            if (q.thread.joinable())
                all.push_back(std::move(q.thread));
        for (SQueryThread& q : m_overrunQueries)
            all.push_back(std::move(q.thread));
        m_overrunQueries.clear();
    }
    for (std::thread& t : all) {
        // A thread cannot join itself. If the object is deleted from within a search callback,
        // that thread is detached instead; destroying it while still joinable would end the
        // program.
        if (t.get_id() == std::this_thread::get_id())
            t.detach();
        else
            t.join();
    }
}

// Hands this object to the library as the user value of each callback, so the callbacks must be
// set again whenever a new object is created.
void COlvConnect::InitSdk()
{
    s_bEnableSDK = Dorna_Init(DisConnectBackCallFunc, reinterpret_cast<intptr_t>(this)) != 0;
    Dorna_SetDVRMessCallBack(MessCallBack, reinterpret_cast<intptr_t>(this));
    Dorna_SetSubDisconnectCallBack(DisConnectSubCallFunc, reinterpret_cast<intptr_t>(this));
}

QString COlvConnect::ConnectLogPath()
{
    return CKorviPaths::DataRoot() + "/OlvConnectDeviceLog.txt";
}

void COlvConnect::write_log(const QString& strText)
{
    // A new log object is made for each line, so the lock is what keeps two threads from appending
    // to or rotating the file at the same time.
    std::lock_guard lock(m_logMutex);
    CRotatingLogFile(ConnectLogPath(), kConnectLogBytes, kConnectLogParts).Append(strText);
}

// Returns a login handle above 0 on success. A failed login returns the translated error, also
// stored in pOut->errorno, and a host name that cannot be resolved returns 0. devInfo is a private
// copy, so the address and link mode changed here do not reach the caller.
int32_t COlvConnect::ConnectDevice(Olvar_DeviceInfo devInfo, Olvar_DeviceInfo* pOut)
{
    if (!pOut)
        return CErrorParser::ParseError(Dorna_ILLEGAL_PARAM, DeviceVendor_Olv);
    const bool cloud = devInfo.loginType == DeviceLoginType_CloudSN;
    const QString waitKey = cloud || devInfo.loginType == DeviceLoginType_UUID
                                ? ReadFixedText(devInfo.cloudSn)
                                : QStringLiteral("%1:%2").arg(ReadFixedText(devInfo.IP)).arg(devInfo.port);
    const int waitMs = LoginWaitMs(waitKey, cloud ? kCloudConnectWaitMs : kConnectWaitMs);
    // Takes no login handle, so the setting belongs to no particular device and is given afresh
    // before each login.
    Dorna_SetConnectTime(waitMs, cloud ? kCloudConnectTries : kConnectTries);

    _Dorna_DEVICEINFO info{};
    if (devInfo.vendorType == DeviceVendor_Yadrel_Harlo)
        info.status[31] = kStatusYadrelHarlo;
    int32_t error = 0;
    int32_t handle = 0;
    const QByteArray user = ReadFixedText(devInfo.username).toUtf8();
    const QByteArray password = ReadFixedText(devInfo.password).toUtf8();
    const QByteArray serial = ReadFixedText(devInfo.cloudSn).toUtf8();
    QString address = ReadFixedText(devInfo.IP);
    // Applies to every login type, even those that pass port 0 to the library, and protects the
    // cast to 16 bits below, which would turn 65536 into 0.
    if (devInfo.port < 0 || devInfo.port > 65535)
        return CErrorParser::ParseError(Dorna_ILLEGAL_PARAM, DeviceVendor_Olv);
    const uint16_t port = static_cast<uint16_t>(devInfo.port);

    // Cloud and UUID logins put the serial where the address would go, and the link mode tells the
    // library how to read it.
    if (devInfo.loginType == DeviceLoginType_CloudSN) {
        write_log("-->login type = cloud sn");
        devInfo.linkMode = kLinkCloud;
        handle = Dorna_Login(serial.constData(), 0, user.constData(), password.constData(), &info, &error,
                             kLinkCloud);
    } else if (devInfo.loginType == DeviceLoginType_UUID) {
        devInfo.linkMode = kLinkUuid;
        handle = Dorna_Login(serial.constData(), 0, user.constData(), password.constData(), &info, &error,
                             kLinkUuid);
    } else {
        // IPv6 addresses go to the library as typed. Other login types that reach this branch need
        // an IPv4 address.
        if (devInfo.loginType != DeviceLoginType_IPV6) {
            write_log("-->login type = ip login");
            in_addr probe{};
            // Only text that is not already a dotted address is looked up, which spares a numeric
            // address the name query. The first IPv4 result is used.
            if (inet_pton(AF_INET, address.toUtf8().constData(), &probe) != 1) {
                addrinfo hints{};
                hints.ai_family = AF_INET;
                addrinfo* res = nullptr;
                if (getaddrinfo(address.toUtf8().constData(), nullptr, &hints, &res) != 0 || !res)
                    return 0;
                char dotted[INET_ADDRSTRLEN] = {};
                // The text must be made before freeaddrinfo, as the address it is read from
                // belongs to the result list.
                inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr, dotted,
                          sizeof dotted);
                freeaddrinfo(res);
                address = QString::fromLatin1(dotted);
                CopyFixedText(devInfo.IP, address);
            }
        }
        write_log(QString("before login, ip=%1,port=%2").arg(address).arg(devInfo.port));
        handle = Dorna_Login(address.toUtf8().constData(), port, user.constData(), password.constData(),
                             &info, &error, devInfo.linkMode);
    }

    // Success is passed as 0 whatever error holds, so that it clears a lengthened wait.
    NoteLoginWait(waitKey, waitMs, handle > 0 ? 0 : error);
    if (handle > 0) {
        qCDebug(lcEngineLogin) << "login id = " << handle;
        pOut->errorno = 1;
        write_log(QString("ip=%1,port=%2, login succeed,device type = %3")
                      .arg(address)
                      .arg(devInfo.port)
                      .arg(info.deviceTye));
        pOut->analogChanNum = info.byChanNum;
        pOut->digtalChanNum = info.iDigChannel;
        pOut->alarmInputNum = info.byAlarmInPortNum;
        pOut->alarmChannelNum = info.byAlarmOutPortNum;
        pOut->devcType = info.deviceTye;
        // A UUID login keeps the serial the user entered. Other logins take the one the device
        // reports, and if it reports none, pOut->cloudSn stays as the caller left it.
        if (devInfo.linkMode == kLinkUuid)
            CopyFixedText(pOut->cloudSn, ReadFixedText(devInfo.cloudSn));
        else if (info.sSerialNumber[0] != '\0')
            CopyFixedText(pOut->cloudSn, ReadFixedText(info.sSerialNumber));
        return handle;
    }
    write_log(QString("ip=%1,port=%2,error=%3, login failed").arg(address).arg(devInfo.port).arg(error));
    qCDebug(lcEngineLogin) << "----->>>"
                           << "login failed" << ReadFixedText(info.sCloudErrCode);
    // With failures the translated code is both stored and returned. It is 0 for an error without
    // a table row, so a caller must test for a handle above 0, not merely for a negative value.
    const int32_t code = CErrorParser::ParseError(error, DeviceVendor_Olv);
    pOut->errorno = code;
    return code;
}

// Returns the remembered wait if it is longer than the normal one, so that a device that timed out
// before gets more time but never less than usual.
int COlvConnect::LoginWaitMs(const QString& key, int normalMs)
{
    std::lock_guard lock(m_mutexLoginWait);
    const auto it = m_loginWaitMs.find(key);
    return it == m_loginWaitMs.end() ? normalMs : std::max(normalMs, it->second);
}

// Each timeout doubles the wait up to a ceiling: after 15000 ms without an answer the next attempt
// gets 30000 ms, or kLongestLoginWaitMs if that is less. Success or any other error shows that
// waiting longer is not the cure, so the entry is dropped.
void COlvConnect::NoteLoginWait(const QString& key, int waitedMs, int32_t error)
{
    std::lock_guard lock(m_mutexLoginWait);
    if (error == Dorna_SDK_TIMEOUT)
        m_loginWaitMs[key] = std::min(2 * waitedMs, kLongestLoginWaitMs);
    else
        m_loginWaitMs.erase(key);
}

// Gives each login its own mutex, created on first use. The shared pointer keeps it alive for a
// thread still holding it after DisconnectDevice has erased the map entry.
std::shared_ptr<std::mutex> COlvConnect::LogoutLock(int32_t lLoginHandle)
{
    std::lock_guard lock(m_mutexLogout);
    std::shared_ptr<std::mutex>& held = m_logoutLocks[lLoginHandle];
    if (!held)
        held = std::make_shared<std::mutex>();
    return held;
}

int COlvConnect::DisconnectDevice(int32_t lLoginHandle)
{
    const std::shared_ptr<std::mutex> device = LogoutLock(lLoginHandle);
    int result = 0;
    {
        // Only this device's mutex is held during the library call. The map's mutex is taken
        // afterwards, so a slow logout does not block work on other devices.
        std::lock_guard lock(*device);
        result = Dorna_Logout(lLoginHandle) != 0 ? 1 : 0;
    }
    std::lock_guard lock(m_mutexLogout);
    m_logoutLocks.erase(lLoginHandle);
    return result;
}

int32_t COlvConnect::ConnectChanel(int32_t lLoginHandle, int32_t nChannel, int32_t nStream, uintptr_t,
                                   fChannelRealDataCallBack pFunc, intptr_t dwUser)
{
    Dorna_CLIENTINFO client{};
    client.nChannel = nChannel;
    client.nStream = nStream;
    const int32_t handle = Dorna_RealPlay(lLoginHandle, &client);
    // A handle of 0 means failure here, and handles are passed on unchanged, without a shift by
    // one.
    if (handle != 0) {
        __Real_Func f;
        f.func = pFunc;
        f.dwUserParm = dwUser;
        // The function is stored before the library is told to deliver data, so that the first
        // buffer already finds its receiver.
        AddRealFuncByHandle(handle, f);
        Dorna_SetRealDataCallBack(handle, OlvCallbackFuncRealData, reinterpret_cast<intptr_t>(this));
    } else {
        qCDebug(lcEngineVideo, "Start RealPlay Error,loginhandle=%d, channel=%d,stream = %d, error = %d",
                lLoginHandle, nChannel, nStream, Dorna_GetLastError());
    }
    return handle;
}

int COlvConnect::DisconnectChannel(int32_t lPlayHandle, int32_t lLoginHandle, int32_t)
{
    // One device's stops and logout wait for each other, never for another device's.
    const std::shared_ptr<std::mutex> device = LogoutLock(lLoginHandle);
    std::lock_guard lock(*device);
    // Delivery is switched off first, then the stream is stopped, and the stored function goes
    // last, so that data arriving during the stop does not look for a missing entry. The second
    // argument must be the login handle, since it selects the mutex shared with DisconnectDevice.
    Dorna_SetRealDataCallBack(lPlayHandle, nullptr, 0);
    const int result = Dorna_StopRealPlay(lPlayHandle) != 0 ? 1 : 0;
    DelRealFuncByHandle(lPlayHandle);
    return result;
}

// Three commands are network searches made through the device; all others are ordinary
// configuration reads. With bRaw set the library's own result comes back, otherwise ParseError
// reduces it: a raw 5 becomes 1.
int COlvConnect::GetDevConfig(int32_t lLoginHandle, int32_t, int32_t nCommand, int32_t nChannel, char* pBuf,
                              uint32_t dwBufSize, uint32_t& dwReturned, int32_t bRaw)
{
    int32_t result = 0;
    uint32_t returned = 0;
    switch (nCommand) {
    case OLVAR_PROTOCOL_ONVIF:
        // A count of found devices is reduced to 1 or 0 here, even for callers asking for the raw
        // result; the other two searches keep theirs.
        result = Dorna_SearchDeviceEX(lLoginHandle, pBuf, 1, kSearchOnvifWaitMs) > 0 ? 1 : 0;
        break;
    case OLVAR_PROTOCOL_MAC:
        result = Dorna_SearchDeviceEX(lLoginHandle, pBuf, 7, kSearchLongWaitMs);
        break;
    case OLVAR_PROTOCOL_NR_V2:
        result = Dorna_SearchDeviceEX(lLoginHandle, pBuf, 2, kSearchLongWaitMs);
        break;
    default: {
        int wait = kConfigWaitMs;
        if (nCommand == E_SDK_CONFIG_EXPORT || nCommand == E_SDK_CFG_NET_LOCALSEARCH)
            wait = kConfigExportWaitMs;
        else if (nCommand == E_SDK_CFG_MAIL_TEST || nCommand == E_SDK_CFG_UPGRADE_VERSION_LIST)
            wait = kConfigLongWaitMs;
        result = Dorna_GetDevConfig(lLoginHandle, static_cast<uint32_t>(nCommand), nChannel, pBuf, dwBufSize,
                                    &returned, wait);
    }
    }
    qCDebug(lcEngineConfig) << "Get Dev Config Type = " << nCommand << "lRet=" << result;
    // Stays 0 for the three searches, because only the configuration read reports a length.
    dwReturned = returned;
    return bRaw ? result : CErrorParser::ParseError(result, DeviceVendor_Olv);
}

int COlvConnect::SetDevConfig(int32_t lLoginHandle, int32_t, int32_t nCommand, int32_t nChannel, char* pBuf,
                              uint32_t dwBufSize, int32_t bRaw)
{
    // Imports, mail tests and camera address changes get 15 seconds instead of 5. The disk command
    // then overrides either value with 300 seconds.
    const bool slow =
        nCommand == E_SDK_CONFIG_IMPORT || nCommand == E_SDK_CFG_MAIL_TEST || nCommand == E_SDK_CFG_IPC_IP;
    int wait = slow ? kConfigLongWaitMs : kSetConfigWaitMs;
    if (nCommand == E_SDK_CONFIG_DISK_MANAGER)
        wait = kDiskManagerWaitMs;
    const int32_t result =
        Dorna_SetDevConfig(lLoginHandle, static_cast<uint32_t>(nCommand), nChannel, pBuf, dwBufSize, wait);
    qCDebug(lcEngineConfig) << "Set Dev Config Type = " << nCommand << "lRet=" << result;
    return bRaw ? result : CErrorParser::ParseError(result, DeviceVendor_Olv);
}

bool COlvConnect::QuerySystemInfo(int32_t, int32_t, int32_t, int32_t, char*, uint32_t, uint32_t&)
{
    return false;
}

bool COlvConnect::MakeKeyFrame(int32_t lLoginHandle, int32_t nChannel, int32_t nStream)
{
    return Dorna_MakeKeyFrame(lLoginHandle, nChannel, nStream) != 0;
}

// Chooses one of three library calls by command. The bStop flag travels with each, so one function
// serves both the start and the end of a movement.
bool COlvConnect::PtzCmdCtrl(int32_t lLoginHandle, int32_t nCommand, int32_t nChannel, PtzCfgParam* pParam,
                             char*, uint32_t, bool)
{
    if (!pParam)
        return false;
    // Tests a range of enum values, so the basic movements must stay consecutive between Up and
    // IRISClose; a value added in between would also take this route.
    if (nCommand >= PTZControlType_Up && nCommand <= PTZControlType_IRISClose)
        return Dorna_PTZControl(lLoginHandle, nChannel, nCommand, pParam->bStop, pParam->lParam1) != 0;
    if (nCommand == PTZControlType_FastGoto) {
        // A jump to a position needs three coordinates, which the simple control call has no room
        // for.
        SDK_PositionPoint pos{pParam->lParam1, pParam->lParam2, pParam->lParam3, pParam->bStop ? 1 : 0};
        return Dorna_PTZPostion(lLoginHandle, nChannel, &pos) != 0;
    }
    // Everything else comes here, commands below the basic range included.
    return Dorna_PTZControlEx(lLoginHandle, nChannel, nCommand, pParam->lParam1, pParam->lParam2,
                              pParam->lParam3, pParam->bStop) != 0;
}

int32_t COlvConnect::StartTalk(int32_t lLoginHandle, char*, fTalkDataCallBack pFunc, intptr_t dwUser)
{
    // The caller's function goes straight to the library, so talk data does not pass through the
    // table used for live video. The result is the handle for StopTalk and SendTalkData.
    return Dorna_StartVoiceCom_MR(lLoginHandle, pFunc, dwUser);
}

bool COlvConnect::StopTalk(int32_t lTalkHandle, int32_t)
{
    return Dorna_StopVoiceCom(lTalkHandle) != 0;
}

int COlvConnect::SendTalkData(int32_t lTalkHandle, char* pBuf, uint32_t dwLen)
{
    return Dorna_VoiceComSendData(lTalkHandle, pBuf, static_cast<int32_t>(dwLen)) != 0 ? 1 : 0;
}

// Starts a search and returns 0 at once; the records reach pFunc from the search's thread. Slots
// are used in turn, and a search still running in the slot needed next is set aside rather than
// waited for.
int COlvConnect::QueryRecrodFile(VG_QUERY_RECORD query, fRecordQueryCallBack pFunc, intptr_t dwUser)
{
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(m_queryMutex);
        // Earlier searches that had been set aside are collected once their flag shows they are
        // done. Without this, the list would grow with each overrun.
        std::erase_if(m_overrunQueries, [&](SQueryThread& q) {
            if (!q.pEnded->load())
                return false;
            ended.push_back(std::move(q.thread));
            return true;
        });
        SQueryThread& slot = m_threadQueryRecord[static_cast<std::size_t>(m_threadRcordNum)];
        RetireQuery(slot, ended);
        // Each search gets a new flag, shared between slot and thread, so it stays valid when the
        // slot is reused or moved while the thread runs.
        slot.pEnded = std::make_shared<std::atomic<bool>>(false);
        slot.thread = std::thread([this, query, pFunc, dwUser, pEnded = slot.pEnded] {
            QueryRecordFileThread(query, pFunc, dwUser);
            // Set as the last step, so that joining a thread whose flag is true takes hardly any
            // time.
            pEnded->store(true);
        });
        // Wraps to 0 after the last slot, so the slot used next is the one filled longest ago.
        m_threadRcordNum = (m_threadRcordNum + 1) % kQueryThreads;
    }
    // Only searches that have ended are joined here, so a new search never waits for an old one.
    for (std::thread& t : ended)
        t.join();
    return 0;
}

// Empties a slot before reuse; the caller must hold m_queryMutex. An ended thread goes to the list
// to be joined, a running one to m_overrunQueries. The move matters because assigning over a
// joinable std::thread ends the program. An unused slot is left alone.
void COlvConnect::RetireQuery(SQueryThread& query, std::vector<std::thread>& ended)
{
    if (!query.thread.joinable())
        return;
    if (query.pEnded->load())
        ended.push_back(std::move(query.thread));
    else
        m_overrunQueries.push_back(std::move(query));
    query = SQueryThread{};
}

// Each search reports to its own caller: its caller frees its user record at the search's end.
void COlvConnect::QueryRecordFileThread(VG_QUERY_RECORD query, fRecordQueryCallBack cb, intptr_t user)
{
    // Without a callback nobody could receive the result, so the device is not asked at all.
    if (!cb)
        return;
    // The count tells the caller what it got: above 0 is a page of records, 0 is the normal end
    // and -1 a failure. The records live only until the callback returns, so it must copy what it
    // keeps.
    auto report = [&](VG_DEVICE_RECORD_INFO* records, int32_t count) {
        cb(static_cast<int32_t>(query.lLoginID), records, count, user);
    };
    Dorna_FINDINFO find{};
    find.nChannelN0 = query.nChannelNo;
    find.nFileType = query.nRecordType;
    find.startTime = ToDornaTime(query.lBegTime);
    find.endTime = ToDornaTime(query.lEndTime);
    // Forces the caller's size into 0 to 4096: a request of -5 becomes 0, and one of 100000
    // becomes 4096.
    const int pageSize = std::min(std::max(query.nMaxSize, 0), kMaxRecordPage);
    int64_t pageStart = query.lBegTime;
    while (true) {
        std::vector<Dorna_FILE_DATA> files(static_cast<std::size_t>(pageSize));
        int32_t count = 0;
        const int32_t result = Dorna_FindFile(static_cast<int32_t>(query.lLoginID), &find, files.data(),
                                              static_cast<int32_t>(files.size() * sizeof(Dorna_FILE_DATA)),
                                              &count, kFindFileWaitMs);
        // Failure ends the search with -1 and no closing 0, even after earlier pages were
        // delivered, so a caller must treat either value as the last report.
        if (result < 1) {
            VG_DEVICE_RECORD_INFO none{};
            none.ch = query.nChannelNo;
            report(&none, -1);
            return;
        }
        // The count comes from outside and is used as an index limit below, so it must not exceed
        // the buffer allocated for this page.
        count = std::clamp(count, 0, pageSize);
        bool more = false;
        if (count == kRecordPage) {
            // The next page starts where this one ended; a device that does not move on ends the query.
            const int64_t next = SystemTimeToTime(files[kRecordPage - 1].stEndTime);
            // Progress is required to go on. If a page that began at 1000 ends with a file closing
            // at 4600, the next starts at 4600; if that file closes at 1000, the search stops
            // instead of asking for the same page for ever.
            more = next > pageStart;
            pageStart = next;
            find.startTime = ToDornaTime(next);
        }
        std::vector<VG_DEVICE_RECORD_INFO> records(static_cast<std::size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            const Dorna_FILE_DATA& f = files[static_cast<std::size_t>(i)];
            VG_DEVICE_RECORD_INFO& r = records[static_cast<std::size_t>(i)];
            r = VG_DEVICE_RECORD_INFO{};
            r.ch = f.ch;
            r.size = f.size;
            std::memcpy(r.sFileName, f.sFileName, sizeof r.sFileName);
            // The name is cut to the target's size and ended by hand, since the copied bytes may
            // fill the field completely. RecordTypeOfName below depends on that ending zero.
            r.sFileName[sizeof r.sFileName - 1] = '\0';
            // Copies the times as raw bytes, so the two time structures must keep the same field
            // order and sizes.
            std::memcpy(&r.stBeginTime, &f.stBeginTime, sizeof r.stBeginTime);
            std::memcpy(&r.stEndTime, &f.stEndTime, sizeof r.stEndTime);
            r.hWnd = f.hWnd;
            r.type = RecordTypeOfName(r.sFileName);
        }
        if (count > 0)
            report(records.data(), count);
        if (!more) {
            // Every search ends with one report of nothing more, also after a last page that held records.
            VG_DEVICE_RECORD_INFO none{};
            none.ch = query.nChannelNo;
            report(&none, 0);
            return;
        }
    }
}

// Returns 0 when there is no record, the same value that StopPlayback refuses as no handle. The
// channel is only logged, because the file entry carries its own.
int32_t COlvConnect::PlaybackByRecordFile(int32_t lLoginHandle, int32_t nChannel, VG_RECORD_INFO* pRecord,
                                          fPlayPosCallBack pPosFunc, fPlayDataCallBack pDataFunc,
                                          intptr_t dwUser, uintptr_t)
{
    if (!pRecord)
        return 0;
    Dorna_FILE_DATA file = ToFileData(*pRecord);
    const int32_t handle = Dorna_PlayBackByName(lLoginHandle, &file, pPosFunc, pDataFunc, dwUser);
    qCDebug(lcEnginePlayback) << "COlvConnect::PlaybackByRecordFile" << handle << lLoginHandle << nChannel
                              << file.sFileName;
    return handle;
}

int32_t COlvConnect::DownLoadByRecordFile(int32_t lLoginHandle, int32_t, VG_RECORD_INFO* pRecord,
                                          const char* pFileName, fPlayPosCallBack pPosFunc, intptr_t dwUser)
{
    if (!pRecord || !pFileName)
        return 0;
    Dorna_FILE_DATA file = ToFileData(*pRecord);
    // The library wants a writable char pointer, so it gets a copy, ending zero included, instead
    // of the caller's constant text.
    std::vector<char> target(pFileName, pFileName + std::strlen(pFileName) + 1);
    return Dorna_GetFileByName(lLoginHandle, &file, target.data(), pPosFunc, dwUser, nullptr);
}

int32_t COlvConnect::PlaybackByTime(int32_t lLoginHandle, int32_t nChannel, int64_t lBegin, int64_t lEnd,
                                    fPlayPosCallBack pPosFunc, fPlayDataCallBack pDataFunc, intptr_t dwUser,
                                    int32_t)
{
    Dorna_FINDINFO find{};
    find.nChannelN0 = nChannel;
    find.startTime = ToDornaTime(lBegin);
    find.endTime = ToDornaTime(lEnd);
    // dwUser is given twice because the library keeps a separate user value for the data function
    // and for the position function.
    const int32_t handle = Dorna_PlayBackByTimeEx(lLoginHandle, &find, pDataFunc, dwUser, pPosFunc, dwUser);
    qCDebug(lcEnginePlayback) << "COlvConnect::PlaybackByTime" << handle << lLoginHandle << nChannel;
    return handle;
}

int32_t COlvConnect::DownloadByTime(int32_t lLoginHandle, int32_t nChannel, int64_t lBegin, int64_t lEnd,
                                    char* pFileName, const char* pFolder, fPlayPosCallBack pPosFunc, void*,
                                    intptr_t dwUser)
{
    if (!pFolder)
        return 0;
    Dorna_FINDINFO find{};
    find.nChannelN0 = nChannel;
    find.startTime = ToDornaTime(lBegin);
    find.endTime = ToDornaTime(lEnd);
    // A writable copy of the folder, for the same reason as in DownLoadByRecordFile.
    std::vector<char> folder(pFolder, pFolder + std::strlen(pFolder) + 1);
    const int32_t handle =
        Dorna_GetFileByTime(lLoginHandle, &find, folder.data(), true, pPosFunc, dwUser, nullptr);
    if (pFileName)
        std::memcpy(pFileName, find.szFileName, strnlen(find.szFileName, sizeof find.szFileName));
    return handle;
}

bool COlvConnect::PausePlayback(int32_t lPlayHandle, int32_t, int32_t, bool bPause)
{
    // Pause, seek, fast and slow all go through this one library call and differ in the command
    // and its value; pausing and resuming need no value.
    return Dorna_PlayBackControl(lPlayHandle, bPause ? SDK_PLAY_BACK_PAUSE : SDK_PLAY_BACK_CONTINUE, 0, 0) !=
           0;
}

bool COlvConnect::StopPlayback(int32_t lPlayHandle, int32_t, int32_t)
{
    // 0 is what a failed start returns, so stopping it is refused here without troubling the
    // library.
    if (lPlayHandle == 0)
        return false;
    return Dorna_StopPlayBack(lPlayHandle) != 0;
}

bool COlvConnect::StopDownLoad(int32_t lFileHandle, int32_t, int32_t)
{
    if (lFileHandle == 0)
        return false;
    return Dorna_StopGetFile(lFileHandle) != 0;
}

bool COlvConnect::SeekPlayBack(int32_t lPlayHandle, uint32_t dwTimeOffset, uint32_t, int32_t, int32_t)
{
    // Only the time offset is used; the byte offset is ignored for these devices.
    return Dorna_PlayBackControl(lPlayHandle, SDK_PLAY_BACK_SEEK, static_cast<int32_t>(dwTimeOffset), 0) != 0;
}

bool COlvConnect::Fast(int32_t lPlayHandle, int32_t, int32_t nLevel)
{
    return Dorna_PlayBackControl(lPlayHandle, SDK_PLAY_BACK_FAST, nLevel, 0) != 0;
}

bool COlvConnect::Slow(int32_t lPlayHandle, int32_t, int32_t nLevel)
{
    return Dorna_PlayBackControl(lPlayHandle, SDK_PLAY_BACK_SLOW, nLevel, 0) != 0;
}

// Builds a stable serial from the MAC address: colons are removed, the rest is read as a
// hexadecimal number, 5 is added and the twelve-digit text is hashed. 00:12:34:56:78:9a becomes
// 00123456789f before hashing. An empty address counts as 0 and gives 000000000005. Changing any
// step would give known devices a different serial.
QString COlvConnect::DerivedSerial(const char* pMac)
{
    QString mac = ReadFixedText(pMac, 32);
    mac.remove(':');
    unsigned long long value = 0;
    std::sscanf(mac.left(32).toLatin1().constData(), "%llx", &value);
    char text[32];
    std::snprintf(text, sizeof text, "%012llx", value + 5);
    char digest[33] = {};
    MD5EncryptV2(digest, text, 0);
    return QString::fromLatin1(digest);
}

// Searches in one blocking call and then converts the answer. On failure or an empty answer it
// returns false and leaves pCount untouched.
bool COlvConnect::SearchDevice(Olvar_LanDeviceInfo* pList, int32_t nMax, int32_t* pCount, int32_t nWaitMs)
{
    std::vector<char> buffer(kSearchBufferBytes);
    int32_t length = 0;
    if (!Dorna_SearchDevice(buffer.data(), kSearchBufferBytes, &length, nWaitMs) || length < 1)
        return false;
    // The length counts bytes, so dividing by the record size gives whole records and drops a
    // partial one at the end. It is first limited to the buffer in case more is reported than
    // fits.
    const int32_t found = std::min<int32_t>(length, kSearchBufferBytes) / sizeof(SDK_CONFIG_NET_COMMON_V2);
    // Never more than the caller's list can take; a missing list or a negative nMax gives 0.
    const int32_t n = pList ? std::clamp(found, 0, std::max(nMax, 0)) : 0;
    const auto* records = reinterpret_cast<const SDK_CONFIG_NET_COMMON_V2*>(buffer.data());
    for (int32_t i = 0; i < n; ++i)
        FillLanRecord(records[i], pList[i]);
    if (pCount)
        *pCount = n;
    return true;
}

bool COlvConnect::SearchDevice_V2(Olvar_LanDeviceInfo* pList, int32_t nMax, int32_t* pCount, int32_t nWaitMs,
                                  int32_t nSearchType)
{
    // The callback works on member fields that describe a single search, so only one may run at a
    // time and a second caller waits.
    std::lock_guard lock(m_mtxSearchDevice);
    m_nSearchType = nSearchType;
    m_nPelorinDeviceCount = 0;
    // A missing list counts as having no room, which makes the callback drop what it is given.
    m_nMaxDeviceCount = pList ? std::max(nMax, 0) : 0;
    m_pLanDeviceInfo = pList;
    const int32_t result =
        Dorna_SearchDevice_V2(SearchDeviceCallBack, reinterpret_cast<intptr_t>(this), nWaitMs);
    if (result && pCount)
        *pCount = m_nPelorinDeviceCount;
    // The list belongs to the caller. Once the pointer is cleared, a record reported later is
    // dropped at the callback's first test instead of being written there.
    m_pLanDeviceInfo = nullptr;
    return result != 0;
}

// Takes one found device per call and writes it to the next free entry. Devices beyond the
// caller's limit are ignored.
void COlvConnect::SearchDeviceCallBack(SDK_CONFIG_NET_COMMON_V2* pDevice, intptr_t dwUser)
{
    auto* self = reinterpret_cast<COlvConnect*>(dwUser);
    if (!self || !pDevice || !self->m_pLanDeviceInfo ||
        self->m_nPelorinDeviceCount >= self->m_nMaxDeviceCount)
        return;
    if (pDevice->sSn[0] == '\0')
        CopyFixedText(pDevice->sSn, DerivedSerial(pDevice->sMac));
    // Search type 1 lists only devices that have pAddr filled. The skip comes before an entry is
    // taken, so it leaves no gap in the list.
    if (self->m_nSearchType == 1 && pDevice->pAddr[0] == '\0')
        return;
    Olvar_LanDeviceInfo& out = self->m_pLanDeviceInfo[self->m_nPelorinDeviceCount];
    FillLanRecord(*pDevice, out);
    if (self->m_nSearchType == 1) {
        CopyFixedText(out.pLocalLinkAddr, ReadFixedText(pDevice->pLocalLinkAddr));
        CopyFixedText(out.pAddr, ReadFixedText(pDevice->pAddr));
        CopyFixedText(out.pGateway, ReadFixedText(pDevice->pGateway));
    }
    // Counted only after the entry is complete, so the number given to the caller covers finished
    // entries alone.
    ++self->m_nPelorinDeviceCount;
}

bool COlvConnect::SynDeviceTime(int32_t lLoginHandle)
{
    SDK_SYSTEM_TIME t{};
    // Sets the device to this computer's current time, not to a time taken from the caller.
    TimeToSystemTime(t, static_cast<int64_t>(std::time(nullptr)));
    return Dorna_SetSystemDateTime(lLoginHandle, &t, nullptr) != 0;
}

int COlvConnect::ModifyIPWithoutLogin(tagOlvar_AddrConfig* pConfig)
{
    if (!pConfig)
        return CErrorParser::ParseError(Dorna_ILLEGAL_PARAM, DeviceVendor_Olv);
    const Olvar_LanDeviceInfo& lan = pConfig->lanDevInfo;
    SDK_CONFIG_NET_COMMON_V3 c{};
    CopyFixedText(c.HostName, ReadFixedText(lan.name));
    c.HostIP = FromDotted(lan.IP, sizeof lan.IP);
    c.Submask = FromDotted(lan.submask, sizeof lan.submask);
    c.Gateway = FromDotted(lan.gateway, sizeof lan.gateway);
    c.HttpPort = lan.HttpPort;
    c.TCPPort = lan.TCPPort;
    c.SSLPort = lan.SSLPort;
    c.UDPPort = lan.UDPPort;
    c.MaxConn = lan.MaxConn;
    c.MonMode = lan.MonMode;
    c.MaxBps = lan.MaxBps;
    c.bUseHSDownLoad = lan.bUseHSDownLoad;
    CopyFixedText(c.sMac, ReadFixedText(lan.mac));
    CopyFixedText(c.UserName, ReadFixedText(pConfig->UserName));
    CopyFixedText(c.Password, ReadFixedText(pConfig->Password));
    CopyFixedText(c.LocalMac, ReadFixedText(pConfig->LocalMac));
    c.nPasswordType = pConfig->nPasswordType;
    int32_t result = Dorna_SetConfigOverNet(E_SDK_CONFIG_SYSNET, -1, reinterpret_cast<char*>(&c), sizeof c,
                                            kAddressChangeWaitMs);
    // In this request a validation error is reported as a wrong password. Left alone, ParseError
    // would turn it into a rejected configuration.
    if (result == Dorna_OPT_VALIDATE_ERROR)
        result = Dorna_ACCOUNT_PWD_NOT_MATCH;
    return CErrorParser::ParseError(result, DeviceVendor_Olv);
}

bool COlvConnect::SetAlarmEnable(int32_t lLoginHandle, bool bEnable)
{
    // Unlike the HCDorna connector, no alarm handle is kept, since the login handle is enough to
    // close the channel again.
    return (bEnable ? Dorna_SetupAlarmChan(lLoginHandle) : Dorna_CloseAlarmChan(lLoginHandle)) != 0;
}

int COlvConnect::QueryDeviceLogInfo(int32_t lLoginHandle, char* pCondition, char* pResult,
                                    uint32_t dwResultSize, uint32_t*)
{
    // The library fills a whole log list; a smaller buffer would overflow.
    if (!pCondition || !pResult || dwResultSize < sizeof(SDK_LogList))
        return CErrorParser::ParseError(Dorna_ILLEGAL_PARAM, DeviceVendor_Olv);
    // Passes the size of one log list rather than the caller's size, which may be larger. On
    // success the answer is 1.
    if (Dorna_FindDVRLog(lLoginHandle, reinterpret_cast<SDK_LogSearchCondition*>(pCondition),
                         reinterpret_cast<SDK_LogList*>(pResult), sizeof(SDK_LogList), kLogWaitMs))
        return CErrorParser::ParseError(1, DeviceVendor_Olv);
    int32_t error = Dorna_GetLastError();
    if (error == 0)
        error = 1;
    return CErrorParser::ParseError(error, DeviceVendor_Olv);
}

bool COlvConnect::RebootDevice(int32_t lLoginHandle)
{
    return Dorna_ControlDVR(lLoginHandle, 0, kRebootWaitMs) != 0;
}

// Stores the function and its user value together under the mutex, so an event never sees a new
// function with an old value. pFunc is cast by eType and must really have that type. Other
// callback types are ignored, and a null function switches reporting off.
void COlvConnect::RegisterAllCallback(CALLBACK_TYPE eType, void* pFunc, intptr_t dwUser)
{
    std::lock_guard lock(m_handlerMutex);
    if (eType == CALLBACK_ALARM_INFO) {
        m_AlarmInfoFunc = reinterpret_cast<fAlarmInfoCallBack>(pFunc);
        m_dwAlarmUser = dwUser;
        Dorna_SetDVRMessCallBack(MessCallBack, reinterpret_cast<intptr_t>(this));
    } else if (eType == CALLBACK_DEVC_DISCONNECT) {
        m_DisDevcFunc = reinterpret_cast<fDeviceDisconnectCallBack>(pFunc);
        m_dwDisDevcUser = dwUser;
    }
}

void COlvConnect::DisConnectBackCallFunc(int32_t lLoginID, char*, int32_t, intptr_t dwUser)
{
    auto* self = reinterpret_cast<COlvConnect*>(dwUser);
    if (!self)
        return;
    fDeviceDisconnectCallBack cb;
    intptr_t user;
    {
        // Both values are copied under the lock and the function is called after its release, so
        // the handler may itself call RegisterAllCallback without blocking on this mutex.
        std::lock_guard lock(self->m_handlerMutex);
        cb = self->m_DisDevcFunc;
        user = self->m_dwDisDevcUser;
    }
    if (cb)
        cb(0, lLoginID, user);
}

bool COlvConnect::MessCallBack(int32_t lLoginID, char* pBuf, uint32_t dwBufLen, intptr_t dwUser)
{
    if (auto* self = reinterpret_cast<COlvConnect*>(dwUser))
        self->DeviceMsgCallback(lLoginID, pBuf, dwBufLen);
    return true;
}

// The library is given this function in InitSdk, but the loss of a sub-connection is not passed on
// to the engine.
void COlvConnect::DisConnectSubCallFunc(int32_t, int32_t, int32_t, intptr_t) {}

int COlvConnect::OlvCallbackFuncRealData(int32_t lRealHandle, int32_t dwDataType, unsigned char* pBuffer,
                                         int32_t lBufSize, intptr_t dwUser)
{
    // Brings the library's call back to the object. Empty buffers are dropped, and the handle is
    // passed unchanged because ConnectChanel stored the function under the same number.
    auto* self = reinterpret_cast<COlvConnect*>(dwUser);
    if (self && pBuffer && lBufSize > 0)
        self->RealDataCallBack(lRealHandle, static_cast<uint32_t>(dwDataType),
                               reinterpret_cast<char*>(pBuffer), static_cast<uint32_t>(lBufSize));
    return 1;
}

// Sorts a device message into one of the engine's alarm types and passes it to the registered
// function, which is copied under the lock and called outside it.
void COlvConnect::DeviceMsgCallback(int32_t lLoginID, char* pBuf, uint32_t dwBufLen)
{
    fAlarmInfoCallBack cb;
    intptr_t user;
    {
        std::lock_guard lock(m_handlerMutex);
        cb = m_AlarmInfoFunc;
        user = m_dwAlarmUser;
    }
    // The length is checked before the copy, as reading a shorter message as a full structure
    // would run past its end.
    if (!cb || !pBuf || dwBufLen < sizeof(SDK_ALARM_INFO))
        return;
    SDK_ALARM_INFO info;
    std::memcpy(&info, pBuf, sizeof info);
    int32_t type = AlarmType_Loss;
    // Local, network and manual alarms all count as sensor alarms. An event without a case of its
    // own is reported as a loss alarm, not dropped.
    switch (info.iEvent) {
    case SDK_EVENT_CODE_LOCAL_ALARM:
    case SDK_EVENT_CODE_NET_ALARM:
    case SDK_EVENT_CODE_MANUAL_ALARM:
        type = AlarmType_Sensor;
        break;
    case SDK_EVENT_CODE_VIDEO_MOTION:
        type = AlarmType_Motion;
        break;
    case SDK_EVENT_CODE_VIDEO_BLIND:
        type = AlarmType_Blind;
        break;
    case SDK_EVENT_CODE_VIDEO_ANALYZE:
        type = AlarmType_VideoAnalyse;
        break;
    case SDK_EVENT_CODE_STORAGE_FAILURE:
        type = AlarmType_DiskError;
        break;
    case SDK_EVENT_CODE_LOW_SPACE:
        type = AlarmType_DiskFull;
        break;
    default:
        type = AlarmType_Loss;
        break;
    }
    // The receiver gets the original buffer and its full length, not the copy, so anything after
    // the structure is still available to it.
    cb(lLoginID, type, reinterpret_cast<uint8_t*>(pBuf), dwBufLen, user);
}
