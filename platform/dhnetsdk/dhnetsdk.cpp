/*
 * Implements a C interface of CLIENT_ functions over the devsim wire protocol, so that a program
 * built on that interface can talk to simulated devices. Calls go through the one CVendorLibrary
 * behind Lib(), which finds the link for a login or stream handle. Plain commands take the path
 * through Simple(), record searches through FindFiles(), and live view, playback and download
 * through OpenStream(). CLIENT_Init has to precede CLIENT_Login, whose handle the device calls
 * need; stream handles in turn come from the calls that open a stream. Failures return 0 and leave
 * their reason, per thread, for CLIENT_GetLastError.
 */
#include "dhnetsdk.h"

#include "CDevDiscovery.h"
#include "CVendorLibrary.h"
#include "CWireSocket.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

using devsim::Cmd;
using devsim::CWireReader;
using devsim::CWireWriter;

namespace {

// Callers see these values through CLIENT_GetLastError. They have the top bit set, so they turn
// negative while they pass through CVendorLibrary as int32_t: 0x80000002 becomes -2147483646 and
// returns to the same bits when cast back.
constexpr uint32_t kNetworkError = 0x80000002u;
constexpr uint32_t kInvalidHandle = 0x80000004u;
constexpr uint32_t kIllegalParam = 0x80000007u;
constexpr uint32_t kNoInit = 0x80000008u;
constexpr uint32_t kOpenFileError = 0x80000012u;
constexpr uint32_t kNoRecordFound = 0x80000015u;
constexpr uint32_t kTimeout = 0x80000016u;
constexpr uint32_t kDataError = 0x80000017u;
constexpr uint32_t kRawData = 0;
// Upper limit for one search, however large the caller's buffer is; the download's lookup asks for
// this many as well.
constexpr uint32_t kMaxRecordsAsked = 1024;

// Each thread has its own value, so it must be read on the thread whose call failed. Success does
// not reset it, which makes it meaningful only right after a failure.
thread_local uint32_t t_lastError = 0;

// Built on the first call, and thread-safe in that, as C++ guarantees for a local static. Logins,
// streams and callbacks set by one exported function are found by the others because they share
// this object.
CVendorLibrary& Lib()
{
    static CVendorLibrary lib(1);
    return lib;
}

// The 0 it returns serves as a failed result, as an invalid handle and, in FindFiles, as false, so
// callers can write return Fail(...) in each of these cases.
int32_t Fail(uint32_t error)
{
    t_lastError = error;
    return 0;
}

uint32_t ErrorOf(CDevLink::Status st, int32_t result)
{
    // The order counts: timeout, data error, network error. Swapped entries would still compile
    // and report the wrong cause.
    constexpr CVendorLibrary::LinkErrors kErrors{static_cast<int32_t>(kTimeout),
                                                 static_cast<int32_t>(kDataError),
                                                 static_cast<int32_t>(kNetworkError)};
    return static_cast<uint32_t>(CVendorLibrary::ErrorOf(st, result, kErrors));
}

// Non-zero when the request went through and the device agreed.
int32_t Done(CDevLink::Status st, int32_t result)
{
    return st == CDevLink::Status::Ok && result == devsim::code::kOk ? 1 : Fail(ErrorOf(st, result));
}

// Serves the commands whose reply is just a result code. fields appends the command's arguments
// after the header, in the order the device reads them; commands without arguments leave it out.
int32_t Simple(int32_t loginId, Cmd cmd, const CVendorLibrary::Fields& fields = {})
{
    int32_t result = 0;
    const CDevLink::Status st = Lib().Simple(loginId, cmd, fields, result);
    return Done(st, result);
}

// Reads the fields as local time of this machine's zone. 5 March 2024 becomes tm_year 124, tm_mon
// 2 and tm_mday 5. mktime normalizes fields that are out of range instead of refusing them, so 30
// February 2023 turns into 2 March.
int64_t ToEpoch(const DH_NET_TIME& t)
{
    std::tm tm{};
    tm.tm_year = static_cast<int>(t.dwYear) - 1900;
    tm.tm_mon = static_cast<int>(t.dwMonth) - 1;
    tm.tm_mday = static_cast<int>(t.dwDay);
    tm.tm_hour = static_cast<int>(t.dwHour);
    tm.tm_min = static_cast<int>(t.dwMinute);
    tm.tm_sec = static_cast<int>(t.dwSecond);
    // Lets mktime work out whether daylight saving applies; a fixed 0 would shift summer times by
    // an hour in zones that have it.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

// The way back from ToEpoch, in the same local zone. Both must keep to one zone, because times
// handed out by CLIENT_QueryRecordFile come back through ToEpoch when a record is downloaded. The
// values below follow the field order of DH_NET_TIME.
DH_NET_TIME FromEpoch(int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {static_cast<uint32_t>(tm.tm_year + 1900), static_cast<uint32_t>(tm.tm_mon + 1),
            static_cast<uint32_t>(tm.tm_mday),        static_cast<uint32_t>(tm.tm_hour),
            static_cast<uint32_t>(tm.tm_min),         static_cast<uint32_t>(tm.tm_sec)};
}

// Cuts the text to fit and always terminates it: with N = 16, a text of 20 bytes leaves 15 and the
// terminator. Bytes after the terminator are not touched, so callers clear the structure first.
template <std::size_t N> void CopyText(char (&dst)[N], const std::string& src)
{
    const std::size_t n = std::min(src.size(), N - 1);
    std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
}

// Limits instead of wrapping: 256 gives 255, where a bare cast would give 0, and a negative count
// gives 0.
uint8_t Byte(int32_t v)
{
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// Where a file starts on the device's disk, as the device tells it: a digest of its name.
uint32_t ClusterOf(const std::string& name)
{
    // 32-bit FNV-1a: XOR in a byte, then multiply modulo 2^32. The query and the download must
    // compute it alike, as the download recognizes a record by this number. The unsigned char in
    // the loop keeps bytes above 127 from being sign-extended.
    uint32_t h = 2166136261u;
    for (unsigned char c : name)
        h = (h ^ c) * 16777619u;
    return h;
}

// One entry of a FindFile reply. The members stand in wire order, since FindFiles fills them by
// position.
struct Found
{
    int32_t channel;
    int32_t size;
    std::string name;
    int64_t begin;
    int64_t end;
};

// The device's files of the channel in [begin, end); false with the last error set when the query failed.
bool FindFiles(int32_t loginId, int32_t channel, int32_t type, int64_t begin, int64_t end, uint32_t max,
               std::vector<Found>& out)
{
    auto link = Lib().Session(loginId);
    if (!link)
        return Fail(kInvalidHandle);
    CWireWriter w(Cmd::FindFile, 0, link->NextSeq());
    w.I32(channel).I32(type).I64(begin).I64(end).U32(max);
    std::vector<uint8_t> reply;
    const CDevLink::Status st = link->Request(w, Lib().WaitMs(), reply);
    if (st != CDevLink::Status::Ok)
        return Fail(ErrorOf(st, 0));
    CWireReader r(reply.data(), reply.size());
    const int32_t result = r.I32();
    // An entry takes at least 26 bytes: 4 each for channel and size, 2 for a text without
    // characters, 8 each for begin and end. The limit max matters to CLIENT_QueryRecordFile, which
    // writes one array element per entry without a check of its own.
    out.resize(r.Count(max, 4 + 4 + 2 + 8 + 8));
    // Values in a braced list are evaluated from left to right, so the reads follow the wire. As
    // arguments of a function call they would have no fixed order.
    for (Found& f : out)
        f = {r.I32(), r.I32(), r.Text(), r.I64(), r.I64()};
    // Comes before the look at result, because a code taken from a malformed reply means nothing.
    // The link is told as well as the caller.
    if (!r.Done()) {
        link->Garbled();
        return Fail(kDataError);
    }
    // A refusal by the device becomes false through the 0 from Fail. Callers use out only after
    // true.
    return result == devsim::code::kOk || Fail(static_cast<uint32_t>(result));
}

// Wraps the C callback for a stream's progress reports. It captures by value because the function
// lives on in the stream after the opening call has returned; a null callback makes the reports go
// nowhere.
std::function<void(int32_t, uint32_t, uint32_t)> PosCallback(fDownLoadPosCallBack cb, intptr_t user)
{
    return [cb, user](int32_t id, uint32_t total, uint32_t done) {
        if (cb)
            cb(id, total, done, user);
    };
}

// Record types of the query: all, external alarm, motion; the device keeps these three apart.
int32_t DeviceFileType(int32_t type)
{
    return type == 1 || type == 2 ? type : 0;
}

} // namespace

// A null callback is accepted, and disconnects then pass unreported. The callback and its user
// value are copied into the handler, which outlives this call.
DHNETSDK_API int32_t CLIENT_Init(fDisConnect cbDisConnect, intptr_t dwUser)
{
    Lib().Init([cbDisConnect, dwUser](CVendorLink& link) {
        if (!cbDisConnect)
            return;
        // The callback takes a writable, terminated string, so it gets a copy of the address. That
        // copy is gone once the callback returns.
        std::vector<char> ip(link.Address().begin(), link.Address().end());
        ip.push_back('\0');
        cbDisConnect(link.LoginId(), ip.data(), link.Port(), dwUser);
    });
    return 1;
}

DHNETSDK_API void CLIENT_SetDVRMessCallBack(fMessCallBack cbMessage, intptr_t dwUser)
{
    Lib().SetAlarmHandler([cbMessage, dwUser](CVendorLink& link, const CDevLink::Event& e) {
        // devsim numbers its events as the own devices do: 1 to 3 inputs, 4 motion, 5 video loss, 6 blind.
        static const int32_t kCommands[] = {DH_ALARM_ALARM_EX,  DH_ALARM_ALARM_EX,     DH_ALARM_ALARM_EX,
                                            DH_MOTION_ALARM_EX, DH_VIDEOLOST_ALARM_EX, DH_SHELTER_ALARM_EX};
        constexpr int32_t kMaxChannels = 256;
        // Keeps v2 - 1 inside the six-entry table and bounds the buffer below, whose size comes
        // from the device. Events outside these ranges are dropped without a message.
        if (!cbMessage || e.v2 < 1 || e.v2 > 6 || e.v1 < 0 || e.v1 >= kMaxChannels)
            return;
        // One byte per channel from 0 up to the one concerned, with only the last byte set. Motion
        // beginning on channel 3 (v1 = 3, v2 = 4, v3 = 0) gives 0, 0, 0, 1 with length 4 and
        // DH_MOTION_ALARM_EX. The zeros of the lower channels say nothing about their real state.
        std::vector<char> channels(static_cast<std::size_t>(e.v1) + 1, 0);
        // devsim's state word: an input is in alarm while it is not 0, the other events while it is 0.
        const bool active = e.v2 <= 3 ? e.v3 != 0 : e.v3 == 0;
        channels.back() = active ? 1 : 0;
        std::vector<char> ip(link.Address().begin(), link.Address().end());
        ip.push_back('\0');
        cbMessage(kCommands[e.v2 - 1], link.LoginId(), channels.data(),
                  static_cast<uint32_t>(channels.size()), ip.data(), link.Port(), dwUser);
    });
}

DHNETSDK_API void CLIENT_Cleanup()
{
    Lib().Cleanup();
}

// Takes the callback for the interface's sake and does not keep it, so it is never called.
DHNETSDK_API void CLIENT_SetAutoReconnect(fHaveReConnect, intptr_t) {}

DHNETSDK_API void CLIENT_SetConnectTime(int32_t nWaitTime, int32_t nTryTimes)
{
    Lib().SetConnectTime(nWaitTime, nTryTimes);
}

// Sets the same two values as CLIENT_SetConnectTime; a null pointer changes nothing.
DHNETSDK_API void CLIENT_SetNetworkParam(NET_PARAM* pNetParam)
{
    if (pNetParam)
        Lib().SetConnectTime(pNetParam->nWaittime, pNetParam->nConnectTryNum);
}

DHNETSDK_API uint32_t CLIENT_GetLastError()
{
    return t_lastError;
}

// Returns the login handle, or 0 on failure. The reason then goes both to error, if given, and to
// the thread's last error.
DHNETSDK_API int32_t CLIENT_Login(const char* pchDVRIP, uint16_t wDVRPort, const char* pchUserName,
                                  const char* pchPassword, NET_DEVICEINFO* lpDeviceInfo, int32_t* error)
{
    auto fail = [error](uint32_t e) {
        if (error)
            *error = static_cast<int32_t>(e);
        return Fail(e);
    };
    if (!Lib().Inited())
        return fail(kNoInit);
    if (!pchDVRIP || !pchUserName || !pchPassword)
        return fail(kIllegalParam);
    int32_t result = 0;
    int32_t id = 0;
    CDevLink::LoginInfo info;
    const CDevLink::Status st = Lib().Login(pchDVRIP, wDVRPort, pchUserName, pchPassword, result, info, id);
    if (st != CDevLink::Status::Ok || result != devsim::code::kOk)
        return fail(ErrorOf(st, result));
    // Optional for the caller. Only the members assigned here are written; others keep what the
    // caller had in them.
    if (lpDeviceInfo) {
        // Cleared first, and the copy stops one byte short, so the serial number ends in a zero
        // even when it is cut.
        std::memset(lpDeviceInfo->sSerialNumber, 0, sizeof lpDeviceInfo->sSerialNumber);
        std::memcpy(lpDeviceInfo->sSerialNumber, info.serial.data(),
                    std::min(info.serial.size(), sizeof lpDeviceInfo->sSerialNumber - 1));
        lpDeviceInfo->byAlarmInPortNum = Byte(info.alarmIn);
        lpDeviceInfo->byAlarmOutPortNum = Byte(info.alarmOut);
        lpDeviceInfo->byDiskNum = 1;
        lpDeviceInfo->byDVRType = Byte(info.deviceType);
        lpDeviceInfo->byChanNum = Byte(info.channels);
    }
    if (error)
        *error = 0;
    return id;
}

DHNETSDK_API int32_t CLIENT_Logout(int32_t lLoginID)
{
    return Lib().Logout(lLoginID) ? 1 : Fail(kInvalidHandle);
}

// Opens the stream without a receiver; CLIENT_SetRealDataCallBack attaches one to the returned
// handle. The unnamed window argument is ignored, as nothing is drawn here.
DHNETSDK_API int32_t CLIENT_RealPlayEx(int32_t lLoginID, int32_t nChannelID, uintptr_t, int32_t rType)
{
    // Types other than these three are refused. DH_RType_Realplay and DH_RType_Realplay_0 both
    // select stream 0, DH_RType_Realplay_1 selects stream 1.
    if (rType != DH_RType_Realplay && rType != DH_RType_Realplay_0 && rType != DH_RType_Realplay_1)
        return Fail(kIllegalParam);
    const int32_t stream = rType == DH_RType_Realplay_1 ? 1 : 0;
    CVendorLink::Stream s;
    s.live = true;
    CDevLink::Status st;
    int32_t result = 0;
    const int32_t handle = Lib().OpenStream(
        lLoginID, std::move(s), Cmd::RealPlay, [&](CWireWriter& w) { w.I32(nChannelID).I32(stream); }, st,
        result);
    return handle > 0 ? handle : Fail(ErrorOf(st, result));
}

// Finds the link by the stream handle, so no login handle is needed. An unknown stream and a
// refusal by SetOnData both end as an invalid handle. A null callback installs a receiver that
// discards the data.
DHNETSDK_API int32_t CLIENT_SetRealDataCallBack(int32_t lRealHandle, fRealDataCallBack cbRealData,
                                                intptr_t dwUser)
{
    auto link = Lib().StreamOwner(lRealHandle);
    const bool set =
        link && link->SetOnData(lRealHandle, [cbRealData, dwUser](int32_t id, uint8_t* p, std::size_t n) {
            if (cbRealData)
                cbRealData(id, kRawData, reinterpret_cast<char*>(p), static_cast<uint32_t>(n), dwUser);
        });
    return set ? 1 : Fail(kInvalidHandle);
}

// Live view, playback and download all end through StopStream, so their three stop functions
// differ only in name.
DHNETSDK_API int32_t CLIENT_StopRealPlay(int32_t lRealHandle)
{
    return Lib().StopStream(lRealHandle) ? 1 : Fail(kInvalidHandle);
}

DHNETSDK_API int32_t CLIENT_MakeKeyFrame(int32_t lLoginID, int32_t nChannelID, int32_t nSubChannel)
{
    return Simple(lLoginID, Cmd::KeyFrame, [&](CWireWriter& w) { w.I32(nChannelID).I32(nSubChannel); });
}

DHNETSDK_API int32_t CLIENT_PTZControl(int32_t lLoginID, int32_t nChannelID, uint32_t dwPTZCommand,
                                       uint32_t dwStep, int32_t dwStop)
{
    // The device reads seven numbers: kind, channel, command, step, two zeros and the stop flag.
    // The zeros hold their places, and without them the flag would be read as another field.
    return Simple(lLoginID, Cmd::Ptz, [&](CWireWriter& w) {
        w.I32(static_cast<int32_t>(devsim::PtzKind::Basic)).I32(nChannelID);
        w.I32(static_cast<int32_t>(dwPTZCommand)).I32(static_cast<int32_t>(dwStep)).I32(0).I32(0);
        w.I32(dwStop ? 1 : 0);
    });
}

// Fills the caller's array and writes the number of records to filecount, which is left alone on
// failure. A search that matches nothing succeeds with 0.
DHNETSDK_API int32_t CLIENT_QueryRecordFile(int32_t lLoginID, int32_t nChannelId, int32_t nRecordFileType,
                                            DH_NET_TIME* tmStart, DH_NET_TIME* tmEnd, char*,
                                            NET_RECORDFILE_INFO* nriFileinfo, int32_t maxlen,
                                            int32_t* filecount, int32_t, int32_t)
{
    if (!tmStart || !tmEnd || !nriFileinfo || !filecount || maxlen < 0)
        return Fail(kIllegalParam);
    // maxlen counts bytes, so only whole structures count: room for ten and a half gives 10, and
    // less than one gives 0. The cast relies on the check for negative values above.
    const uint32_t room =
        std::min<uint32_t>(static_cast<uint32_t>(maxlen) / sizeof(NET_RECORDFILE_INFO), kMaxRecordsAsked);
    std::vector<Found> files;
    // FindFiles has already set the last error, so a plain 0 keeps its reason.
    if (!FindFiles(lLoginID, nChannelId, DeviceFileType(nRecordFileType), ToEpoch(*tmStart), ToEpoch(*tmEnd),
                   room, files))
        return 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        NET_RECORDFILE_INFO& out = nriFileinfo[i];
        out = NET_RECORDFILE_INFO{};
        out.ch = static_cast<uint32_t>(files[i].channel);
        CopyText(out.filename, files[i].name);
        out.size = static_cast<uint32_t>(files[i].size);
        out.starttime = FromEpoch(files[i].begin);
        out.endtime = FromEpoch(files[i].end);
        // The key by which CLIENT_DownloadByRecordFile finds this record again, taken from the
        // full name even if filename had to be cut.
        out.startcluster = ClusterOf(files[i].name);
    }
    *filecount = static_cast<int32_t>(files.size());
    return 1;
}

DHNETSDK_API int32_t CLIENT_PlayBackByTimeEx(int32_t lLoginID, int32_t nChannelID, DH_NET_TIME* lpStartTime,
                                             DH_NET_TIME* lpStopTime, uintptr_t,
                                             fDownLoadPosCallBack cbDownLoadPos, intptr_t dwPosUser,
                                             fDataCallBack fDownLoadDataCallBack, intptr_t dwDataUser)
{
    if (!lpStartTime || !lpStopTime)
        return Fail(kIllegalParam);
    CVendorLink::Stream s;
    // Both callbacks go into the stream before it opens, so they are in place for the first data.
    s.onData = [fDownLoadDataCallBack, dwDataUser](int32_t id, uint8_t* p, std::size_t n) {
        if (fDownLoadDataCallBack)
            fDownLoadDataCallBack(id, static_cast<int32_t>(kRawData), p, static_cast<int32_t>(n), dwDataUser);
    };
    s.onPos = PosCallback(cbDownLoadPos, dwPosUser);
    CDevLink::Status st;
    int32_t result = 0;
    // The times go out as epoch seconds. The closing byte is 0 here and 1 in a download.
    const int32_t handle = Lib().OpenStream(
        lLoginID, std::move(s), Cmd::PlayByTime,
        [&](CWireWriter& w) { w.I32(nChannelID).I64(ToEpoch(*lpStartTime)).I64(ToEpoch(*lpStopTime)).U8(0); },
        st, result);
    return handle > 0 ? handle : Fail(ErrorOf(st, result));
}

namespace {

// Sends one action for an open playback. It goes through the link that owns the stream, since
// callers have a playback handle and no login handle. value carries the seek offset and is 0 for
// pause and continue.
int32_t PlayControl(int32_t handle, devsim::PlayAction action, int32_t value)
{
    auto link = Lib().StreamOwner(handle);
    if (!link)
        return Fail(kInvalidHandle);
    CWireWriter w(Cmd::PlayControl, 0, link->NextSeq());
    w.U32(static_cast<uint32_t>(handle)).I32(static_cast<int32_t>(action)).I32(value);
    int32_t result = 0;
    const CDevLink::Status st = link->Simple(w, Lib().WaitMs(), result);
    return Done(st, result);
}

} // namespace

DHNETSDK_API int32_t CLIENT_PausePlayBack(int32_t lPlayHandle, int32_t bPause)
{
    return PlayControl(lPlayHandle, bPause ? devsim::PlayAction::Pause : devsim::PlayAction::Continue, 0);
}

DHNETSDK_API int32_t CLIENT_StopPlayBack(int32_t lPlayHandle)
{
    return Lib().StopStream(lPlayHandle) ? 1 : Fail(kInvalidHandle);
}

// The wire field is signed, so the offset is capped: 3000000000 is sent as 2147483647 and not as a
// negative number.
DHNETSDK_API int32_t CLIENT_SeekPlayBack(int32_t lPlayHandle, uint32_t offsettime, uint32_t)
{
    return PlayControl(lPlayHandle, devsim::PlayAction::Seek,
                       static_cast<int32_t>(std::min<uint32_t>(offsettime, INT32_MAX)));
}

DHNETSDK_API int32_t CLIENT_DownloadByRecordFile(int32_t lLoginID, NET_RECORDFILE_INFO* lpRecordFile,
                                                 const char* sSavedFileName,
                                                 fDownLoadPosCallBack cbDownLoadPos, intptr_t dwUserData)
{
    if (!lpRecordFile || !sSavedFileName)
        return Fail(kIllegalParam);
    const int32_t channel = static_cast<int32_t>(lpRecordFile->ch);
    std::vector<Found> files;
    // Searches the record's own time span again, across all types, to get the full name, which
    // filename may hold only in part. The caller must pass channel, times and startcluster back as
    // the query gave them.
    if (!FindFiles(lLoginID, channel, 0, ToEpoch(lpRecordFile->starttime), ToEpoch(lpRecordFile->endtime),
                   kMaxRecordsAsked, files))
        return 0;
    auto it = std::find_if(files.begin(), files.end(),
                           [&](const Found& f) { return ClusterOf(f.name) == lpRecordFile->startcluster; });
    if (it == files.end())
        return Fail(kNoRecordFound);
    // Opened only once the record is found, because "wb" empties an existing file and a failed
    // lookup should not cost the caller its contents.
    FILE* file = std::fopen(sSavedFileName, "wb");
    if (!file)
        return Fail(kOpenFileError);
    CVendorLink::Stream s;
    s.file = file;
    s.onPos = PosCallback(cbDownLoadPos, dwUserData);
    CDevLink::Status st;
    int32_t result = 0;
    const std::string name = it->name;
    const int32_t handle = Lib().OpenStream(
        lLoginID, std::move(s), Cmd::PlayByName, [&](CWireWriter& w) { w.I32(channel).Text(name).U8(1); }, st,
        result);
    return handle > 0 ? handle : Fail(ErrorOf(st, result));
}

DHNETSDK_API int32_t CLIENT_StopDownload(int32_t lFileHandle)
{
    return Lib().StopStream(lFileHandle) ? 1 : Fail(kInvalidHandle);
}

// Writes an array of DEVICE_NET_INFO into szBuf and its length in bytes, not entries, to pRetLen.
// Finding no device is a success with length 0.
DHNETSDK_API int32_t CLIENT_SearchDevices(char* szBuf, int32_t nBufLen, int32_t* pRetLen,
                                          uint32_t dwSearchTime, char*)
{
    if (!szBuf || !pRetLen || nBufLen < 0)
        return Fail(kIllegalParam);
    // The cap also keeps a huge unsigned time from turning negative in the cast to int.
    const auto found = CDevDiscovery::Search(3, static_cast<int>(std::min<uint32_t>(dwSearchTime, 60000)));
    // Only whole entries are written; devices beyond the buffer's room are left out without an
    // error.
    const std::size_t n = std::min(found.size(), static_cast<std::size_t>(nBufLen) / sizeof(DEVICE_NET_INFO));
    for (std::size_t i = 0; i < n; ++i) {
        const devsim::DeviceEntry& e = found[i];
        // Built in a local and copied bytewise, since a char buffer need not be aligned for the
        // structure.
        DEVICE_NET_INFO d{};
        CopyText(d.szIP, CWireSocket::FormatIpv4(e.ip));
        d.nPort = e.tcpPort;
        CopyText(d.szSubmask, CWireSocket::FormatIpv4(e.mask));
        CopyText(d.szGateway, CWireSocket::FormatIpv4(e.gateway));
        CopyText(d.szMac, e.mac);
        // Type 2 is reported as IPC and each other type as DVR.
        CopyText(d.szDeviceType, e.deviceType == 2 ? "IPC" : "DVR");
        d.byIPVersion = 4;
        std::memcpy(szBuf + i * sizeof d, &d, sizeof d);
    }
    *pRetLen = static_cast<int32_t>(n * sizeof(DEVICE_NET_INFO));
    return 1;
}

// The fields are taken as local time of this machine, and the device receives epoch seconds.
DHNETSDK_API int32_t CLIENT_SetupDeviceTime(int32_t lLoginID, DH_NET_TIME* pDeviceTime)
{
    if (!pDeviceTime)
        return Fail(kIllegalParam);
    const int64_t t = ToEpoch(*pDeviceTime);
    return Simple(lLoginID, Cmd::SetTime, [t](CWireWriter& w) { w.I64(t); });
}

// Asks the device to send its alarms on this login; they reach the handler set by
// CLIENT_SetDVRMessCallBack.
DHNETSDK_API int32_t CLIENT_StartListenEx(int32_t lLoginID)
{
    return Simple(lLoginID, Cmd::AlarmSetup);
}

DHNETSDK_API int32_t CLIENT_StopListen(int32_t lLoginID)
{
    return Simple(lLoginID, Cmd::AlarmClose);
}

DHNETSDK_API int32_t CLIENT_RebootDev(int32_t lLoginID)
{
    return Simple(lLoginID, Cmd::Reboot);
}
