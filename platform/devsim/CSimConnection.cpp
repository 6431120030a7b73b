/*
 * Serves one client of a simulated device over a framed socket protocol. A reader thread parses
 * requests and answers them, while live view, playback, download, talk and upgrade push their
 * frames from a thread per stream. These threads share one socket, so whole frames are written
 * under m_sendMutex. Streams live in m_streams, guarded by m_streamMutex, under ids the client
 * chooses. A handler that returns false has met a malformed request and ends the connection; a
 * request that is merely refused gets a reply with an error code. Setting m_stop winds everything
 * down, and Stop joins the threads before it closes the socket.
 */
#include "CSimConnection.h"

#include "CCameraClip.h"
#include "CPatternEncoder.h"
#include "CSimDevice.h"
#include "CSimVendor.h"
#include "CWireSocket.h"
#include "DevsimConfigCommands.h"
#include "OlvarConfigRecords.h"
#include "PrivateHead.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>

using devsim::Cmd;
using devsim::CWireReader;
using devsim::CWireWriter;
using devsim::FrameHeader;
namespace code = devsim::code;

namespace {

// Longest wait for input in one round of ReadLoop, and so roughly how late a heartbeat or a stop
// can be noticed on an idle connection.
constexpr int kPollMs = 100;
// A faulty device's garbage follows its login after this long, once the client has taken the login.
constexpr int kMalformedAfterMs = 200;
constexpr std::size_t kDownloadChunk = 64 * 1024;
constexpr std::size_t kMaxFirmware = 64u << 20;
constexpr int kTalkFrameMs = 40;
// One A-law byte per sample: 40 ms at 8 kHz is 320 samples. Change it together with kTalkFrameMs,
// or the tone runs faster or slower than real time.
constexpr std::size_t kTalkFrameBytes = 320;
constexpr char kFirmwareMagic[] = "DEVSIMFW";

using Clock = std::chrono::steady_clock;

// The general record as the device sends it: with its own clock, which a time sync sets.
void PutDeviceClock(std::vector<uint8_t>& general, int64_t now)
{
    tagOlvar_GeneralConfig g{};
    // A record too short to hold the structure is left as it is. Bytes beyond the structure
    // survive as well, since just its own size is copied out and back.
    if (general.size() < sizeof g)
        return;
    std::memcpy(&g, general.data(), sizeof g);
    const auto seconds = static_cast<std::time_t>(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // std::tm counts years from 1900 and months from 0, while the record holds calendar values:
    // tm_year 124 and tm_mon 0 become year 2024, month 1.
    g.stConfigNormal.sysTime = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday,
                                local.tm_hour,        local.tm_min,     local.tm_sec,  local.tm_isdst};
    std::memcpy(general.data(), &g, sizeof g);
}

// A general record written to the device: a clock the operator set far from the device's own sets it;
// the record is kept without the clock, which the device keeps itself.
void TakeDeviceClock(std::vector<uint8_t>& general, CSimDevice& device)
{
    // Seconds of difference that are put down to the time between reading and writing a record. A
    // record read at 12:00:00 and saved at 12:00:20 leaves the clock alone; one that says 13:00:00
    // moves it.
    constexpr int64_t kSetApart = 60;
    tagOlvar_GeneralConfig g{};
    if (general.size() < sizeof g)
        return;
    std::memcpy(&g, general.data(), sizeof g);
    const Olvar_Time& t = g.stConfigNormal.sysTime;
    // A zeroed clock, such as the one this function leaves in a kept record, fails this test and
    // does not touch the device's time.
    if (t.year > 1970) {
        std::tm local{};
        local.tm_year = t.year - 1900;
        local.tm_mon = t.month - 1;
        local.tm_mday = t.day;
        local.tm_hour = t.hour;
        local.tm_min = t.minute;
        local.tm_sec = t.second;
        // Lets mktime work out whether daylight saving applies at that date, instead of relying on
        // the record's own flag.
        local.tm_isdst = -1;
        const int64_t set = static_cast<int64_t>(std::mktime(&local));
        // mktime returns -1 for a time it cannot represent, which the first test filters out.
        if (set > 0 && std::llabs(set - device.Now()) > kSetApart)
            device.SetNow(set);
    }
    g.stConfigNormal.sysTime = {};
    std::memcpy(general.data(), &g, sizeof g);
}

// A frame of the stream that starts with the private key frame marker 00 00 01 FC.
bool IsKeyFrame(const std::vector<uint8_t>& frame)
{
    constexpr uint8_t kKeyMarker[] = {0x00, 0x00, 0x01, 0xFC};
    // The size test comes first, so that a short frame is not read past its end.
    return frame.size() >= kPrivateKeyHeadSize &&
           std::equal(std::begin(kKeyMarker), std::end(kKeyMarker), frame.begin());
}

// Encodes one 16-bit sample as G.711 A-law. For 8000 the highest set bit is 0x1000, which gives
// exponent 5; the mantissa is (8000 >> 8) & 15 = 15, so the byte is 0x80 | 0x50 | 0x0F = 0xDF, and
// 0x8A after the XOR with 0x55. Silence (0) encodes as 0xD5.
uint8_t LinearToAlaw(int16_t pcm)
{
    int sign = (pcm >> 8) & 0x80;
    // One's complement for negative samples: -1 maps to 0 and -32768 to 32767, which the limit
    // below then cuts to 32635.
    int value = sign ? -(pcm + 1) : pcm;
    if (value > 32635)
        value = 32635;
    int exponent = 7;
    for (int mask = 0x4000; (value & mask) == 0 && exponent > 0; mask >>= 1)
        --exponent;
    // Exponent 0 covers values below 256 and uses the same shift as exponent 1, because the lowest
    // two A-law segments have equal step sizes.
    const int mantissa = (value >> (exponent == 0 ? 4 : exponent + 3)) & 0x0F;
    return static_cast<uint8_t>(((sign ^ 0x80) | exponent << 4 | mantissa) ^ 0x55);
}

} // namespace

// Takes over the socket, which Stop closes. The device is held by reference and has to outlive the
// connection and its threads.
CSimConnection::CSimConnection(int fd, CSimDevice& device) : m_fd(fd), m_device(device) {}

CSimConnection::~CSimConnection()
{
    Stop();
}

void CSimConnection::Start()
{
    m_reader = std::thread(&CSimConnection::ReadLoop, this);
}

// The order matters. The shutdown wakes the reader, which is joined first because it is the thread
// that adds streams and starts the late-reply thread. The descriptor is closed last, when no
// thread of the connection can still use its number. It must not be called from one of those
// threads, as it would join itself.
void CSimConnection::Stop()
{
    m_stop = true;
    CWireSocket::Shutdown(m_fd);
    if (m_reader.joinable())
        m_reader.join();
    {
        // Taking the mutex before notifying closes the gap in which LateReplyLoop has tested
        // m_stop but is not waiting yet; without it the wake-up could be lost and the join would
        // hang.
        std::lock_guard lock(m_lateMutex);
        m_lateWake.notify_all();
    }
    if (m_lateReplies.joinable())
        m_lateReplies.join();
    StopAllStreams();
    CWireSocket::Close(m_fd);
}

// Writes one whole frame, and returns false once the connection is ending, which the stream
// threads take as their signal to return. A simulated stall is waited out before the mutex is
// taken, and m_stop is tested again afterwards because it may have changed during either wait.
bool CSimConnection::Send(CWireWriter& w)
{
    if (!m_device.WaitWhileStalled([this] { return bool(m_stop); }))
        return false;
    std::lock_guard lock(m_sendMutex);
    if (m_stop)
        return false;
    if (!CWireSocket::SendAll(m_fd, w.Finish())) {
        // A failed write may have left part of a frame on the wire, so nothing can follow it. The
        // shutdown also wakes the reader out of its wait.
        m_stop = true;
        CWireSocket::Shutdown(m_fd);
        return false;
    }
    return true;
}

void CSimConnection::Reply(const FrameHeader& header, int32_t result)
{
    CWireWriter w(header.cmd, devsim::kFlagReply, header.seq);
    w.I32(result);
    Send(w);
}

// Queues an OK reply so that the reader can go on serving requests in the meantime. LateReplyLoop
// looks at the front entry alone, so entries must be queued in the order they fall due, as a
// constant delay ensures.
void CSimConnection::ReplyLater(const FrameHeader& header, std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_lateMutex);
    m_late.push_back({std::chrono::steady_clock::now() + delay, header});
    if (!m_lateReplies.joinable())
        m_lateReplies = std::thread(&CSimConnection::LateReplyLoop, this);
    m_lateWake.notify_all();
}

void CSimConnection::LateReplyLoop()
{
    pthread_setname_np(pthread_self(), "devsim replies");
    std::unique_lock lock(m_lateMutex);
    while (!m_stop) {
        if (m_late.empty()) {
            m_lateWake.wait(lock);
            continue;
        }
        const auto [due, header] = m_late.front();
        // Anything but a timeout means a new entry, a stop or a spurious wake-up, so the loop
        // starts over and reads the front again. The entry is removed only once it is due.
        if (m_lateWake.wait_until(lock, due) != std::cv_status::timeout || m_stop)
            continue;
        m_late.pop_front();
        // Released while sending, because a write can block for long and ReplyLater needs this
        // mutex on the reader thread.
        lock.unlock();
        Reply(header, code::kOk);
        lock.lock();
    }
}

void CSimConnection::PushEnd(uint32_t id, int32_t reason)
{
    CWireWriter w(Cmd::MediaEnd, devsim::kFlagPush, 0);
    w.U32(id).I32(reason);
    Send(w);
}

// Each round sends a heartbeat if one is due, then waits briefly for input. Received bytes go to
// the parser, which keeps incomplete frames between rounds, and every complete frame is handled
// before the next read, so requests are served strictly in order of arrival.
void CSimConnection::ReadLoop()
{
    pthread_setname_np(pthread_self(), "devsim conn");
    devsim::CFrameParser parser;
    FrameHeader header;
    std::vector<uint8_t> payload;
    std::vector<uint8_t> buf(64 * 1024);
    auto lastBeat = Clock::now();
    while (m_device.WaitWhileStalled([this] { return bool(m_stop); })) {
        if (Clock::now() - lastBeat >= std::chrono::milliseconds(devsim::kHeartbeatMs)) {
            lastBeat = Clock::now();
            CWireWriter beat(Cmd::Heartbeat, devsim::kFlagPush, 0);
            if (!Send(beat))
                break;
        }
        if (m_loggedIn && m_device.Config().malformedAfterLogin &&
            Clock::now() - m_loginAt >= std::chrono::milliseconds(kMalformedAfterMs)) {
            // Written under the send mutex so that the garbage falls between two frames of other
            // threads and not inside one.
            std::lock_guard lock(m_sendMutex);
            CWireSocket::SendAll(m_fd, std::vector<uint8_t>(devsim::kHeaderSize * 2, 0xEE));
            break;
        }
        if (!CWireSocket::WaitReadable(m_fd, kPollMs))
            continue;
        // Zero means the client closed its side and a negative value is an error; both end the
        // connection.
        const ssize_t n = recv(m_fd, buf.data(), buf.size(), 0);
        if (n <= 0)
            break;
        parser.Append(buf.data(), static_cast<std::size_t>(n));
        devsim::CFrameParser::Result res;
        bool ok = true;
        while (ok && (res = parser.Next(header, payload)) == devsim::CFrameParser::Result::Frame)
            ok = Handle(header, payload);
        if (!ok || res == devsim::CFrameParser::Result::Error) {
            std::fprintf(stderr, "devsim: %s:%u: bad frame from client, closing the connection\n",
                         m_device.Address().c_str(), m_device.Port());
            break;
        }
    }
    // Reached by every way out of the loop. The streams are joined here too, so a client that
    // disappears does not leave them running until the owner calls Stop; the descriptor stays open
    // until then. m_finished is set last, when the reader has no more work to do.
    m_stop = true;
    CWireSocket::Shutdown(m_fd);
    StopAllStreams();
    if (m_loggedIn)
        m_device.AddLog(2, m_user, "");
    m_finished = true;
}

// Dispatches one frame. False makes ReadLoop close the connection, which is the answer to a wrong
// flag, an unknown command or a payload that does not match its command. Handlers check r.Done()
// after their last read and before acting, so a malformed request has no effect.
bool CSimConnection::Handle(const FrameHeader& h, const std::vector<uint8_t>& payload)
{
    CWireReader r(payload.data(), payload.size());
    if (h.flags & devsim::kFlagReply)
        return false;
    // Talk data is the one push accepted from a client, so it has to be picked out before pushes
    // are refused below. It gets no reply, and before login it is dropped silently.
    if (h.cmd == Cmd::TalkData) {
        uint32_t size = 0;
        r.U32();
        const uint8_t* data = r.Bytes(size);
        if (!r.Done())
            return false;
        if (m_loggedIn) {
            m_device.CountTalkBytes(size);
            m_device.KeepTalkData(data, size);
        }
        return true;
    }
    if (h.flags & devsim::kFlagPush)
        return false;
    if (h.cmd == Cmd::Login)
        return HandleLogin(h, r);
    // Answered with an error and not with a disconnect, so the client can still log in on this
    // connection.
    if (!m_loggedIn) {
        Reply(h, code::kUserNotLogin);
        return true;
    }
    switch (h.cmd) {
    case Cmd::Logout:
        if (!r.Done())
            return false;
        Reply(h, code::kOk);
        // Set after the reply, because Send writes nothing once it is set.
        m_stop = true;
        return true;
    case Cmd::RealPlay:
        return HandleRealPlay(h, r);
    case Cmd::StreamStop: {
        const uint32_t id = r.U32();
        if (!r.Done())
            return false;
        // Joins the stream's thread before any reply goes out, so no data for this id follows the
        // answer. A configured delay holds back the reply alone, not the stop. An unknown id is
        // answered with OK as well.
        StopStream(id);
        if (m_device.Config().streamStopReplyMs > 0)
            ReplyLater(h, std::chrono::milliseconds(m_device.Config().streamStopReplyMs));
        else
            Reply(h, code::kOk);
        return true;
    }
    case Cmd::KeyFrame: {
        const int32_t channel = r.I32();
        const int32_t stream = r.I32();
        if (!r.Done())
            return false;
        m_device.NoteKeyFrameRequest();
        {
            std::lock_guard lock(m_streamMutex);
            // Just marks the matching streams; each live thread takes the mark when it produces
            // its next frame. Several requests before that frame therefore yield one key frame.
            for (auto& [id, s] : m_streams)
                if (s->channel == channel && s->stream == stream)
                    s->forceKey = true;
        }
        Reply(h, code::kOk);
        return true;
    }
    case Cmd::ConfigGet:
    case Cmd::ConfigSet:
        return HandleConfig(h, r);
    case Cmd::SearchEx:
        return HandleSearchEx(h, r);
    case Cmd::Ptz: {
        int32_t v[7];
        // Read in a loop and not inside the call below, since C++ leaves the evaluation order of
        // function arguments open and the values could end up swapped.
        for (int32_t& x : v)
            x = r.I32();
        if (!r.Done())
            return false;
        Reply(h, m_device.Ptz(v[0], v[1], v[2], v[3], v[4], v[5], v[6]));
        return true;
    }
    case Cmd::TalkStart: {
        const uint32_t id = r.U32();
        if (!r.Done())
            return false;
        const bool ok = AddStream(id, std::make_unique<Stream>(), [this, id](Stream* s) { RunTalk(id, s); });
        Reply(h, ok ? code::kOk : code::kIllegalParam);
        return true;
    }
    case Cmd::FindFile:
        return HandleFindFile(h, r);
    case Cmd::PlayByName:
    case Cmd::PlayByTime:
        return HandlePlay(h, r);
    case Cmd::PlayControl:
        return HandlePlayControl(h, r);
    case Cmd::SetTime: {
        const int64_t t = r.I64();
        if (!r.Done())
            return false;
        m_device.SetNow(t);
        m_device.AddLog(5, m_user, "");
        Reply(h, code::kOk);
        return true;
    }
    case Cmd::AlarmSetup:
    case Cmd::AlarmClose:
        if (!r.Done())
            return false;
        m_alarms = h.cmd == Cmd::AlarmSetup;
        Reply(h, code::kOk);
        return true;
    case Cmd::FindLog:
        return HandleFindLog(h, r);
    case Cmd::Reboot:
        if (!r.Done())
            return false;
        m_device.AcceptReboot();
        // The reply is written before the reboot is scheduled, so that the reboot cannot overtake
        // it.
        Reply(h, code::kOk);
        m_device.ScheduleReboot();
        return true;
    case Cmd::UpgradeStart:
    case Cmd::UpgradeData:
    case Cmd::UpgradeEnd:
        return HandleUpgrade(h, r);
    case Cmd::ChannelModes: {
        if (!r.Done())
            return false;
        CWireWriter w(h.cmd, devsim::kFlagReply, h.seq);
        devsim::vendor::WriteChannelModes(w, m_device.Config());
        Send(w);
        return true;
    }
    default:
        return false;
    }
}

// A failed login is answered with its result alone, without the device data, and leaves the
// connection open for another try.
bool CSimConnection::HandleLogin(const FrameHeader& h, CWireReader& r)
{
    const std::string user = r.Text();
    const std::string password = r.Text();
    r.I32();
    if (!r.Done())
        return false;
    const int32_t result = m_device.CheckLogin(user, password);
    if (m_device.Config().loginReplyMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_device.Config().loginReplyMs));
    CWireWriter w(h.cmd, devsim::kFlagReply, h.seq);
    w.I32(devsim::vendor::LoginResult(m_device.Config().vendorType, result));
    // Tests the device's own result, not the vendor-specific code written to the reply just above.
    if (result == code::kOk) {
        m_loggedIn = true;
        m_user = user;
        m_device.AddLog(1, user, "");
        const DevsimDeviceConfig& c = m_device.Config();
        w.Text(c.serial).Text(c.softVersion).Text(c.hardVersion);
        w.I32(static_cast<int32_t>(c.channels.size()))
            .I32(c.digitalChannels)
            .I32(c.alarmIn)
            .I32(c.alarmOut)
            .I32(1)
            .I32(1);
        w.I32(c.deviceType).U32(m_device.RunSeconds());
        m_device.NoteLogin();
    }
    Send(w);
    // Taken after the reply is sent, so that a configured login delay does not use up the wait
    // before the malformed data in ReadLoop.
    m_loginAt = Clock::now();
    return true;
}

bool CSimConnection::HandleRealPlay(const FrameHeader& h, CWireReader& r)
{
    const uint32_t id = r.U32();
    const int32_t channel = r.I32();
    const int32_t stream = r.I32();
    if (!r.Done())
        return false;
    // RunLive indexes the channel list without a check of its own and relies on this one. Stream 0
    // is the main stream and 1 the sub stream.
    if (channel < 0 || channel >= static_cast<int32_t>(m_device.Config().channels.size()) || stream < 0 ||
        stream > 1) {
        Reply(h, code::kOpenChannelError);
        return true;
    }
    auto s = std::make_unique<Stream>();
    s->channel = channel;
    s->stream = stream;
    const bool ok = AddStream(id, std::move(s), [this, id](Stream* st) { RunLive(id, st); });
    Reply(h, ok ? code::kOk : code::kIllegalParam);
    return true;
}

bool CSimConnection::HandleConfig(const FrameHeader& h, CWireReader& r)
{
    const int32_t command = r.I32();
    const int32_t channel = r.I32();
    if (h.cmd == Cmd::ConfigGet) {
        if (!r.Done())
            return false;
        auto data = m_device.GetConfig(command, channel);
        // The stored record carries a cleared clock, so the current time is filled into the copy
        // that is sent.
        if (data && command == devsim::cfg::kGeneral)
            PutDeviceClock(*data, m_device.Now());
        CWireWriter w(h.cmd, devsim::kFlagReply, h.seq);
        if (data)
            w.I32(code::kOk).Bytes(data->data(), data->size());
        else
            w.I32(code::kConfigNotExist).Bytes(nullptr, 0);
        Send(w);
        return true;
    }
    uint32_t size = 0;
    const uint8_t* p = r.Bytes(size);
    if (!r.Done())
        return false;
    std::vector<uint8_t> data(p, p + size);
    if (command == devsim::cfg::kGeneral)
        TakeDeviceClock(data, m_device);
    const int32_t result = m_device.SetConfig(command, channel, std::move(data));
    m_device.AddLog(3, m_user, std::to_string(command));
    Reply(h, result);
    return true;
}

bool CSimConnection::HandleSearchEx(const FrameHeader& h, CWireReader& r)
{
    r.I32();
    if (!r.Done())
        return false;
    // A device sees the simulator's other devices on its network; the simulator lists them for it.
    const std::vector<devsim::DeviceEntry> found = m_device.Neighbours();
    CWireWriter w(h.cmd, devsim::kFlagReply, h.seq);
    const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(found.size()), devsim::kMaxDevices);
    // The number of entries goes out twice, as the result and as the length of the list, so both
    // have to come from the capped count.
    w.I32(static_cast<int32_t>(count)).U32(count);
    for (uint32_t i = 0; i < count; ++i)
        devsim::WriteDeviceEntry(w, found[i]);
    Send(w);
    return true;
}

bool CSimConnection::HandleFindFile(const FrameHeader& h, CWireReader& r)
{
    const int32_t channel = r.I32();
    const int32_t type = r.I32();
    const int64_t begin = r.I64();
    const int64_t end = r.I64();
    const uint32_t max = std::min(r.U32(), devsim::kMaxFiles);
    if (!r.Done())
        return false;
    const auto files = m_device.Recordings().Find(channel, type, begin, end, max);
    CWireWriter w(h.cmd, devsim::kFlagReply, h.seq);
    w.I32(code::kOk).U32(static_cast<uint32_t>(files.size()));
    for (const DevsimRecord& f : files)
        w.I32(f.channel).I32(f.size).Text(f.name).I64(f.begin).I64(f.end);
    Send(w);
    return true;
}

// Finds the recording by name or by time span, then starts a download or a playback of it. Both
// requests share the second half of the method, and the reply to PlayByTime also carries a file
// name, which is empty on failure so that the layout stays the same.
bool CSimConnection::HandlePlay(const FrameHeader& h, CWireReader& r)
{
    const uint32_t id = r.U32();
    const int32_t channel = r.I32();
    CSimRecordings::Content content;
    bool found = false;
    std::string fileName;
    if (h.cmd == Cmd::PlayByName) {
        const std::string name = r.Text();
        const bool download = r.U8() != 0;
        if (!r.Done())
            return false;
        found = m_device.Recordings().ByName(channel, name, content);
        // A begin of -1 carries the choice of download past the end of this branch, where the
        // local flag is gone.
        content.begin = download ? -1 : content.begin;
    } else {
        const int64_t begin = r.I64();
        const int64_t end = r.I64();
        const bool download = r.U8() != 0;
        if (!r.Done())
            return false;
        found = m_device.Recordings().ByTime(channel, begin, end, content);
        content.begin = download ? -1 : content.begin;
        std::time_t b = static_cast<std::time_t>(begin);
        std::tm tm{};
        localtime_r(&b, &tm);
        const auto& channels = m_device.Config().channels;
        // The channel comes unchecked from the client, so it is tested before it is used as an
        // index.
        const bool h265 =
            channel >= 0 && std::size_t(channel) < channels.size() && channels[std::size_t(channel)].h265;
        char name[64];
        // Named after the requested start in local time and a channel number counted from 1:
        // channel 0 from 2024-01-05 08:30:00 gives 01_20240105083000.h264 for an H.264 channel.
        std::snprintf(name, sizeof name, "%02d_%04d%02d%02d%02d%02d%02d.%s", channel + 1, tm.tm_year + 1900,
                      tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, h265 ? "h265" : "h264");
        fileName = name;
    }
    CWireWriter w(h.cmd, devsim::kFlagReply, h.seq);
    if (!found || content.bytes.empty()) {
        w.I32(code::kIllegalParam).U32(0);
        if (h.cmd == Cmd::PlayByTime)
            w.Text("");
        Send(w);
        return true;
    }
    const bool download = content.begin < 0;
    const uint32_t total = static_cast<uint32_t>(content.bytes.size());
    auto s = std::make_unique<Stream>();
    s->channel = channel;
    // std::function needs a copyable target, and a shared pointer lets the stream's thread own the
    // content after this method returns without copying the bytes.
    auto shared = std::make_shared<CSimRecordings::Content>(std::move(content));
    // The reply goes out before the stream's first data.
    std::lock_guard order(m_sendMutex);
    const bool ok = AddStream(id, std::move(s), [this, id, shared, download](Stream* st) {
        if (download)
            RunDownload(id, *shared, st);
        else
            RunPlayback(id, *shared, st);
    });
    w.I32(ok ? code::kOk : code::kIllegalParam).U32(total);
    if (h.cmd == Cmd::PlayByTime)
        w.Text(fileName);
    if (!m_stop && !CWireSocket::SendAll(m_fd, w.Finish())) {
        m_stop = true;
        CWireSocket::Shutdown(m_fd);
    }
    return true;
}

bool CSimConnection::HandlePlayControl(const FrameHeader& h, CWireReader& r)
{
    const uint32_t id = r.U32();
    const int32_t action = r.I32();
    const int32_t value = r.I32();
    if (!r.Done())
        return false;
    if (static_cast<devsim::PlayAction>(action) == devsim::PlayAction::Seek &&
        m_device.Config().seekReplyMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_device.Config().seekReplyMs));
    std::unique_lock lock(m_streamMutex);
    Stream* s = nullptr;
    auto it = m_streams.find(id);
    if (it != m_streams.end())
        s = it->second.get();
    int32_t result = s ? code::kOk : code::kIllegalParam;
    if (s) {
        switch (static_cast<devsim::PlayAction>(action)) {
        case devsim::PlayAction::Pause:
            s->paused = true;
            break;
        case devsim::PlayAction::Continue:
            s->paused = false;
            break;
        case devsim::PlayAction::Seek:
            s->seekSeconds = std::max(0, value);
            break;
        case devsim::PlayAction::Fast:
            // The speed is a power of two: Fast with 3 plays 8 times as fast, Slow with 2 at a
            // quarter of the speed, and 0 in either restores normal speed.
            s->speedShift = std::clamp(value, 0, 4);
            break;
        case devsim::PlayAction::Slow:
            s->speedShift = -std::clamp(value, 0, 4);
            break;
        default:
            result = code::kIllegalParam;
        }
    }
    lock.unlock();
    Reply(h, result);
    return true;
}

bool CSimConnection::HandleFindLog(const FrameHeader& h, CWireReader& r)
{
    const int32_t type = r.I32();
    const int32_t position = r.I32();
    const int64_t begin = r.I64();
    const int64_t end = r.I64();
    if (!r.Done())
        return false;
    const auto logs = m_device.Logs(type, begin, end);
    // The position counts within the entries that match type and time span. With 120 matches and
    // position 100 at most 20 are left; a position at or past the end gives an empty list, and a
    // negative one starts at 0.
    const std::size_t first = static_cast<std::size_t>(std::max(0, position));
    const std::size_t count =
        first < logs.size() ? std::min<std::size_t>(logs.size() - first, devsim::kMaxLogItems) : 0;
    CWireWriter w(h.cmd, devsim::kFlagReply, h.seq);
    w.I32(code::kOk).U32(static_cast<uint32_t>(count));
    for (std::size_t i = first; i < first + count; ++i)
        w.Text(logs[i].typeName)
            .Text(logs[i].user)
            .Text(logs[i].data)
            .I64(logs[i].time)
            .I32(static_cast<int32_t>(i));
    Send(w);
    return true;
}

// An upgrade of kind 0 is a stream without a thread that collects the image from UpgradeData;
// UpgradeEnd checks the image and starts the thread. Kind 1 takes no data and starts its thread at
// once.
bool CSimConnection::HandleUpgrade(const FrameHeader& h, CWireReader& r)
{
    const uint32_t id = r.U32();
    if (h.cmd == Cmd::UpgradeStart) {
        const int32_t kind = r.I32();
        const uint32_t total = r.U32();
        if (!r.Done())
            return false;
        if (kind == 0 && total > kMaxFirmware) {
            Reply(h, code::kNoEnoughMemory);
            return true;
        }
        auto s = std::make_unique<Stream>();
        s->upgradeKind = kind;
        s->upgradeTotal = total;
        std::function<void(Stream*)> body;
        if (kind == 1)
            body = [this, id](Stream* st) { RunUpgrade(id, st); };
        Reply(h, AddStream(id, std::move(s), std::move(body)) ? code::kOk : code::kIllegalParam);
        return true;
    }
    if (h.cmd == Cmd::UpgradeData) {
        uint32_t size = 0;
        const uint8_t* p = r.Bytes(size);
        if (!r.Done())
            return false;
        std::lock_guard lock(m_streamMutex);
        Stream* s = FindStream(id);
        // A joinable thread means UpgradeEnd has already accepted the image, which must not change
        // any more. The size test keeps the buffer within the announced total, which UpgradeStart
        // has limited to kMaxFirmware.
        if (!s || s->upgradeKind != 0 || s->thread.joinable() ||
            s->upgradeData.size() + size > s->upgradeTotal) {
            Reply(h, code::kIllegalParam);
            return true;
        }
        s->upgradeData.insert(s->upgradeData.end(), p, p + size);
        Reply(h, code::kOk);
        return true;
    }
    if (!r.Done())
        return false;
    std::lock_guard lock(m_streamMutex);
    Stream* s = FindStream(id);
    if (!s || s->upgradeKind != 0 || s->thread.joinable()) {
        Reply(h, code::kIllegalParam);
        return true;
    }
    // Leaves out the terminating zero, so 8 characters are compared. The size is tested before the
    // comparison, which would otherwise read past the end of a shorter image.
    const std::size_t magic = sizeof kFirmwareMagic - 1;
    if (s->upgradeData.size() != s->upgradeTotal || s->upgradeData.size() < magic ||
        !std::equal(kFirmwareMagic, kFirmwareMagic + magic, s->upgradeData.begin())) {
        Reply(h, code::kInvalidFormat);
        return true;
    }
    // Sent before the thread exists, so the client gets this answer ahead of the first upgrade
    // state.
    Reply(h, code::kOk);
    s->thread = std::thread([this, id, s] { RunUpgrade(id, s); });
    return true;
}

// The caller must hold m_streamMutex, and may use the pointer only while the stream stays in the
// map.
CSimConnection::Stream* CSimConnection::FindStream(uint32_t id)
{
    auto it = m_streams.find(id);
    return it == m_streams.end() ? nullptr : it->second.get();
}

// Registers the stream and starts its thread under one lock, so the thread member is set before
// anyone else can find the stream. An id in use is refused, and it stays in use after its thread
// has returned, until the stream is stopped. An empty body registers a stream without a thread.
bool CSimConnection::AddStream(uint32_t id, std::unique_ptr<Stream> s, std::function<void(Stream*)> body)
{
    std::lock_guard lock(m_streamMutex);
    if (m_streams.count(id))
        return false;
    Stream* raw = s.get();
    m_streams[id] = std::move(s);
    if (body)
        raw->thread = std::thread([raw, body = std::move(body)] {
            pthread_setname_np(pthread_self(), "devsim stream");
            body(raw);
        });
    return true;
}

void CSimConnection::StopStream(uint32_t id)
{
    std::unique_ptr<Stream> s;
    {
        std::lock_guard lock(m_streamMutex);
        auto it = m_streams.find(id);
        if (it == m_streams.end())
            return;
        // Taking the stream out of the map first allows the join to happen without the mutex,
        // however long the thread needs to return, and keeps the object alive until it has.
        s = std::move(it->second);
        m_streams.erase(it);
    }
    Wake(*s);
    if (s->thread.joinable())
        s->thread.join();
}

void CSimConnection::StopAllStreams()
{
    std::map<uint32_t, std::unique_ptr<Stream>> streams;
    {
        std::lock_guard lock(m_streamMutex);
        // Swapping empties the map in one step, so the second call, from Stop after the reader has
        // ended, finds nothing left to join.
        streams.swap(m_streams);
    }
    // All are woken before the first is joined, so they wind down side by side and not one after
    // the other.
    for (auto& [id, s] : streams)
        Wake(*s);
    for (auto& [id, s] : streams)
        if (s->thread.joinable())
            s->thread.join();
}

void CSimConnection::Wake(Stream& s)
{
    {
        // Set under the mutex so that SleepUntil cannot test the flag, miss the change and then
        // wait through the notification.
        std::lock_guard lock(s.wakeMutex);
        s.stop = true;
    }
    s.wake.notify_all();
}

// Returns true when the time has come and false when the stream or the connection is stopping. The
// loop also absorbs spurious wake-ups.
bool CSimConnection::SleepUntil(Stream* s, Clock::time_point until)
{
    // The connection's own stop comes without a wake-up: looked at every 20 ms.
    std::unique_lock lock(s->wakeMutex);
    while (!s->stop && !m_stop && Clock::now() < until)
        s->wake.wait_until(lock, std::min(until, Clock::now() + std::chrono::milliseconds(20)));
    return !s->stop && !m_stop;
}

bool CSimConnection::Pause(Stream* s, int ms)
{
    return SleepUntil(s, Clock::now() + std::chrono::milliseconds(ms));
}

void CSimConnection::RunLive(uint32_t id, Stream* s)
{
    const DevsimChannel& cfg = m_device.Config().channels[static_cast<std::size_t>(s->channel)];
    const bool main = s->stream == 0;
    const int width = main ? cfg.mainWidth : cfg.subWidth;
    const int height = main ? cfg.mainHeight : cfg.subHeight;
    const int kbps = main ? cfg.mainKbps : cfg.subKbps;
    CPatternEncoder enc(s->channel, width, height, cfg.fps, cfg.h265);
    const auto clip = kbps > 0 ? CCameraClip::Get(width, height, cfg.fps, kbps, cfg.h265) : nullptr;
    // With a configured bit rate the pictures come from a camera clip, otherwise from the pattern
    // encoder, which is opened only in that case. If the chosen source fails, the client is told
    // by a MediaEnd, as the request itself has been answered separately.
    if (clip ? clip->empty() : !enc.Open()) {
        PushEnd(id, code::kOpenChannelError);
        return;
    }
    // At 25 frames per second this is 40000 microseconds; a rate of 0 counts as 1 to avoid a
    // division by zero.
    const auto interval = std::chrono::microseconds(1000000 / std::max(1, cfg.fps));
    auto next = Clock::now();
    std::vector<uint8_t> out;
    std::size_t played = 0;
    for (uint32_t frame = 0; !s->stop && !m_stop; ++frame) {
        out.clear();
        const auto t = static_cast<std::time_t>(m_device.Now());
        if (clip) {
            // A forced key frame starts the clip over.
            if (s->forceKey.exchange(false))
                played = 0;
            CPatternEncoder::AppendFramed((*clip)[played++ % clip->size()], t, width, height, cfg.fps,
                                          cfg.h265, out);
        } else {
            enc.Encode(frame, t, s->forceKey.exchange(false), out);
        }
        // A silent channel still produces its frames at the normal pace but sends none of them.
        if (!out.empty() && !cfg.silent) {
            CWireWriter w(Cmd::MediaData, devsim::kFlagPush, 0);
            w.U32(id).Bytes(out.data(), out.size());
            if (!Send(w))
                return;
            if (cfg.strayHeaderLength > 0 && IsKeyFrame(out) && !SendStrayHeader(id, cfg.strayHeaderLength))
                return;
        }
        // Advances from the planned time and not from now, so small delays do not add up. A late
        // stream sends without sleeping until it has caught up; beyond 25 intervals, one second at
        // 25 frames per second, the schedule starts afresh.
        next += interval;
        const auto now = Clock::now();
        if (next > now)
            SleepUntil(s, next);
        else if (now - next > interval * 25)
            next = now; // fell far behind: do not burst to catch up
    }
}

// Sends a video head that announces a payload of the given length, with no payload behind it in
// the same MediaData frame.
bool CSimConnection::SendStrayHeader(uint32_t id, uint32_t length)
{
    uint8_t header[kPrivateFrameHeadSize];
    WritePrivateHead(header, PrivateFrame_Video, length, STD_H264_PACKET_INFO{});
    CWireWriter w(Cmd::MediaData, devsim::kFlagPush, 0);
    w.U32(id).Bytes(header, sizeof header);
    return Send(w);
}

void CSimConnection::RunPlayback(uint32_t id, const CSimRecordings::Content& c, Stream* s)
{
    const std::size_t frames = c.frames.size();
    const double span = static_cast<double>(std::max<int64_t>(1, c.end - c.begin));
    std::size_t i = 0;
    while (i < frames && !s->stop && !m_stop) {
        // The exchange takes a seek request exactly once; -1 stands for none. In a recording of 60
        // seconds with 1500 frames, a seek to 30 gives frame 750, and one past the end gives the
        // last frame. Seeks are taken while paused too, and show when playback continues.
        const int64_t seek = s->seekSeconds.exchange(-1);
        if (seek >= 0)
            i = std::min(frames - 1, static_cast<std::size_t>(static_cast<double>(seek) / span * frames));
        if (s->paused) {
            Pause(s, 20);
            continue;
        }
        const std::size_t from = c.frames[i];
        // The frame list holds start offsets, so a frame ends where the next begins and the last
        // one ends with the data.
        const std::size_t to = i + 1 < frames ? c.frames[i + 1] : c.bytes.size();
        CWireWriter w(Cmd::MediaData, devsim::kFlagPush, 0);
        w.U32(id).Bytes(c.bytes.data() + from, to - from);
        if (!Send(w))
            return;
        CWireWriter pos(Cmd::MediaPos, devsim::kFlagPush, 0);
        pos.U32(id).U32(static_cast<uint32_t>(c.bytes.size())).U32(static_cast<uint32_t>(to));
        Send(pos);
        ++i;
        const int shift = s->speedShift;
        // At 25 frames per second a shift of 2 gives 10 ms per frame and a shift of -1 gives 80
        // ms. Fractions are cut off below, so a shift of 4 waits 2 ms and not 2.5.
        const double ms = 1000.0 / std::max(1, c.fps) / std::ldexp(1.0, shift);
        if (!Pause(s, static_cast<int>(ms)))
            return;
    }
    // The end is reported only when the data ran out, not when the client stopped the stream.
    if (!s->stop && !m_stop)
        PushEnd(id, code::kOk);
}

void CSimConnection::RunDownload(uint32_t id, const CSimRecordings::Content& c, Stream* s)
{
    for (std::size_t at = 0; at < c.bytes.size() && !s->stop && !m_stop; at += kDownloadChunk) {
        // The last chunk takes what is left: 150000 bytes go out as 65536, 65536 and 18928, with
        // positions 65536, 131072 and 150000.
        const std::size_t n = std::min(kDownloadChunk, c.bytes.size() - at);
        CWireWriter w(Cmd::MediaData, devsim::kFlagPush, 0);
        w.U32(id).Bytes(c.bytes.data() + at, n);
        if (!Send(w))
            return;
        CWireWriter pos(Cmd::MediaPos, devsim::kFlagPush, 0);
        pos.U32(id).U32(static_cast<uint32_t>(c.bytes.size())).U32(static_cast<uint32_t>(at + n));
        Send(pos);
        const int pause = m_device.Config().downloadChunkMs;
        if (pause > 0 && !Pause(s, pause))
            return;
    }
    if (!s->stop && !m_stop)
        PushEnd(id, code::kOk);
}

void CSimConnection::RunTalk(uint32_t id, Stream* s)
{
    std::vector<uint8_t> frame(kPrivateFrameHeadSize + kTalkFrameBytes);
    STD_H264_PACKET_INFO info{};
    WritePrivateHead(frame.data(), PrivateFrame_Audio, kTalkFrameBytes, info);
    uint32_t sample = 0;
    // The pause comes before each frame, so the first one follows 40 ms after the start. One
    // period of the tone is 16 samples and a frame holds 20 whole periods, so frames join without
    // a click.
    while (Pause(s, kTalkFrameMs)) {
        // A 500 Hz tone at 8 kHz.
        for (std::size_t i = 0; i < kTalkFrameBytes; ++i, ++sample)
            frame[kPrivateFrameHeadSize + i] =
                LinearToAlaw(static_cast<int16_t>(8000 * std::sin(2 * M_PI * 500.0 * sample / 8000.0)));
        CWireWriter w(Cmd::TalkData, devsim::kFlagPush, 0);
        w.U32(id).Bytes(frame.data(), frame.size());
        if (!Send(w))
            return;
    }
}

// Reports simulated progress in steps of 20 percent, with one extra round first for kind 1. A stop
// or a failed send during these rounds returns early, so an interrupted upgrade neither counts as
// installed nor reboots the device.
void CSimConnection::RunUpgrade(uint32_t id, Stream* s)
{
    auto state = [this, id](int32_t st, int32_t total, int32_t sent) {
        CWireWriter w(Cmd::UpgradeState, devsim::kFlagPush, 0);
        w.U32(id).I32(st).I32(total).I32(sent);
        return Send(w);
    };
    const int stepMs = m_device.Config().upgradeStepMs;
    if (s->upgradeKind == 1)
        for (int p = 0; p <= 100; p += 20)
            if (!state(2, -2, p) || !Pause(s, stepMs))
                return;
    for (int p = 0; p <= 100; p += 20)
        if (!state(2, -1, p) || !Pause(s, stepMs))
            return;
    state(2, 0, -1);
    // Installed before it is reported done, so a client told "done" finds the new firmware counted.
    m_device.FirmwareInstalled();
    state(1, 0, 0);
    m_device.ScheduleReboot();
}

bool CSimConnection::SendAlarm(int channel, int event, int status, const std::string& extra)
{
    // Alarms go just to clients that have subscribed with AlarmSetup. True means the alarm was
    // written to the socket, not that the client has handled it.
    if (!m_alarms || m_stop)
        return false;
    CWireWriter w(Cmd::Alarm, devsim::kFlagPush, 0);
    w.I32(channel).I32(event).I32(status).I64(m_device.Now()).Text(extra);
    return Send(w);
}
