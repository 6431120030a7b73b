/*
 * Implements the exported Dorna_ calls as requests to a device. A typical call finds its session
 * by login id or stream handle, writes a request, waits for the reply and turns a negative result
 * into the calling thread's last error. Live view, playback, download, talk and upgrade share
 * OpenStream and StopStream, which keep the session's stream map and the library's handle table in
 * step. Searches and network changes go through the discovery exchange and need no login, except
 * Dorna_SearchDeviceEX, which asks a logged-in device. Some calls report failure as 0 and others
 * as the error number itself, so their results can't be tested alike.
 */
#include "DornaNetSdk.h"

#include "CDornaDiscovery.h"
#include "CDornaLibrary.h"
#include "CDornaSession.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>

using devsim::Cmd;
using devsim::CWireReader;
using devsim::CWireWriter;

namespace {

constexpr std::size_t kUpgradeChunk = 64 * 1024;
constexpr std::size_t kMaxFirmware = 64u << 20;
constexpr std::size_t kMaxConfigBytes = 1u << 20;
// A stop waits at most this long for the device, whatever connect time was set, so closing a
// stream stays quick.
constexpr int kStopWaitMs = 2000;
// The smallest file entry, 26 bytes: channel, size, an empty text (its 2-byte length) and two
// times. It lets a claimed count be checked against the bytes that arrived; it must follow the
// fields read in Dorna_FindFile.
constexpr uint32_t kMinFileEntry = 4 + 4 + 2 + 8 + 8;
// The smallest log entry, 18 bytes: three empty texts, a time and a position, as read in
// Dorna_FindDVRLog.
constexpr uint32_t kMinLogEntry = 2 + 2 + 2 + 8 + 4;

// Kept per thread, so simultaneous calls don't overwrite each other's error, and it must be read
// on the thread whose call failed. A successful call leaves it unchanged, so it means something
// only after a failure.
thread_local int32_t t_lastError = Dorna_NOERROR;

// For calls that report failure as 0.
int32_t Fail(int32_t error)
{
    t_lastError = error;
    return 0;
}

// For calls that report failure as the error number itself.
int32_t FailWith(int32_t error)
{
    t_lastError = error;
    return error;
}

// Cuts at a character boundary and always terminates.
void CopyText(char* dst, std::size_t capacity, const std::string& src)
{
    // Capacity counts the terminator and must be at least 1. A two-byte UTF-8 character copied to
    // a two-byte field starts with n = 1; src[1] is a continuation byte, so n drops to 0 and the
    // field becomes empty instead of holding half a character.
    std::size_t n = std::min(src.size(), capacity - 1);
    if (n < src.size())
        while (n > 0 && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
}

template <std::size_t N> void CopyText(char (&dst)[N], const std::string& src)
{
    CopyText(dst, N, src);
}

template <std::size_t N> std::string ReadText(const char (&src)[N])
{
    // strnlen stops at the field's end, so a field filled to its last byte without a terminator is
    // still read correctly.
    return std::string(src, strnlen(src, N));
}

std::string ReadText(const char* src, std::size_t max)
{
    return src ? std::string(src, strnlen(src, max)) : std::string();
}

int64_t ToEpoch(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // The fields are local time, and -1 lets mktime find out whether daylight saving applies on
    // that date. mktime also normalises overflowing fields, so 32 January becomes 1 February.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

int64_t ToEpoch(const SDK_SYSTEM_TIME& t)
{
    return ToEpoch(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

int64_t ToEpoch(const Dorna_TIME& t)
{
    return ToEpoch(static_cast<int>(t.dwYear), static_cast<int>(t.dwMonth), static_cast<int>(t.dwDay),
                   static_cast<int>(t.dwHour), static_cast<int>(t.dwMinute), static_cast<int>(t.dwSecond));
}

// The reverse of ToEpoch, again in this machine's local time. The weekday is filled in as well,
// and the last field is set to 0.
SDK_SYSTEM_TIME FromEpoch(int64_t seconds)
{
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
}

void FillNetCommon(const devsim::DeviceEntry& e, SDK_CONFIG_NET_COMMON_V2& d)
{
    // Clears the whole record first, so fields without a counterpart in the entry, and the tails
    // of the texts, are zero and not leftovers from the caller's buffer.
    std::memset(&d, 0, sizeof d);
    CopyText(d.HostName, e.hostName);
    std::memcpy(d.HostIP.c, e.ip, 4);
    std::memcpy(d.Submask.c, e.mask, 4);
    std::memcpy(d.Gateway.c, e.gateway, 4);
    CopyText(d.pLocalLinkAddr, e.linkLocal);
    CopyText(d.pAddr, e.ipv6);
    CopyText(d.pGateway, e.ipv6Gateway);
    d.HttpPort = e.httpPort;
    d.TCPPort = e.tcpPort;
    d.SSLPort = e.sslPort;
    d.UDPPort = e.udpPort;
    d.MaxConn = e.maxConn;
    d.MonMode = e.monMode;
    d.MaxBps = e.maxBps;
    d.TransferPlan = e.transferPlan;
    d.bUseHSDownLoad = e.hsDownload;
    CopyText(d.sMac, e.mac);
    CopyText(d.sSn, e.serial);
    d.ChannelNum = e.channels;
    d.Device_Type = e.deviceType;
}

// Sets the last error itself, so on null a caller only has to return 0 or pass t_lastError on. The
// shared pointer keeps the session in memory for the whole call, even if another thread logs out.
std::shared_ptr<CDornaSession> LoginOf(int32_t loginId)
{
    if (!CDornaLibrary::Get().Inited()) {
        t_lastError = Dorna_NO_INIT;
        return nullptr;
    }
    auto s = CDornaLibrary::Get().Login(loginId);
    if (!s)
        t_lastError = Dorna_USER_NOT_LOGIN;
    return s;
}

// Sends a request whose reply is a bare result; the device's result or a library error number.
int32_t Simple(CDornaSession& s, CWireWriter& w, int waitMs)
{
    std::vector<uint8_t> reply;
    const int32_t err = s.Call(w, waitMs, reply);
    if (err != 0)
        return err;
    CWireReader r(reply.data(), reply.size());
    const int32_t result = r.I32();
    // A reply that is too short or has bytes left over doesn't match the protocol, so the link is
    // told and the result just read is not used.
    if (!r.Done()) {
        s.Garbled();
        return Dorna_SDK_NET_ERROR;
    }
    return result;
}

// Sends a request whose reply is a result, a count (at most limit, entries of at least minEntry bytes)
// and the entries, each read by read. 0 with the entries, else a Dorna error number or the device's result.
template <typename T, typename ReadFn>
int32_t CallForList(CDornaSession& s, CWireWriter& w, int waitMs, uint32_t limit, std::size_t minEntry,
                    ReadFn read, std::vector<T>& out)
{
    std::vector<uint8_t> reply;
    const int32_t err = s.Call(w, waitMs, reply);
    if (err != 0)
        return err;
    CWireReader r(reply.data(), reply.size());
    const int32_t result = r.I32();
    // Count gets the limit and the smallest entry size, so the vector is sized from a number
    // checked against the reply and not from the device's word alone.
    out.assign(r.Count(limit, minEntry), T{});
    for (T& item : out)
        read(r, item);
    if (!r.Done()) {
        s.Garbled();
        return Dorna_SDK_NET_ERROR;
    }
    // A positive result also counts as success and is returned as 0, so callers can test for
    // non-zero.
    return result < 0 ? result : 0;
}

// For calls that answer 1 or 0; fields writes the request's payload.
int32_t SimpleBool(int32_t loginId, Cmd cmd, const std::function<void(CWireWriter&)>& fields, int waitMs)
{
    auto s = LoginOf(loginId);
    if (!s)
        return 0;
    CWireWriter w(cmd, 0, s->NextSeq());
    // fields runs here, before the call returns, so the lambdas may safely refer to the caller's
    // parameters.
    fields(w);
    const int32_t result = Simple(*s, w, waitMs);
    return result < 0 ? Fail(result) : 1;
}

int WaitMs()
{
    return CDornaLibrary::Get().WaitMs();
}

int32_t StopStream(int32_t handle)
{
    CDornaLibrary& lib = CDornaLibrary::Get();
    auto s = lib.ByHandle(handle);
    // RemoveStream succeeds for only one caller, so when two threads stop the same handle the
    // second gets Dorna_ILLEGAL_PARAM. It comes before the request to the device, so the callbacks
    // have ended even if the device is slow.
    if (!s || !s->RemoveStream(handle))
        return Fail(Dorna_ILLEGAL_PARAM);
    lib.DropHandle(handle);
    // Telling the device is a courtesy: its answer is ignored and a dead link is skipped, because
    // the stream is already gone on this side and the stop counts as done.
    if (s->Alive()) {
        CWireWriter w(Cmd::StreamStop, 0, s->NextSeq());
        w.U32(static_cast<uint32_t>(handle));
        Simple(*s, w, kStopWaitMs);
    }
    return 1;
}

// Registers a stream under a new handle and asks the device to start it (the request carries the handle,
// then what fields writes). The reply's payload after the result stays in rest; with ready the stream's
// events flow at once, else the caller calls Ready. The handle, or 0 with the last error set.
int32_t OpenStream(const std::shared_ptr<CDornaSession>& s, const CDornaSession::Stream& stream, Cmd cmd,
                   const std::function<void(CWireWriter&)>& fields, bool ready,
                   std::vector<uint8_t>* rest = nullptr)
{
    const int32_t handle = CDornaLibrary::Get().NewHandle();
    // The stream and its handle are registered before the request goes out, since the device may
    // send data at once, even ahead of its reply. A failed start has to undo both.
    s->AddStream(handle, stream);
    CDornaLibrary::Get().AddHandle(handle, s);
    CWireWriter w(cmd, 0, s->NextSeq());
    w.U32(static_cast<uint32_t>(handle));
    fields(w);
    std::vector<uint8_t> reply;
    int32_t err = s->Call(w, WaitMs(), reply);
    if (err == 0) {
        CWireReader r(reply.data(), reply.size());
        err = r.I32();
        // Tests ok and not Done, because some replies carry more payload after the result.
        if (!r.ok()) {
            s->Garbled();
            err = Dorna_SDK_NET_ERROR;
        }
        // Skips the 4-byte result; the min keeps the start within a reply shorter than that,
        // leaving rest empty.
        if (rest)
            rest->assign(reply.begin() + std::min<std::size_t>(4, reply.size()), reply.end());
    }
    if (err < 0) {
        s->RemoveStream(handle); // closes the target file too
        CDornaLibrary::Get().DropHandle(handle);
        return Fail(err);
    }
    // With ready false the events stay held, which gives the caller time to attach a file before
    // the first data is delivered.
    if (ready)
        s->Ready(handle);
    return handle;
}

// Playback and download of a stored file.
int32_t StartFile(int32_t loginId, const Dorna_FILE_DATA* file, bool download, FILE* target,
                  fDownLoadPosCallBack posCb, fRealDataCallBack dataCb, intptr_t user)
{
    auto s = LoginOf(loginId);
    if (!s || !file) {
        // This function owns target from the moment it is called, so it must close it on an early
        // failure. Later the stream entry owns it, and OpenStream's clean-up closes it.
        if (target)
            std::fclose(target);
        // Without a session LoginOf has already set the last error, which must not be replaced
        // here.
        return s ? Fail(Dorna_ILLEGAL_PARAM) : 0;
    }
    CDornaSession::Stream st;
    st.kind = download ? CDornaSession::Kind::Download : CDornaSession::Kind::Playback;
    st.channel = file->ch;
    st.posCb = posCb;
    st.posUser = user;
    st.dataCb = dataCb;
    st.dataUser = user;
    st.file = target;
    return OpenStream(
        s, st, Cmd::PlayByName,
        [&](CWireWriter& w) { w.I32(file->ch).Text(ReadText(file->sFileName)).U8(download ? 1 : 0); }, true);
}

} // namespace

// Calling it again only replaces the disconnect callback and its user value; existing logins stay.
DORNA_API int32_t Dorna_Init(fDisConnect cbDisConnect, intptr_t dwUser)
{
    return CDornaLibrary::Get().Init(cbDisConnect, dwUser) ? 1 : 0;
}

DORNA_API int32_t Dorna_Cleanup()
{
    CDornaLibrary::Get().Cleanup();
    return 1;
}

DORNA_API void Dorna_SetDVRMessCallBack(fMessCallBack cbAlarmcallback, intptr_t dwUser)
{
    CDornaLibrary::Get().SetMessCallback(cbAlarmcallback, dwUser);
}

DORNA_API void Dorna_SetSubDisconnectCallBack(fSubDisConnectCallBack cb, intptr_t dwUser)
{
    CDornaLibrary::Get().SetSubDisconnectCallback(cb, dwUser);
}

DORNA_API int32_t Dorna_SetConnectTime(int32_t nWaitTime, int32_t nTryTimes)
{
    CDornaLibrary::Get().SetConnectTime(nWaitTime, nTryTimes);
    return 1;
}

DORNA_API int32_t Dorna_GetLastError()
{
    return t_lastError;
}

DORNA_API int32_t Dorna_Login(const char* sDVRIP, uint16_t wDVRPort, const char* sUserName,
                              const char* sPassword, _Dorna_DEVICEINFO* lpDeviceInfo, int32_t* error,
                              int32_t socketType)
{
    CDornaLibrary& lib = CDornaLibrary::Get();
    // Failures must reach both the caller's error variable, which may be null, and the thread's
    // last error.
    auto fail = [&](int32_t err) {
        if (error)
            *error = err;
        return Fail(err);
    };
    if (!lib.Inited())
        return fail(Dorna_NO_INIT);
    if (!sDVRIP || !sUserName || !sPassword)
        return fail(Dorna_ILLEGAL_PARAM);
    std::string address = ReadText(sDVRIP, 256);
    uint16_t port = wDVRPort;
    // Serial-number logins find the device through the discovery service first.
    if (socketType == 2 || socketType == 6) {
        // On success this replaces both the serial number and the caller's port with the device's
        // real address and port.
        if (!CDornaDiscovery::Resolve(address, lib.WaitMs(), address, port))
            return fail(Dorna_CLOUD_LOGIN_ERR);
    }
    // The id is drawn before the connection is made because the session needs it as a constant for
    // its callbacks. A failed login just leaves that number unused.
    const int32_t id = lib.NewHandle();
    auto session = std::make_shared<CDornaSession>(id, address, port, lib.WaitMs());
    CDornaSession::LoginInfo info;
    const int32_t err =
        session->Open(lib.Tries(), ReadText(sUserName, 256), ReadText(sPassword, 256), socketType, info);
    if (err != 0) {
        // A failed login may have left the link partly open, so it is shut before the session is
        // released.
        session->Close();
        return fail(err);
    }
    if (lpDeviceInfo) {
        CopyText(lpDeviceInfo->sSoftWareVersion, info.softVersion);
        CopyText(lpDeviceInfo->sHardWareVersion, info.hardVersion);
        CopyText(lpDeviceInfo->sSerialNumber, info.serial);
        CopyText(lpDeviceInfo->sHardWare, info.hardVersion);
        lpDeviceInfo->byChanNum = info.channels;
        lpDeviceInfo->iDigChannel = info.digitalChannels;
        lpDeviceInfo->byAlarmInPortNum = info.alarmIn;
        lpDeviceInfo->byAlarmOutPortNum = info.alarmOut;
        lpDeviceInfo->iTalkInChannel = info.talkIn;
        lpDeviceInfo->iTalkOutChannel = info.talkOut;
        lpDeviceInfo->iAudioInChannel = info.talkIn;
        lpDeviceInfo->deviceTye = info.deviceType;
        lpDeviceInfo->uiDeviceRunTime = info.runSeconds;
    }
    if (error)
        *error = Dorna_NOERROR;
    // The session is listed only after the login has succeeded and the device information is
    // filled in, so other calls can't find a half-open login.
    lib.AddLogin(session);
    return id;
}

DORNA_API int32_t Dorna_LoginEx(const char* sDVRIP, uint16_t wDVRPort, const char* sUserName,
                                const char* sPassword, _Dorna_DEVICEINFO* lpDeviceInfo, int32_t,
                                int32_t* error)
{
    // Socket type 0 connects straight to the given address, without a serial-number look-up; the
    // unnamed parameter has no effect.
    return Dorna_Login(sDVRIP, wDVRPort, sUserName, sPassword, lpDeviceInfo, error, 0);
}

DORNA_API int32_t Dorna_Logout(int32_t lLoginID)
{
    // Takes the login out of the table before closing it, so new calls by this id fail while Close
    // is still stopping threads.
    auto s = CDornaLibrary::Get().TakeLogin(lLoginID);
    if (!s)
        return Fail(Dorna_USER_NOT_LOGIN);
    s->Close();
    return 1;
}

DORNA_API int32_t Dorna_RealPlay(int32_t lLoginID, Dorna_CLIENTINFO* lpClientInfo)
{
    auto s = LoginOf(lLoginID);
    if (!s)
        return 0;
    if (!lpClientInfo)
        return Fail(Dorna_ILLEGAL_PARAM);
    // No data callback is set yet: data arriving before Dorna_SetRealDataCallBack is discarded by
    // Deliver.
    CDornaSession::Stream st;
    st.kind = CDornaSession::Kind::Live;
    st.channel = lpClientInfo->nChannel;
    return OpenStream(
        s, st, Cmd::RealPlay,
        [&](CWireWriter& w) { w.I32(lpClientInfo->nChannel).I32(lpClientInfo->nStream); }, true);
}

DORNA_API int32_t Dorna_StopRealPlay(int32_t lRealHandle)
{
    return StopStream(lRealHandle);
}

DORNA_API int32_t Dorna_SetRealDataCallBack(int32_t lRealHandle, fRealDataCallBack cbRealData,
                                            intptr_t dwUser)
{
    auto s = CDornaLibrary::Get().ByHandle(lRealHandle);
    if (!s || !s->SetDataCallback(lRealHandle, cbRealData, dwUser))
        return Fail(Dorna_ILLEGAL_PARAM);
    return 1;
}

DORNA_API int32_t Dorna_MakeKeyFrame(int32_t lLoginID, int32_t nChannel, int32_t nStream)
{
    return SimpleBool(
        lLoginID, Cmd::KeyFrame, [&](CWireWriter& w) { w.I32(nChannel).I32(nStream); }, WaitMs());
}

DORNA_API int32_t Dorna_GetDevConfig(int32_t lLoginID, uint32_t dwCommand, int32_t nChannelNO,
                                     char* lpOutBuffer, uint32_t dwOutBufferSize, uint32_t* lpBytesReturned,
                                     int32_t waittime)
{
    // Cleared first, so a failure leaves 0 here, except when the buffer is too small.
    if (lpBytesReturned)
        *lpBytesReturned = 0;
    auto s = LoginOf(lLoginID);
    if (!s)
        return FailWith(t_lastError);
    // A null buffer is allowed with size 0, which lets a caller ask only for the size.
    if (!lpOutBuffer && dwOutBufferSize > 0)
        return FailWith(Dorna_ILLEGAL_PARAM);
    CWireWriter w(Cmd::ConfigGet, 0, s->NextSeq());
    w.I32(static_cast<int32_t>(dwCommand)).I32(nChannelNO);
    std::vector<uint8_t> reply;
    const int32_t err = s->Call(w, waittime, reply);
    if (err != 0)
        return FailWith(err);
    CWireReader r(reply.data(), reply.size());
    const int32_t result = r.I32();
    uint32_t size = 0;
    const uint8_t* data = r.Bytes(size);
    if (!r.Done()) {
        s->Garbled();
        return FailWith(Dorna_SDK_NET_ERROR);
    }
    if (result < 0)
        return FailWith(result);
    // Nothing is copied in part. A 200-byte configuration with a 100-byte buffer fails with
    // Dorna_ILLEGAL_PARAM and sets *lpBytesReturned to 200, so the caller can repeat the call with
    // enough room.
    if (size > dwOutBufferSize) {
        if (lpBytesReturned)
            *lpBytesReturned = size;
        return FailWith(Dorna_ILLEGAL_PARAM);
    }
    // An empty configuration skips the copy, because memcpy may not be given a null pointer even
    // for zero bytes.
    if (size)
        std::memcpy(lpOutBuffer, data, size);
    if (lpBytesReturned)
        *lpBytesReturned = size;
    return 1;
}

DORNA_API int32_t Dorna_SetDevConfig(int32_t lLoginID, uint32_t dwCommand, int32_t nChannelNO,
                                     char* lpInBuffer, uint32_t dwInBufferSize, int32_t waittime)
{
    auto s = LoginOf(lLoginID);
    if (!s)
        return FailWith(t_lastError);
    // Limits a configuration to 1 MiB (1,048,576 bytes) before any of it is put into a request.
    if ((!lpInBuffer && dwInBufferSize > 0) || dwInBufferSize > kMaxConfigBytes)
        return FailWith(Dorna_ILLEGAL_PARAM);
    CWireWriter w(Cmd::ConfigSet, 0, s->NextSeq());
    w.I32(static_cast<int32_t>(dwCommand)).I32(nChannelNO).Bytes(lpInBuffer, dwInBufferSize);
    const int32_t result = Simple(*s, w, waittime);
    return result < 0 ? FailWith(result) : 1;
}

// Returns the number of devices found, which may be 0. No buffer size is passed, so lpBuffer must
// have room for a whole SDK_NetDevList.
DORNA_API int32_t Dorna_SearchDeviceEX(int32_t lLoginID, char* lpBuffer, int32_t nType, int32_t waittime)
{
    auto s = LoginOf(lLoginID);
    if (!s)
        return FailWith(t_lastError);
    if (!lpBuffer)
        return FailWith(Dorna_ILLEGAL_PARAM);
    CWireWriter w(Cmd::SearchEx, 0, s->NextSeq());
    w.I32(nType);
    std::vector<devsim::DeviceEntry> entries;
    const int32_t err = CallForList(
        *s, w, waittime, SDK_MAX_NET_DEV, devsim::kMinDeviceEntry,
        [](CWireReader& r, devsim::DeviceEntry& e) { e = devsim::ReadDeviceEntry(r); }, entries);
    if (err != 0)
        return FailWith(err);
    auto* list = reinterpret_cast<SDK_NetDevList*>(lpBuffer);
    list->iNetDevNum = static_cast<int32_t>(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        FillNetCommon(entries[i], list->vNetDevList[i]);
    return list->iNetDevNum;
}

DORNA_API int32_t Dorna_SetConfigOverNet(uint32_t dwCommand, int32_t, char* lpInBuffer,
                                         uint32_t dwInBufferSize, int32_t waittime)
{
    if (dwCommand != E_SDK_CONFIG_SYSNET)
        return FailWith(Dorna_SDK_NOTSUPPORT);
    if (!lpInBuffer || dwInBufferSize < sizeof(SDK_CONFIG_NET_COMMON_V3))
        return FailWith(Dorna_ILLEGAL_PARAM);
    SDK_CONFIG_NET_COMMON_V3 c;
    // The input is a char buffer that may not be aligned for the record, so its fields are read
    // from a local copy.
    std::memcpy(&c, lpInBuffer, sizeof c);
    // There is no session to number the request, so a fresh library handle serves as its sequence
    // number.
    CWireWriter w(Cmd::SetNet, 0, CDornaLibrary::Get().NewHandle());
    w.Text(ReadText(c.sMac)).Text(ReadText(c.UserName)).Text(ReadText(c.Password)).Text(ReadText(c.HostName));
    w.Ip(c.HostIP.c).Ip(c.Submask.c).Ip(c.Gateway.c).I32(c.HttpPort).I32(c.TCPPort).I32(c.SSLPort);
    w.I32(c.UDPPort).I32(c.MaxConn).I32(c.MonMode).I32(c.MaxBps).U8(c.bUseHSDownLoad);
    std::vector<uint8_t> reply;
    // Goes over the discovery exchange and not a login, so it can reach a device whose current
    // network settings prevent a connection.
    const int32_t err = CDornaDiscovery::Exchange(w, waittime, reply);
    if (err != 0)
        return FailWith(err);
    CWireReader r(reply.data(), reply.size());
    const int32_t result = r.I32();
    if (!r.Done())
        return FailWith(Dorna_SDK_NET_ERROR);
    return result < 0 ? FailWith(result) : 1;
}

DORNA_API int32_t Dorna_PTZControl(int32_t lLoginID, int32_t nChannelNo, int32_t lPTZCommand, bool bStop,
                                   int32_t lSpeed)
{
    return SimpleBool(
        lLoginID, Cmd::Ptz,
        [&](CWireWriter& w) {
            // The three PTZ calls send the same seven values: kind, channel, command, three
            // parameters and stop. This one uses only the first parameter, for the speed, and
            // fills the others with 0 to keep the layout.
            w.I32(static_cast<int32_t>(devsim::PtzKind::Basic)).I32(nChannelNo).I32(lPTZCommand).I32(lSpeed);
            w.I32(0).I32(0).I32(bStop ? 1 : 0);
        },
        WaitMs());
}

DORNA_API int32_t Dorna_PTZControlEx(int32_t lLoginID, int32_t nChannelNo, int32_t lPTZCommand,
                                     int32_t lParam1, int32_t lParam2, int32_t lParam3, bool bStop)
{
    return SimpleBool(
        lLoginID, Cmd::Ptz,
        [&](CWireWriter& w) {
            // Same layout as the basic command, but with all three parameters given by the caller.
            w.I32(static_cast<int32_t>(devsim::PtzKind::Extended))
                .I32(nChannelNo)
                .I32(lPTZCommand)
                .I32(lParam1);
            w.I32(lParam2).I32(lParam3).I32(bStop ? 1 : 0);
        },
        WaitMs());
}

DORNA_API int32_t Dorna_PTZPostion(int32_t lLoginID, int32_t nChannel, SDK_PositionPoint* pPositionPoint)
{
    // Checked here because the lambda reads the point. A null point is therefore reported before
    // an unknown login is.
    if (!pPositionPoint)
        return Fail(Dorna_ILLEGAL_PARAM);
    return SimpleBool(
        lLoginID, Cmd::Ptz,
        [&](CWireWriter& w) {
            w.I32(static_cast<int32_t>(devsim::PtzKind::Position))
                .I32(nChannel)
                .I32(31)
                .I32(pPositionPoint->iPan);
            // iStop goes out as the caller set it, while the other two PTZ calls reduce their flag
            // to 1 or 0.
            w.I32(pPositionPoint->iTilt).I32(pPositionPoint->iZoom).I32(pPositionPoint->iStop);
        },
        WaitMs());
}

DORNA_API int32_t Dorna_StartVoiceCom_MR(int32_t lLoginID, fVoiceDataCallBack pVcb, intptr_t dwDataUser)
{
    auto s = LoginOf(lLoginID);
    if (!s)
        return 0;
    CDornaSession::Stream st;
    st.kind = CDornaSession::Kind::Talk;
    st.voiceCb = pVcb;
    st.voiceUser = dwDataUser;
    // The request needs nothing beyond the handle that OpenStream writes, so the lambda is empty.
    return OpenStream(
        s, st, Cmd::TalkStart, [](CWireWriter&) {}, true);
}

DORNA_API int32_t Dorna_StopVoiceCom(int32_t lVoiceHandle)
{
    return StopStream(lVoiceHandle);
}

DORNA_API int32_t Dorna_VoiceComSendData(int32_t lVoiceHandle, char* pSendBuf, int32_t lBufSize)
{
    auto s = CDornaLibrary::Get().ByHandle(lVoiceHandle);
    // The sign is tested before the cast, since a negative size would turn into a huge unsigned
    // one. One block may hold at most 1 MiB.
    if (!s || !pSendBuf || lBufSize <= 0 || static_cast<uint32_t>(lBufSize) > kMaxConfigBytes)
        return Fail(Dorna_ILLEGAL_PARAM);
    // Voice is posted as a push with sequence number 0 and no reply is awaited, so a result of 1
    // doesn't say that the device accepted it.
    CWireWriter w(Cmd::TalkData, devsim::kFlagPush, 0);
    w.U32(static_cast<uint32_t>(lVoiceHandle)).Bytes(pSendBuf, static_cast<std::size_t>(lBufSize));
    return s->Post(w) ? 1 : Fail(Dorna_SDK_NET_ERROR);
}

DORNA_API int32_t Dorna_FindFile(int32_t lLoginID, Dorna_FINDINFO* lpFindInfo, Dorna_FILE_DATA* lpFileData,
                                 int32_t lMaxCount, int32_t* findcount, int32_t waittime)
{
    auto s = LoginOf(lLoginID);
    if (!s)
        return FailWith(t_lastError);
    // lMaxCount is the buffer's size in bytes, not a number of records: room for ten records gives
    // 10, and anything below one record gives 0 and is refused.
    const uint32_t capacity = lMaxCount > 0 ? static_cast<uint32_t>(lMaxCount) / sizeof(Dorna_FILE_DATA) : 0;
    if (!lpFindInfo || !lpFileData || !findcount || capacity == 0)
        return FailWith(Dorna_ILLEGAL_PARAM);
    *findcount = 0;
    // The same maximum is sent to the device and used as the limit for its reply, so the copy
    // below can't run past lpFileData.
    const uint32_t max = std::min(capacity, devsim::kMaxFiles);
    CWireWriter w(Cmd::FindFile, 0, s->NextSeq());
    w.I32(lpFindInfo->nChannelN0).I32(lpFindInfo->nFileType).I64(ToEpoch(lpFindInfo->startTime));
    w.I64(ToEpoch(lpFindInfo->endTime)).U32(max);
    std::vector<Dorna_FILE_DATA> files;
    const int32_t err = CallForList(
        *s, w, waittime, max, kMinFileEntry,
        [](CWireReader& r, Dorna_FILE_DATA& f) {
            f.ch = r.I32();
            f.size = r.I32();
            CopyText(f.sFileName, r.Text());
            f.stBeginTime = FromEpoch(r.I64());
            f.stEndTime = FromEpoch(r.I64());
        },
        files);
    if (err != 0)
        return FailWith(err);
    std::copy(files.begin(), files.end(), lpFileData);
    *findcount = static_cast<int32_t>(files.size());
    return 1;
}

DORNA_API int32_t Dorna_PlayBackByName(int32_t lLoginID, Dorna_FILE_DATA* sPlayBackFile,
                                       fDownLoadPosCallBack cbDownLoadPos,
                                       fRealDataCallBack fDownLoadDataCallBack, intptr_t dwDataUser)
{
    return StartFile(lLoginID, sPlayBackFile, false, nullptr, cbDownLoadPos, fDownLoadDataCallBack,
                     dwDataUser);
}

DORNA_API int32_t Dorna_GetFileByName(int32_t lLoginID, Dorna_FILE_DATA* sPlayBackFile, char* sSavedFileName,
                                      fDownLoadPosCallBack cbDownLoadPos, intptr_t dwDataUser,
                                      fRealDataCallBack fDownLoadDataCallBack)
{
    // Both pointers are tested before the file is opened, so a bad call creates no file.
    if (!sSavedFileName || !sPlayBackFile)
        return Fail(Dorna_ILLEGAL_PARAM);
    FILE* f = std::fopen(sSavedFileName, "wb");
    if (!f)
        return Fail(Dorna_OPEN_FILE_ERROR);
    // StartFile takes over f here and closes it on failure, so it must not be touched afterwards.
    // Both callbacks receive the same user value.
    return StartFile(lLoginID, sPlayBackFile, true, f, cbDownLoadPos, fDownLoadDataCallBack, dwDataUser);
}

namespace {

// Shared start for playback and download by time; fileName receives the name from the reply. A
// download is left held (ready is false), because its target file can be opened only when that
// name is known.
int32_t StartTime(int32_t loginId, const Dorna_FINDINFO* find, bool download, fRealDataCallBack dataCb,
                  intptr_t dataUser, fDownLoadPosCallBack posCb, intptr_t posUser, std::string& fileName)
{
    auto s = LoginOf(loginId);
    if (!s)
        return 0;
    if (!find)
        return Fail(Dorna_ILLEGAL_PARAM);
    CDornaSession::Stream st;
    st.kind = download ? CDornaSession::Kind::Download : CDornaSession::Kind::Playback;
    st.channel = find->nChannelN0;
    st.posCb = posCb;
    st.posUser = posUser;
    st.dataCb = dataCb;
    st.dataUser = dataUser;
    std::vector<uint8_t> rest;
    const int32_t handle = OpenStream(
        s, st, Cmd::PlayByTime,
        [&](CWireWriter& w) {
            w.I32(find->nChannelN0)
                .I64(ToEpoch(find->startTime))
                .I64(ToEpoch(find->endTime))
                .U8(download ? 1 : 0);
        },
        !download, &rest);
    if (handle <= 0)
        return handle;
    CWireReader r(rest.data(), rest.size());
    // Steps over a 4-byte value that precedes the name; the reader goes in order, so it can't be
    // left out.
    r.U32();
    fileName = r.Text();
    if (!r.Done()) {
        StopStream(handle);
        s->Garbled();
        return Fail(Dorna_SDK_NET_ERROR);
    }
    return handle;
}

// The merged file's name comes from the device: it must be a plain name that fits its field.
bool PlainFileName(const std::string& name)
{
    // The size must be below the field's size to leave room for the terminator. "rec.h264" passes,
    // while "../rec.h264" is refused for its slash. The cast to unsigned keeps bytes from 0x80 up,
    // as in UTF-8 names, from counting as negative and so as control characters.
    return !name.empty() && name.size() < sizeof(Dorna_FINDINFO::szFileName) && name != "." && name != ".." &&
           name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

} // namespace

DORNA_API int32_t Dorna_PlayBackByTimeEx(int32_t lLoginID, Dorna_FINDINFO* lpFindInfo,
                                         fRealDataCallBack fDownLoadDataCallBack, intptr_t dwDataUser,
                                         fDownLoadPosCallBack cbDownLoadPos, intptr_t dwPosUser)
{
    std::string name;
    const int32_t handle = StartTime(lLoginID, lpFindInfo, false, fDownLoadDataCallBack, dwDataUser,
                                     cbDownLoadPos, dwPosUser, name);
    if (handle > 0)
        CDornaLibrary::Get().ByHandle(handle)->Ready(handle);
    return handle;
}

DORNA_API int32_t Dorna_GetFileByTime(int32_t lLoginID, Dorna_FINDINFO* lpFindInfo, char* sSavedFileDIR, bool,
                                      fDownLoadPosCallBack cbDownLoadPos, intptr_t dwDataUser,
                                      fRealDataCallBack fDownLoadDataCallBack)
{
    if (!sSavedFileDIR)
        return Fail(Dorna_ILLEGAL_PARAM);
    std::string name;
    // The order matters from here on: start with events held, check the name, open the file,
    // attach it, then release. Released earlier, the first data would arrive with no file to go
    // to.
    const int32_t handle = StartTime(lLoginID, lpFindInfo, true, fDownLoadDataCallBack, dwDataUser,
                                     cbDownLoadPos, dwDataUser, name);
    if (handle <= 0)
        return handle;
    if (!PlainFileName(name)) {
        StopStream(handle);
        return Fail(Dorna_SDK_NET_ERROR);
    }
    // "/video" and "a.h264" give "/video/a.h264". An empty directory gets no slash, so the file
    // lands in the working directory and not in the root.
    std::string dir = ReadText(sSavedFileDIR, 4096);
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    FILE* f = std::fopen((dir + name).c_str(), "wb");
    auto s = CDornaLibrary::Get().ByHandle(handle);
    // The stream may be gone by now, for instance after a logout on another thread. The file was
    // then never attached, so it is closed here and not by StopStream.
    if (!f || !s || !s->SetFile(handle, f)) {
        if (f)
            std::fclose(f);
        StopStream(handle);
        return Fail(Dorna_OPEN_FILE_ERROR);
    }
    // lpFindInfo can't be null here, since StartTime has refused that, and PlainFileName has made
    // sure that the name fits uncut.
    CopyText(lpFindInfo->szFileName, name);
    s->Ready(handle);
    return handle;
}

DORNA_API int32_t Dorna_PlayBackControl(int32_t lPlayHandle, int32_t lControlCode, int32_t lCtrlValue,
                                        int32_t)
{
    // Looks up the session by the play handle and not by a login id, so an unknown or stopped
    // handle is Dorna_ILLEGAL_PARAM.
    auto s = CDornaLibrary::Get().ByHandle(lPlayHandle);
    if (!s)
        return Fail(Dorna_ILLEGAL_PARAM);
    CWireWriter w(Cmd::PlayControl, 0, s->NextSeq());
    w.U32(static_cast<uint32_t>(lPlayHandle)).I32(lControlCode).I32(lCtrlValue);
    const int32_t result = Simple(*s, w, WaitMs());
    return result < 0 ? Fail(result) : 1;
}

DORNA_API int32_t Dorna_StopPlayBack(int32_t lPlayHandle)
{
    return StopStream(lPlayHandle);
}

DORNA_API int32_t Dorna_StopGetFile(int32_t lFileHandle)
{
    return StopStream(lFileHandle);
}

DORNA_API int32_t Dorna_SearchDevice(char* szBuf, int32_t nBufLen, int32_t* pRetLength, int32_t nSearchTime)
{
    if (!szBuf || !pRetLength || nBufLen < 0)
        return Fail(Dorna_ILLEGAL_PARAM);
    const auto found = CDornaDiscovery::Search(nSearchTime);
    // Only whole records are written: with room for 3 and 5 devices found, 3 are returned and the
    // call still succeeds. *pRetLength is in bytes, and 0 means that none was found or none
    // fitted.
    const std::size_t room = static_cast<std::size_t>(nBufLen) / sizeof(SDK_CONFIG_NET_COMMON_V2);
    const std::size_t n = std::min(room, found.size());
    auto* out = reinterpret_cast<SDK_CONFIG_NET_COMMON_V2*>(szBuf);
    for (std::size_t i = 0; i < n; ++i)
        FillNetCommon(found[i], out[i]);
    *pRetLength = static_cast<int32_t>(n * sizeof(SDK_CONFIG_NET_COMMON_V2));
    return 1;
}

DORNA_API int32_t Dorna_SearchDevice_V2(fSearchDevicesCB cb, intptr_t dwUser, int32_t nSearchTime)
{
    if (!cb)
        return Fail(Dorna_ILLEGAL_PARAM);
    // The search finishes first, and then the callbacks run one after another on the calling
    // thread.
    for (const devsim::DeviceEntry& e : CDornaDiscovery::Search(nSearchTime)) {
        // One record per turn of the loop, so the pointer is good only during the callback.
        SDK_CONFIG_NET_COMMON_V2 rec;
        FillNetCommon(e, rec);
        cb(&rec, dwUser);
    }
    return 1;
}

DORNA_API int32_t Dorna_SetSystemDateTime(int32_t lLoginID, SDK_SYSTEM_TIME* pSysTime, char*)
{
    if (!pSysTime)
        return Fail(Dorna_ILLEGAL_PARAM);
    // Reads the fields as this machine's local time and sends seconds since the epoch.
    return SimpleBool(
        lLoginID, Cmd::SetTime, [&](CWireWriter& w) { w.I64(ToEpoch(*pSysTime)); }, WaitMs());
}

// Asks the device to send alarms on this login; they arrive at the callback given to
// Dorna_SetDVRMessCallBack.
DORNA_API int32_t Dorna_SetupAlarmChan(int32_t lLoginID)
{
    return SimpleBool(
        lLoginID, Cmd::AlarmSetup, [](CWireWriter&) {}, WaitMs());
}

DORNA_API int32_t Dorna_CloseAlarmChan(int32_t lLoginID)
{
    return SimpleBool(
        lLoginID, Cmd::AlarmClose, [](CWireWriter&) {}, WaitMs());
}

DORNA_API int32_t Dorna_FindDVRLog(int32_t lLoginID, SDK_LogSearchCondition* pFindParam,
                                   SDK_LogList* pRetBuffer, int32_t lBufSize, int32_t waittime)
{
    auto s = LoginOf(lLoginID);
    if (!s)
        return 0;
    // The buffer must hold a complete SDK_LogList even if few entries are expected, because the
    // whole record is cleared below.
    if (!pFindParam || !pRetBuffer || lBufSize < static_cast<int32_t>(sizeof(SDK_LogList)))
        return Fail(Dorna_ILLEGAL_PARAM);
    CWireWriter w(Cmd::FindLog, 0, s->NextSeq());
    w.I32(pFindParam->nType).I32(pFindParam->iLogPosition).I64(ToEpoch(pFindParam->stBeginTime));
    w.I64(ToEpoch(pFindParam->stEndTime));
    std::vector<SDK_LogItem> items;
    const int32_t err = CallForList(
        *s, w, waittime, SDK_MAX_LOG_ITEMS, kMinLogEntry,
        [](CWireReader& r, SDK_LogItem& item) {
            CopyText(item.sType, r.Text());
            CopyText(item.sUser, r.Text());
            CopyText(item.sData, r.Text());
            item.stLogTime = FromEpoch(r.I64());
            item.iLogPosition = r.I32();
        },
        items);
    if (err != 0)
        return Fail(err);
    // Reached only after a good reply, so on failure the caller's buffer keeps its old content.
    std::memset(pRetBuffer, 0, sizeof *pRetBuffer);
    pRetBuffer->iNumLog = static_cast<int32_t>(items.size());
    std::copy(items.begin(), items.end(), pRetBuffer->Logs);
    return 1;
}

DORNA_API int32_t Dorna_ControlDVR(int32_t lLoginID, int32_t type, int32_t waittime)
{
    // Type 0, which sends a reboot request, is the only one handled.
    if (type != 0)
        return Fail(Dorna_SDK_NOTSUPPORT);
    return SimpleBool(
        lLoginID, Cmd::Reboot, [](CWireWriter&) {}, waittime);
}

namespace {

// Starts an upgrade and returns its handle while the transfer goes on. With cloud set, no file is
// read, a size of 0 is announced and no sender thread is started.
int32_t StartUpgrade(int32_t loginId, const char* fileName, bool cloud, fUpgradeCallBack cb, intptr_t user)
{
    auto s = LoginOf(loginId);
    if (!s)
        return 0;
    std::vector<char> firmware;
    if (!cloud) {
        if (!fileName)
            return Fail(Dorna_OPEN_FILE_ERROR);
        std::ifstream in(ReadText(fileName, 4096), std::ios::binary);
        if (!in)
            return Fail(Dorna_OPEN_FILE_ERROR);
        // The whole file is read before the device is asked, so an unreadable file or one above 64
        // MiB fails without starting an upgrade. The thread then works on its own copy, and the
        // file may change or vanish.
        firmware.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (firmware.size() > kMaxFirmware)
            return Fail(Dorna_UPGRADE_NO_ENOUGH_MEMORY);
    }
    CDornaSession::Stream st;
    st.kind = CDornaSession::Kind::Upgrade;
    st.upgradeCb = cb;
    st.upgradeUser = user;
    const int32_t handle = OpenStream(
        s, st, Cmd::UpgradeStart,
        [&](CWireWriter& w) { w.I32(cloud ? 1 : 0).U32(static_cast<uint32_t>(firmware.size())); }, true);
    if (handle <= 0)
        return handle;
    if (cloud)
        return handle;
    // Runs on its own thread so that the caller gets the handle at once. The captured shared
    // pointer keeps the session in memory as long as the thread uses it.
    s->AddWorker(std::thread([s, handle, firmware = std::move(firmware)] {
        const int32_t total = static_cast<int32_t>(firmware.size());
        int32_t state = 0;
        // UpgradeState answers false once the handle is closed, which stops the sending at the
        // next chunk. A 150,000-byte image goes out as 65,536, 65,536 and 18,928 bytes, with
        // progress reports of 65,536, 131,072 and 150,000.
        for (std::size_t at = 0; at < firmware.size() && s->UpgradeState(handle, state);
             at += kUpgradeChunk) {
            const std::size_t n = std::min(kUpgradeChunk, firmware.size() - at);
            CWireWriter data(Cmd::UpgradeData, 0, s->NextSeq());
            data.U32(static_cast<uint32_t>(handle)).Bytes(firmware.data() + at, n);
            // Waits for the device's answer before the next chunk, so chunks arrive in order and
            // at most one is unanswered.
            const int32_t result = Simple(*s, data, WaitMs());
            if (result < 0) {
                s->ReportUpgrade(handle, Dorna_UPGRADE_FAILED, 0, result);
                return;
            }
            s->ReportUpgrade(handle, Dorna_UPGRADE_RUNNING, total, static_cast<int32_t>(at + n));
        }
        // If the handle was closed during the transfer, the end request must not be sent for it.
        if (!s->UpgradeState(handle, state))
            return;
        CWireWriter end(Cmd::UpgradeEnd, 0, s->NextSeq());
        end.U32(static_cast<uint32_t>(handle));
        const int32_t result = Simple(*s, end, WaitMs());
        // Only a refusal is reported here. After an accepted end request the state stays as it is
        // until another upgrade event changes it.
        if (result < 0)
            s->ReportUpgrade(handle, Dorna_UPGRADE_FAILED, 0, result);
    }));
    return handle;
}

} // namespace

DORNA_API int32_t Dorna_Upgrade(int32_t lLoginID, char* sFileName, int32_t, fUpgradeCallBack cbUpgrade,
                                intptr_t dwUser)
{
    return StartUpgrade(lLoginID, sFileName, false, cbUpgrade, dwUser);
}

// The file name is ignored; the request tells the device to run the upgrade without data from this
// side.
DORNA_API int32_t Dorna_Upgrade_Cloud(int32_t lLoginID, char*, int32_t, fUpgradeCallBack cbUpgrade,
                                      intptr_t dwUser)
{
    return StartUpgrade(lLoginID, nullptr, true, cbUpgrade, dwUser);
}

// Returns the state stored by the last delivered upgrade event, so it may lag a little behind the
// sender thread.
DORNA_API int32_t Dorna_GetUpgradeState(int32_t lUpgradeHandle)
{
    auto s = CDornaLibrary::Get().ByHandle(lUpgradeHandle);
    int32_t state = 0;
    if (!s || !s->UpgradeState(lUpgradeHandle, state))
        return Fail(Dorna_ILLEGAL_PARAM);
    return state;
}

// Also cancels a running transfer: removing the stream makes the sender thread's next UpgradeState
// check fail.
DORNA_API int32_t Dorna_CloseUpgradeHandle(int32_t lUpgradeHandle)
{
    return StopStream(lUpgradeHandle);
}
