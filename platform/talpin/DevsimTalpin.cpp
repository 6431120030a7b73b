/*
 * Serves the devsimtalpin functions by sending devsim commands through one shared CVendorLibrary.
 * Login keeps what the device told about itself in g_infos, from which QueryDevInfo and the
 * general ability are answered without asking the device again, while channel modes are fetched on
 * each query. Init has to come first, since Login and SetDisconnectCB fail on a library that is
 * not initialised. Return values follow two styles: some functions give 0 for failure, while the
 * queries and DevProc give error numbers below 0.
 */
#include "DevsimTalpin.h"

#include "TalpinRecords.h"

#include "CDevDiscovery.h"
#include "CVendorLibrary.h"
#include "CWireSocket.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>

using devsim::Cmd;
using devsim::CWireReader;
using devsim::CWireWriter;

namespace {

// All of these are below 0, so none can be taken for the 0 with which Ask reports success.
constexpr int32_t kParamError = -1;
constexpr int32_t kConnectError = -2;
constexpr int32_t kTimeout = -3;
constexpr int32_t kNotLoggedIn = -5;
constexpr int32_t kDataError = -9;
constexpr int32_t kNotSupported = -10;
constexpr std::size_t kKeyHeadSize = 16;

// Built on first use and shared by every function here, so logins, streams and handlers all belong
// to the same instance.
CVendorLibrary& Lib()
{
    static CVendorLibrary lib(1);
    return lib;
}

// What each login's device told at login, for the information and ability queries.
std::mutex g_infoMutex;
// Keyed by login id and guarded by g_infoMutex: Login adds an entry, Logout removes it and CleanUp
// empties the map.
std::map<int32_t, CDevLink::LoginInfo> g_infos;

int32_t ErrorOf(CDevLink::Status st, int32_t result)
{
    return CVendorLibrary::ErrorOf(st, result, {kTimeout, kDataError, kConnectError});
}

// 0 when the device agreed, else an error number below 0.
int32_t Ask(int32_t loginId, Cmd cmd, const CVendorLibrary::Fields& fields = {})
{
    int32_t result = 0;
    const CDevLink::Status st = Lib().Simple(loginId, cmd, fields, result);
    const int32_t error = ErrorOf(st, result);
    // Device codes above 0 are folded into -1, while numbers already below 0 pass unchanged: 7
    // becomes -1, -3 stays -3.
    return error == devsim::code::kOk ? 0 : std::min(error, -1);
}

// Copies the record out under the lock, so the caller can go on using it while another thread logs
// out.
bool InfoOf(int32_t loginId, CDevLink::LoginInfo& info)
{
    std::lock_guard lock(g_infoMutex);
    auto it = g_infos.find(loginId);
    if (it == g_infos.end())
        return false;
    info = it->second;
    return true;
}

// Digital then analogue counts of one channel mode, six each.
using DevsimModeCounts = std::array<int32_t, 12>;

struct Modes
{
    int32_t current = 0;
    std::vector<DevsimModeCounts> list;
};

// The reply holds a result, the current mode, a count and then twelve 32-bit numbers for each
// mode. False covers a missing session, a failed request, a garbled reply and a refusal alike; the
// callers report them all as kDataError.
bool ChannelModes(int32_t loginId, Modes& out)
{
    auto link = Lib().Session(loginId);
    if (!link)
        return false;
    CWireWriter w(Cmd::ChannelModes, 0, link->NextSeq());
    std::vector<uint8_t> reply;
    if (link->Request(w, Lib().WaitMs(), reply) != CDevLink::Status::Ok)
        return false;
    CWireReader r(reply.data(), reply.size());
    const int32_t result = r.I32();
    out.current = r.I32();
    out.list.resize(r.Count(devsim::kMaxChannelModes, 12 * 4));
    for (DevsimModeCounts& m : out.list)
        for (int32_t& n : m)
            n = r.I32();
    // Tested before the result, so a reply that does not read out properly is dropped, and the
    // link told of it, even if its result says OK.
    if (!r.Done()) {
        link->Garbled();
        return false;
    }
    return result == devsim::code::kOk;
}

// What a private-framed block is, as the ONVIF packet record tells it.
EZ_SDK_PACKET_INFO PacketOf(const uint8_t* p, std::size_t n)
{
    EZ_SDK_PACKET_INFO info{};
    // The answer for whatever is not recognised below: a block under 8 bytes, one without the 00
    // 00 01 start, an unlisted fourth byte or a key frame shorter than its header.
    info.packetType = EZ_PACKET_FILE;
    if (n < 8 || p[0] != 0 || p[1] != 0 || p[2] != 1)
        return info;
    if (p[3] == 0xFC && n >= kKeyHeadSize) {
        info.packetType = EZ_PACKET_I_FRAME;
        info.frameRate = p[5];
        // Sizes are in units of 8 pixels, ten bits each: the low eight in a byte of their own, the
        // high two in p[4]. With p[4] = 0x50, p[6] = 224 and p[7] = 14 the width is (256 + 224) *
        // 8 = 3840 and the height (256 + 14) * 8 = 2160.
        info.width = (((p[4] >> 4) & 3) << 8 | p[6]) * 8;
        info.height = (((p[4] >> 6) & 3) << 8 | p[7]) * 8;
    } else if (p[3] == 0xFD) {
        info.packetType = EZ_PACKET_P_FRAME;
    } else if (p[3] == 0xFA) {
        info.packetType = EZ_PACKET_AUDIO;
    }
    return info;
}

} // namespace

namespace devsimtalpin {

int32_t Init()
{
    Lib().Init({});
    return 1;
}

int32_t CleanUp()
{
    Lib().Cleanup();
    // Once the records are gone, queries with any earlier login id give kNotLoggedIn.
    std::lock_guard lock(g_infoMutex);
    g_infos.clear();
    return 1;
}

int32_t SetDisconnectCB(fOnvifDisconnect cb, void* pUser)
{
    // The handler is passed by way of Lib().Init, so without this test setting a callback would
    // initialise the library as a side effect.
    if (!Lib().Inited())
        return 0;
    // The handler keeps cb and pUser, so what pUser points to must live for as long as links may
    // drop. A null cb leaves a handler that does nothing.
    Lib().Init([cb, pUser](CVendorLink& link) {
        if (cb)
            cb(link.LoginId(), 0, 0, pUser);
    });
    return 1;
}

int32_t SetAlarmCB(fOnvifAlarm cb, void* pUser)
{
    Lib().SetAlarmHandler([cb, pUser](CVendorLink& link, const CDevLink::Event& e) {
        if (!cb)
            return;
        // devsim numbers its events as the own devices do: 1 to 3 inputs, 4 motion.
        const int32_t type = e.v2 >= 1 && e.v2 <= 3 ? EZ_ALARM_DIGITAL_INPUT
                             : e.v2 == 4            ? EZ_ALARM_MOTION
                                                    : EZ_ALARM_OTHER;
        // The time lives on this handler's stack: the callback must copy it if it needs it after
        // returning.
        EZ_SDK_SYSTEM_TIME t = talpin::LocalTimeOf(e.time);
        cb(link.LoginId(), type, e.v1, e.v3, &t, pUser);
    });
    return 1;
}

int32_t SetConnectParam(int32_t nWaitMs, int32_t nTryTimes)
{
    Lib().SetConnectTime(nWaitMs, nTryTimes);
    return 1;
}

// Returns the login id, or 0 with the reason in *error when that pointer is given. Null strings
// are turned away before the device is contacted.
int32_t Login(const char* sAddress, uint16_t wPort, const char* sUser, const char* sPassword, int32_t,
              int32_t, int32_t, int32_t* error)
{
    auto fail = [error](int32_t e) {
        if (error)
            *error = e;
        return 0;
    };
    if (!Lib().Inited() || !sAddress || !sUser || !sPassword)
        return fail(kParamError);
    int32_t result = 0;
    int32_t id = 0;
    CDevLink::LoginInfo info;
    const CDevLink::Status st = Lib().Login(sAddress, wPort, sUser, sPassword, result, info, id);
    if (st != CDevLink::Status::Ok || result != devsim::code::kOk)
        return fail(ErrorOf(st, result));
    {
        // The lock is taken only after the device has answered, so a slow login does not hold up
        // queries about other devices.
        std::lock_guard lock(g_infoMutex);
        g_infos[id] = info;
    }
    if (error)
        *error = 0;
    return id;
}

int32_t Logout(int32_t lLoginID)
{
    {
        // The record goes before the session does, and also when Lib().Logout then reports
        // failure, so a query made during the logout already finds no login.
        std::lock_guard lock(g_infoMutex);
        g_infos.erase(lLoginID);
    }
    return Lib().Logout(lLoginID) ? 1 : 0;
}

// The answer is the state at login: the run time does not advance between calls.
int32_t QueryDevInfo(int32_t lLoginID, int32_t, int32_t, void* pBuf, int32_t nSize, int32_t* pReturned)
{
    CDevLink::LoginInfo info;
    if (!InfoOf(lLoginID, info))
        return kNotLoggedIn;
    EZ_SDK_GENERAL_INFO g{};
    talpin::CopyText(g.serialNo, info.serial);
    talpin::CopyText(g.softVersion, info.softVersion);
    talpin::CopyText(g.hardVersion, info.hardVersion);
    // The device's counter is unsigned. A value such as 3000000000 would turn negative in the
    // signed field, so it stops at 2147483647.
    g.runtime = static_cast<int32_t>(std::min<uint32_t>(info.runSeconds, INT32_MAX));
    g.devType = info.deviceType;
    talpin::CopyText(g.productName, info.hardVersion);
    return talpin::Give(g, pBuf, nSize, pReturned);
}

int32_t GetDevAbility(int32_t lLoginID, int32_t nAbility, int32_t, void* pBuf, int32_t nSize,
                      int32_t* pReturned)
{
    CDevLink::LoginInfo info;
    if (!InfoOf(lLoginID, info))
        return kNotLoggedIn;
    if (nAbility == EZ_ABILITY_GENERAL) {
        EZ_SDK_ABILITY_GENERAL a{};
        a.numVideoInCh = info.channels;
        // The stream, disk and network interface counts are fixed here, not told by the device,
        // and the audio inputs repeat the talk inputs.
        a.numVideoStream = 2;
        a.numAudioInCh = info.talkIn;
        a.numTalkInCh = info.talkIn;
        a.numTalkOutCh = info.talkOut;
        a.numDigCh = info.digitalChannels;
        a.numAlarmIn = info.alarmIn;
        a.numAlarmOut = info.alarmOut;
        a.numDisk = 1;
        a.numNetInterface = 1;
        return talpin::Give(a, pBuf, nSize, pReturned);
    }
    if (nAbility != EZ_ABILITY_HVR_CH_MODE)
        return kNotSupported;
    Modes modes;
    if (!ChannelModes(lLoginID, modes))
        return kDataError;
    auto a = std::make_unique<EZ_SDK_ABILITY_HVR_CH_MODE>();
    *a = EZ_SDK_ABILITY_HVR_CH_MODE{};
    a->modeNum = static_cast<int32_t>(modes.list.size());
    // a->mode must have room for as many modes as ChannelModes lets through, since the index is
    // not tested again here.
    for (std::size_t i = 0; i < modes.list.size(); ++i) {
        const DevsimModeCounts& m = modes.list[i];
        EZ_SDK_HVR_CH_PARAM* caps[2] = {&a->mode[i].digitalCap, &a->mode[i].analogCap};
        for (int half = 0; half < 2; ++half) {
            // Half 0 starts at m[0] with the digital counts, half 1 at m[6] with the analogue
            // ones.
            const int32_t* n = m.data() + half * 6;
            *caps[half] = EZ_SDK_HVR_CH_PARAM{n[0], n[1], n[2], n[3], n[4], n[5], {}};
        }
    }
    return talpin::Give(*a, pBuf, nSize, pReturned);
}

int32_t GetDevConfig(int32_t lLoginID, int32_t nConfig, int32_t, void* pBuf, int32_t nSize,
                     int32_t* pReturned)
{
    if (nConfig != EZ_CONFIG_CH_MODE)
        return kNotSupported;
    Modes modes;
    if (!ChannelModes(lLoginID, modes))
        return kDataError;
    return talpin::Give(modes.current, pBuf, nSize, pReturned);
}

int32_t StartRealPlay(int32_t lLoginID, EZ_SDK_REALPLAY_REQ req, fOnvifRealData cb, void* pUser)
{
    CVendorLink::Stream s;
    s.live = true;
    // The packet record is made for each block and lives only during the callback. Without a cb
    // the stream still runs and its data is dropped.
    s.onData = [cb, pUser](int32_t id, uint8_t* p, std::size_t n) {
        EZ_SDK_PACKET_INFO info = PacketOf(p, n);
        if (cb)
            cb(id, &info, reinterpret_cast<char*>(p), static_cast<uint32_t>(n), pUser);
    };
    CDevLink::Status st;
    int32_t result = 0;
    const int32_t handle = Lib().OpenStream(
        lLoginID, std::move(s), Cmd::RealPlay, [&](CWireWriter& w) { w.I32(req.channel).I32(req.stream); },
        st, result);
    // The status and result of the request are not passed on; a caller learns of any failure only
    // by the 0.
    return handle > 0 ? handle : 0;
}

int32_t StopRealPlay(int32_t lRealHandle)
{
    return Lib().StopStream(lRealHandle) ? 1 : 0;
}

// Ask gives 0 for success, which is turned into 1 here, as in PTZ_Control, AttachAlarm and
// DetachAlarm.
int32_t ForceIFrame(int32_t lLoginID, int32_t nChannel, int32_t nStream)
{
    return Ask(lLoginID, Cmd::KeyFrame, [&](CWireWriter& w) { w.I32(nChannel).I32(nStream); }) == 0 ? 1 : 0;
}

int32_t PTZ_Control(int32_t lLoginID, int32_t nChannel, EZ_SDK_PTZ_OPT opt, int32_t bStop)
{
    return Ask(lLoginID, Cmd::Ptz,
               [&](CWireWriter& w) {
                   // The order of these fields is the wire format: kind, channel, command, three
                   // arguments, then the stop flag, reduced to 0 or 1.
                   w.I32(static_cast<int32_t>(devsim::PtzKind::Extended)).I32(nChannel).I32(opt.cmd);
                   w.I32(opt.arg1).I32(opt.arg2).I32(opt.arg3).I32(bStop ? 1 : 0);
               }) == 0
               ? 1
               : 0;
}

// *pFound tells how many entries were written, not how many devices answered: with five found and
// room for three it is 3. A null list is accepted only with a capacity of 0.
int32_t SearchDevice(EZ_SDK_SEARCH_DEVICE* pList, int32_t nCapacity, int32_t* pFound, int32_t nWaitMs)
{
    if (!pFound || nCapacity < 0 || (!pList && nCapacity > 0))
        return 0;
    const auto found = CDevDiscovery::Search(1, nWaitMs);
    const std::size_t n = std::min(found.size(), static_cast<std::size_t>(nCapacity));
    for (std::size_t i = 0; i < n; ++i) {
        const devsim::DeviceEntry& e = found[i];
        EZ_SDK_SEARCH_DEVICE& d = pList[i];
        d = EZ_SDK_SEARCH_DEVICE{};
        talpin::CopyText(d.serialNo, e.serial);
        d.devType = e.deviceType;
        talpin::CopyText(d.hostname, e.hostName);
        talpin::CopyText(d.interfaces[0].hostIP, CWireSocket::FormatIpv4(e.ip));
        talpin::CopyText(d.interfaces[0].subMask, CWireSocket::FormatIpv4(e.mask));
        talpin::CopyText(d.interfaces[0].gateway, CWireSocket::FormatIpv4(e.gateway));
        talpin::CopyText(d.interfaces[0].mac, e.mac);
        d.tcpPort = e.tcpPort;
        d.udpPort = e.udpPort;
        d.httpPort = e.httpPort;
    }
    *pFound = static_cast<int32_t>(n);
    return 1;
}

// Passes on Ask's result as it is, so success is 0 here and not 1.
int32_t DevProc(int32_t lLoginID, int32_t nProc, void* pData, int32_t nSize)
{
    if (nProc == REBOOT_DEV)
        return Ask(lLoginID, Cmd::Reboot);
    if (nProc != SET_UTC_TIME_ZONE)
        return kNotSupported;
    if (!pData || nSize < static_cast<int32_t>(sizeof(EZ_SDK_PROC_SET_TIME)))
        return kParamError;
    EZ_SDK_PROC_SET_TIME t;
    // Copied out, since the caller's buffer need not be aligned for the structure. A larger buffer
    // is accepted and its rest ignored.
    std::memcpy(&t, pData, sizeof t);
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
    tm.tm_year = t.time.year - 1900;
    tm.tm_mon = t.time.month - 1;
    tm.tm_mday = t.time.day;
    tm.tm_hour = t.time.hour;
    tm.tm_min = t.time.minute;
    tm.tm_sec = t.time.second;
    // timegm reads the fields as UTC whatever the host's time zone, where mktime would take them
    // as local time. Fields out of range carry over, so 31 April becomes 1 May.
    const int64_t utc = static_cast<int64_t>(timegm(&tm));
    return Ask(lLoginID, Cmd::SetTime, [utc](CWireWriter& w) { w.I64(utc); });
}

// Only asks the device to report its alarms; what happens to an event is set separately, by
// SetAlarmCB.
int32_t AttachAlarm(int32_t lLoginID)
{
    return Ask(lLoginID, Cmd::AlarmSetup) == 0 ? 1 : 0;
}

int32_t DetachAlarm(int32_t lLoginID)
{
    return Ask(lLoginID, Cmd::AlarmClose) == 0 ? 1 : 0;
}

} // namespace devsimtalpin
