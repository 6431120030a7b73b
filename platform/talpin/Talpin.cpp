/*
 * Answers the exported ONVIF calls by turning integer handles into device and stream objects and
 * filling the caller's records. One process-wide state under one mutex holds the logins, plays,
 * callbacks and service paths learned from discovery. Calls copy what they need under the lock and
 * talk to the device after releasing it, so a slow device does not hold up the others. Init comes
 * before Login, whose handle the device calls need; losses and alarms come back through ReportLost
 * and ReportAlarm.
 */
#include "Talpin.h"

#include "COnvifDevice.h"
#include "COnvifDiscovery.h"
#include "CRtspSource.h"
#include "TalpinRecords.h"

#include <QDateTime>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Has the same value as EZ_ERROR_NOT_FOUND in Talpin.h; here it means that the handle is not in
// the login map.
constexpr int32_t kOnvifNotLoggedIn = -5;

struct Play
{
    int32_t loginId = 0;
    std::unique_ptr<CRtspSource> source;
};

// Every field is read and written under the mutex, which is not recursive, so code that holds it
// must not call DeviceOf, RememberPath or a callback.
struct State
{
    std::mutex mutex;
    bool inited = false;
    int waitMs = 5000;
    fOnvifDisconnect onDisconnect = nullptr;
    void* disconnectUser = nullptr;
    fOnvifAlarm onAlarm = nullptr;
    void* alarmUser = nullptr;
    // Both counters start at 1 because 0 means failure, and CleanUp leaves them running, so a
    // stale handle does not name a later login or play.
    int32_t nextLogin = 1;
    int32_t nextPlay = 1;
    // Shared ownership lets a call that has already looked up its device finish on it while Logout
    // takes the entry out of the map.
    std::map<int32_t, std::shared_ptr<COnvifDevice>> logins;
    std::map<int32_t, std::shared_ptr<Play>> plays;
    // The device service paths the searches found away from the usual one, by "host:port".
    std::map<std::string, QString> servicePaths;
    // Disconnect reports run on threads of their own, so a handler may log out; set-up waits for them.
    int reporting = 0;
    std::condition_variable reported;
};

State& S()
{
    static State state;
    return state;
}

std::shared_ptr<COnvifDevice> DeviceOf(int32_t loginId)
{
    std::lock_guard lock(S().mutex);
    auto it = S().logins.find(loginId);
    return it == S().logins.end() ? nullptr : it->second;
}

// Drops the loss when no handler is set or the login has already left the map, so a device logged
// out on purpose is not reported.
void ReportLost(int32_t loginId)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.onDisconnect || !s.logins.count(loginId))
        return;
    // Raised under the lock before the thread exists, so CleanUp cannot see 0 while a report is
    // about to start. A handler must not call CleanUp, which would wait for that handler's own
    // return.
    ++s.reporting;
    std::thread([cb = s.onDisconnect, user = s.disconnectUser, loginId] {
        cb(loginId, 0, 0, user);
        std::lock_guard done(S().mutex);
        --S().reporting;
        S().reported.notify_all();
    }).detach();
}

// Copies the handler and releases the lock before calling it, so the handler may use calls that
// take the same mutex. A notification with a time of 0 or below gets the current time, and a kind
// other than Motion counts as a digital input.
void ReportAlarm(int32_t loginId, const onvifreply::Notification& n, int channel)
{
    fOnvifAlarm cb;
    void* user;
    {
        std::lock_guard lock(S().mutex);
        cb = S().onAlarm;
        user = S().alarmUser;
    }
    if (!cb)
        return;
    const EZ_SDK_SYSTEM_TIME t = talpin::LocalTimeOf(n.utc > 0 ? n.utc : QDateTime::currentSecsSinceEpoch());
    cb(loginId, n.kind == onvifreply::Notification::Kind::Motion ? EZ_ALARM_MOTION : EZ_ALARM_DIGITAL_INPUT,
       channel, n.active ? 1 : 0, &t, user);
}

// The unicast target the tests name on loopback, so that no probe leaves the machine; empty otherwise.
std::string DiscoveryTarget()
{
    return qgetenv("KORVI_ONVIF_DISCOVERY").toStdString();
}

// Keeps only paths that differ from the usual one. The usual path, or text without a leading
// slash, erases the entry, so an outdated path is not tried again.
void RememberPath(const std::string& where, const QString& path)
{
    std::lock_guard lock(S().mutex);
    if (path.startsWith(QLatin1Char('/')) && path != QLatin1String("/onvif/device_service"))
        S().servicePaths[where] = path;
    else
        S().servicePaths.erase(where);
}

// The device service path the device at host:port announces to a probe sent to it alone.
QString AnnouncedPath(const std::string& host, uint16_t port, int waitMs)
{
    // A probe answers at once or not at all; a part of the login's time is plenty.
    constexpr int kProbeMs = 1500;
    // A waitMs of 5000 gives the probe 1500 ms, one of 800 gives it 800. The test target can
    // replace the host, so an answer counts only if its host text and port both match.
    const std::string target = DiscoveryTarget();
    for (const COnvifDiscovery::Found& f :
         COnvifDiscovery::Search(std::min(waitMs, kProbeMs), target.empty() ? host : target))
        if (f.host.toStdString() == host && f.port == port)
            return f.path;
    return {};
}

} // namespace

TALPIN_API int32_t ONVIF_SDK_Init()
{
    std::lock_guard lock(S().mutex);
    S().inited = true;
    return 1;
}

TALPIN_API int32_t ONVIF_SDK_CleanUp()
{
    std::map<int32_t, std::shared_ptr<COnvifDevice>> logins;
    std::map<int32_t, std::shared_ptr<Play>> plays;
    {
        std::unique_lock lock(S().mutex);
        S().inited = false;
        // With the handler cleared and the logins taken out before the wait, ReportLost starts no
        // new report and the count can only fall.
        S().onDisconnect = nullptr;
        S().onAlarm = nullptr;
        logins.swap(S().logins);
        plays.swap(S().plays);
        S().servicePaths.clear();
        S().reported.wait(lock, [] { return S().reporting == 0; });
    }
    // Destroyed outside the lock, streams before devices; teardown that had to wait for a thread
    // inside ReportLost would otherwise hang on the mutex.
    plays.clear();
    logins.clear();
    return 1;
}

// Refused before Init, unlike SetAlarmCB. CleanUp forgets the handler, so it has to be set again
// after the next Init.
TALPIN_API int32_t ONVIF_SDK_SetDisconnectCB(fOnvifDisconnect cb, void* pUser)
{
    std::lock_guard lock(S().mutex);
    if (!S().inited)
        return 0;
    S().onDisconnect = cb;
    S().disconnectUser = pUser;
    return 1;
}

TALPIN_API int32_t ONVIF_SDK_SetAlarmCB(fOnvifAlarm cb, void* pUser)
{
    std::lock_guard lock(S().mutex);
    S().onAlarm = cb;
    S().alarmUser = pUser;
    return 1;
}

TALPIN_API int32_t ONVIF_SDK_SetConnectParam(int32_t nWaitMs, int32_t)
{
    std::lock_guard lock(S().mutex);
    S().waitMs = nWaitMs > 0 ? nWaitMs : 5000;
    return 1;
}

// Makes at most two attempts: one at the remembered path, or the usual one if none is remembered,
// and, only when the usual one answers kNotFound, another at the path the device announces. The
// lock is not held during either.
TALPIN_API int32_t ONVIF_SDK_Login(const char* sAddress, uint16_t wPort, const char* sUser,
                                   const char* sPassword, int32_t, int32_t, int32_t, int32_t* error)
{
    auto fail = [error](int32_t e) {
        if (error)
            *error = e;
        return 0;
    };
    int waitMs;
    {
        std::lock_guard lock(S().mutex);
        if (!S().inited || !sAddress || !sUser || !sPassword)
            return fail(COnvifDevice::kParamError);
        waitMs = S().waitMs;
    }
    const std::string where = std::string(sAddress) + ":" + std::to_string(wPort);
    QString path;
    {
        std::lock_guard lock(S().mutex);
        const auto it = S().servicePaths.find(where);
        if (it != S().servicePaths.end())
            path = it->second;
    }
    std::shared_ptr<COnvifDevice> device;
    const auto login = [&](const QString& at) {
        device = std::make_shared<COnvifDevice>(sAddress, wPort, QString::fromUtf8(sUser),
                                                QString::fromUtf8(sPassword), waitMs, at);
        return device->Login();
    };
    int32_t e = login(path);
    // Nothing at the usual path: the device says where its service is when asked directly, as after a
    // start that has not searched the LAN yet.
    if (e == COnvifDevice::kNotFound && path.isEmpty()) {
        path = AnnouncedPath(sAddress, wPort, waitMs);
        if (!path.isEmpty()) {
            RememberPath(where, path);
            e = login(path);
        }
    }
    if (e)
        return fail(e);
    int32_t id;
    {
        std::lock_guard lock(S().mutex);
        id = S().nextLogin++;
        S().logins[id] = device;
    }
    // Watching starts after the map holds the id, because ReportLost ignores an unknown id and an
    // early loss would go unreported. The callback captures the id and not the device, so the
    // device does not own itself.
    device->Watch([id] { ReportLost(id); });
    if (error)
        *error = 0;
    return id;
}

// Takes the login and its plays out under the lock and destroys them after it; a second logout
// finds nothing and answers 0.
TALPIN_API int32_t ONVIF_SDK_Logout(int32_t lLoginID)
{
    std::shared_ptr<COnvifDevice> device;
    std::vector<std::shared_ptr<Play>> plays;
    {
        std::lock_guard lock(S().mutex);
        auto it = S().logins.find(lLoginID);
        if (it == S().logins.end())
            return 0;
        device = std::move(it->second);
        S().logins.erase(it);
        for (auto p = S().plays.begin(); p != S().plays.end();)
            if (p->second->loginId == lLoginID) {
                plays.push_back(std::move(p->second));
                p = S().plays.erase(p);
            } else {
                ++p;
            }
    }
    plays.clear();
    device.reset();
    return 1;
}

TALPIN_API int32_t ONVIF_SDK_QueryDevInfo(int32_t lLoginID, int32_t, int32_t, void* pBuf, int32_t nSize,
                                          int32_t* pReturned)
{
    const std::shared_ptr<COnvifDevice> device = DeviceOf(lLoginID);
    if (!device)
        return kOnvifNotLoggedIn;
    const onvifreply::DeviceInformation& info = device->Information();
    EZ_SDK_GENERAL_INFO g{};
    talpin::CopyText(g.serialNo, info.serial.toStdString());
    talpin::CopyText(g.softVersion, info.firmware.toStdString());
    talpin::CopyText(g.hardVersion, info.hardwareId.toStdString());
    // The type is inferred from the count: 2 or more video sources make an HVR, 0 or 1 an IPC.
    g.devType = device->VideoSources() > 1 ? EZ_SDK_DEV_HVR : EZ_SDK_DEV_IPC;
    talpin::CopyText(g.productName, info.model.toStdString());
    return talpin::Give(g, pBuf, nSize, pReturned);
}

TALPIN_API int32_t ONVIF_SDK_GetDevAbility(int32_t lLoginID, int32_t nAbility, int32_t, void* pBuf,
                                           int32_t nSize, int32_t* pReturned)
{
    const std::shared_ptr<COnvifDevice> device = DeviceOf(lLoginID);
    if (!device)
        return kOnvifNotLoggedIn;
    if (nAbility == EZ_ABILITY_GENERAL) {
        EZ_SDK_ABILITY_GENERAL a{};
        a.numVideoInCh = device->VideoSources();
        a.numVideoStream = device->Streams();
        a.numAlarmIn = device->Inputs();
        a.numAlarmOut = device->Relays();
        a.numNetInterface = 1;
        return talpin::Give(a, pBuf, nSize, pReturned);
    }
    if (nAbility != EZ_ABILITY_HVR_CH_MODE)
        return COnvifDevice::kNotSupported;
    // One mode: every video source a channel.
    auto a = std::make_unique<EZ_SDK_ABILITY_HVR_CH_MODE>();
    *a = EZ_SDK_ABILITY_HVR_CH_MODE{};
    a->modeNum = 1;
    // A device with 4 sources gives 4 here and 0 in the other counts of the mode, so adding up the
    // sizes still yields 4 channels.
    a->mode[0].analogCap.n1080PChn = device->VideoSources();
    return talpin::Give(*a, pBuf, nSize, pReturned);
}

TALPIN_API int32_t ONVIF_SDK_GetDevConfig(int32_t lLoginID, int32_t nConfig, int32_t, void* pBuf,
                                          int32_t nSize, int32_t* pReturned)
{
    if (!DeviceOf(lLoginID))
        return kOnvifNotLoggedIn;
    if (nConfig != EZ_CONFIG_CH_MODE)
        return COnvifDevice::kNotSupported;
    // Index of the single mode that GetDevAbility describes as mode[0]; the two have to agree.
    const int32_t mode = 0;
    return talpin::Give(mode, pBuf, nSize, pReturned);
}

TALPIN_API int32_t ONVIF_SDK_StartRealPlay(int32_t lLoginID, EZ_SDK_REALPLAY_REQ req, fOnvifRealData cb,
                                           void* pUser)
{
    const std::shared_ptr<COnvifDevice> device = DeviceOf(lLoginID);
    if (!device)
        return 0;
    int32_t error = 0;
    const std::string url = device->StreamUrl(req.channel, req.stream, error);
    int waitMs;
    {
        std::lock_guard lock(S().mutex);
        waitMs = S().waitMs;
    }
    auto play = std::make_shared<Play>();
    play->loginId = lLoginID;
    play->source = std::make_unique<CRtspSource>();
    // A failed open returns before a handle is taken, so no entry is left in the map.
    if (url.empty() || !play->source->Open(url, waitMs))
        return 0;
    int32_t handle;
    {
        std::lock_guard lock(S().mutex);
        handle = S().nextPlay++;
        S().plays[handle] = play;
    }
    // Shared, so the count goes on even if the callback object is copied. Video counts from 1 and
    // audio leaves the count alone: I-frame, audio, P-frame give 1, 0, 2.
    auto frameSeq = std::make_shared<int32_t>(0);
    // A stream the server ends is opened again by the source; the device's watch alone tells it gone.
    play->source->Start([handle, cb, pUser, frameSeq](const CRtspSource::Picture& p) {
        EZ_SDK_PACKET_INFO info{};
        info.packetType = p.audio ? EZ_PACKET_AUDIO : p.key ? EZ_PACKET_I_FRAME : EZ_PACKET_P_FRAME;
        info.time = talpin::LocalTimeOf(QDateTime::currentSecsSinceEpoch());
        info.frameSeq = p.audio ? 0 : ++*frameSeq;
        info.width = p.width;
        info.height = p.height;
        // The packet record is a local and the buffer is the picture's own memory with const cast
        // away, so a handler must copy what it keeps and not write into the buffer.
        if (cb)
            cb(handle, &info, reinterpret_cast<char*>(const_cast<uint8_t*>(p.framed.data())),
               static_cast<uint32_t>(p.framed.size()), pUser);
    });
    return handle;
}

TALPIN_API int32_t ONVIF_SDK_StopRealPlay(int32_t lRealHandle)
{
    std::shared_ptr<Play> play;
    {
        std::lock_guard lock(S().mutex);
        auto it = S().plays.find(lRealHandle);
        if (it == S().plays.end())
            return 0;
        play = std::move(it->second);
        S().plays.erase(it);
    }
    play.reset();
    return 1;
}

TALPIN_API int32_t ONVIF_SDK_ForceIFrame(int32_t lLoginID, int32_t nChannel, int32_t nStream)
{
    const std::shared_ptr<COnvifDevice> device = DeviceOf(lLoginID);
    return device && device->KeyFrame(nChannel, nStream) ? 1 : 0;
}

TALPIN_API int32_t ONVIF_SDK_PTZ_Control(int32_t lLoginID, int32_t nChannel, EZ_SDK_PTZ_OPT opt,
                                         int32_t bStop)
{
    const std::shared_ptr<COnvifDevice> device = DeviceOf(lLoginID);
    // Of the operation only cmd and arg1 are used; arg2 to arg4 are dropped.
    return device ? device->Ptz(nChannel, opt.cmd, opt.arg1, bStop != 0) : kOnvifNotLoggedIn;
}

TALPIN_API int32_t ONVIF_SDK_SearchDevice(EZ_SDK_SEARCH_DEVICE* pList, int32_t nCapacity, int32_t* pFound,
                                          int32_t nWaitMs)
{
    if (!pFound || nCapacity < 0 || (!pList && nCapacity > 0))
        return 0;
    const std::string target = DiscoveryTarget();
    std::string host;
    uint16_t port = 0;
    // A target that names no port probes no one, and says so.
    if (!target.empty() && !COnvifDiscovery::ReadTarget(target, host, port)) {
        *pFound = 0;
        return 0;
    }
    const auto found = COnvifDiscovery::Search(nWaitMs, target);
    // Entries beyond the capacity are dropped, and *pFound gives the number written: 5 answers
    // with room for 3 give 3.
    const std::size_t n = std::min(found.size(), static_cast<std::size_t>(nCapacity));
    for (std::size_t i = 0; i < n; ++i) {
        const COnvifDiscovery::Found& f = found[i];
        EZ_SDK_SEARCH_DEVICE& d = pList[i];
        d = EZ_SDK_SEARCH_DEVICE{};
        d.devType = EZ_SDK_DEV_IPC;
        // A probe match names no serial number, and the MAC is often unknown: the endpoint's UUID, the one
        // name that tells devices apart, stands in, in the 32 characters the connector reads of it.
        talpin::CopyText(d.serialNo, f.endpoint.mid(f.endpoint.startsWith(QLatin1String("urn:uuid:")) ? 9 : 0)
                                         .remove(QLatin1Char('-'))
                                         .left(32)
                                         .toStdString());
        talpin::CopyText(d.productName, f.hardware.toStdString());
        talpin::CopyText(d.hostname, (f.name.isEmpty() ? f.host : f.name).toStdString());
        talpin::CopyText(d.interfaces[0].hostIP, f.host.toStdString());
        talpin::CopyText(d.interfaces[0].mac, f.mac.toStdString());
        d.tcpPort = f.port;
        d.httpPort = f.port;
        // Lets a later Login to this host and port start at the announced path. It takes the mutex
        // itself, so the loop runs unlocked.
        RememberPath(f.host.toStdString() + ":" + std::to_string(f.port), f.path);
    }
    *pFound = static_cast<int32_t>(n);
    return 1;
}

TALPIN_API int32_t ONVIF_SDK_DevProc(int32_t lLoginID, int32_t nProc, void* pData, int32_t nSize)
{
    const std::shared_ptr<COnvifDevice> device = DeviceOf(lLoginID);
    if (!device)
        return kOnvifNotLoggedIn;
    if (nProc == REBOOT_DEV)
        return device->Reboot();
    if (nProc != SET_UTC_TIME_ZONE)
        return COnvifDevice::kNotSupported;
    if (!pData || nSize < static_cast<int32_t>(sizeof(EZ_SDK_PROC_SET_TIME)))
        return COnvifDevice::kParamError;
    EZ_SDK_PROC_SET_TIME t;
    std::memcpy(&t, pData, sizeof t);
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
    tm.tm_year = t.time.year - 1900;
    tm.tm_mon = t.time.month - 1;
    tm.tm_mday = t.time.day;
    tm.tm_hour = t.time.hour;
    tm.tm_min = t.time.minute;
    tm.tm_sec = t.time.second;
    // timegm reads the fields as UTC, so the PC's own zone does not shift them; the zone offset is
    // passed separately.
    return device->SetTime(static_cast<int64_t>(timegm(&tm)), t.timezonemin);
}

// ReportAlarm looks up the handler at each notification, so SetAlarmCB may come before or after
// this call. The lambda holds the handle and not the device, which avoids a reference cycle.
TALPIN_API int32_t ONVIF_SDK_AttachAlarm(int32_t lLoginID)
{
    const std::shared_ptr<COnvifDevice> device = DeviceOf(lLoginID);
    return device && device->AttachAlarm([lLoginID](const onvifreply::Notification& n, int channel) {
        ReportAlarm(lLoginID, n, channel);
    })
               ? 1
               : 0;
}

TALPIN_API int32_t ONVIF_SDK_DetachAlarm(int32_t lLoginID)
{
    const std::shared_ptr<COnvifDevice> device = DeviceOf(lLoginID);
    return device && device->DetachAlarm() ? 1 : 0;
}
