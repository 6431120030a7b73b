/*
 * Serves one RTSP client from a single loop that alternates between answering requests and sending
 * pictures when they fall due. DESCRIBE or SETUP opens the source through OpenSource, which also
 * keeps its first key frame; SETUP creates the session id and the packetizer; PLAY starts the
 * schedule in m_next. From then on Run calls SendPicture once per interval. Replies and media
 * share the socket and are written by the same loop, so they cannot mix. A handler that returns
 * false ends the loop.
 */
#include "CRtspSession.h"

#include "CDigestGuard.h"
#include "CLiveSource.h"
#include "COnvifCrypto.h"
#include "COnvifSoap.h"
#include "CRtpPacketizer.h"
#include "CSimDevice.h"
#include "CWireSocket.h"

#include <algorithm>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// Longest wait for input before the loop looks again at the stop condition, the expiry and the end
// counter.
constexpr int kRtspPollMs = 100;
constexpr uint32_t kClockRate = 90000;
// What a session lives when the Session header names no timeout.
constexpr int kDefaultSessionSeconds = 60;
// Pictures the encoder may hold back before DESCRIBE gives up on a key frame.
constexpr int kMaxLeadPictures = 8;

uint32_t Random32()
{
    const std::vector<uint8_t> b = onvifcrypto::RandomBytes(4);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

// The channel and stream of rtsp://HOST:PORT/live/CHANNEL/STREAM[/track...].
bool ParseTarget(const std::string& url, int& channel, int& stream)
{
    const auto live = url.find("/live/");
    char after = 0;
    if (live == std::string::npos)
        return false;
    // sscanf yields 2 when the text ends after the stream, 3 when a character follows, which must
    // be a slash: 0/1 and 0/1/track1 pass, 0/1x does not.
    const int n = std::sscanf(url.c_str() + live + 6, "%d/%d%c", &channel, &stream, &after);
    return (n == 2 || (n == 3 && after == '/')) && channel >= 0 && (stream == 0 || stream == 1);
}

std::string BaseUrl(const std::string& url)
{
    const auto live = url.find("/live/");
    // Finds the slash after the stream, so a path /live/0/1/track1 is cut to /live/0/1.
    const auto slash = url.find('/', url.find('/', live + 6) + 1);
    return url.substr(0, slash == std::string::npos ? url.size() : slash);
}

} // namespace

CRtspSession::CRtspSession(int fd, CSimDevice& device, COnvifSoap& soap, CDigestGuard& digest)
    : m_fd(fd), m_device(device), m_soap(soap), m_digest(digest), m_reader(fd)
{}

CRtspSession::~CRtspSession() = default;

void CRtspSession::Run(const std::function<bool()>& stopped)
{
    while (m_device.WaitWhileStalled(stopped)) {
        int wait = kRtspPollMs;
        if (m_playing) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(m_next - Clock::now()).count();
            // Due in 30 ms waits 30, due in 250 ms waits 100, overdue waits 0.
            wait = static_cast<int>(std::clamp<long long>(left, 0, kRtspPollMs));
        }
        bool got = false;
        if (!m_reader.Fill(wait, got))
            return;
        HttpRequest request;
        CHttpReader::Result result;
        // One read may bring several requests; all complete ones are answered before a picture
        // goes out.
        while ((result = m_reader.Next(request)) == CHttpReader::Result::Request)
            if (!Handle(request))
                return;
        if (result == CHttpReader::Result::Error)
            return;
        if (m_playing && m_device.Config().rtspExpire &&
            Clock::now() - m_heard > std::chrono::seconds(TimeoutSeconds())) {
            m_device.NoteRtsp("EXPIRED");
            return;
        }
        // m_ends holds the value taken at PLAY; a change means the device has ended this channel's
        // sessions.
        if (m_playing && m_device.RtspSessionEnds(m_channel) != m_ends) {
            m_device.NoteRtsp("ENDED");
            return;
        }
        if (m_playing && Clock::now() >= m_next) {
            if (!SendPicture())
                return;
            const auto interval = std::chrono::microseconds(1000000 / std::max(1, m_source->Fps()));
            // Counts from the planned time, not from now, so small delays do not add up. At 25 fps
            // the interval is 40 ms and the catch-up limit below one second.
            m_next += interval;
            if (Clock::now() - m_next > interval * 25)
                m_next = Clock::now(); // fell far behind: do not burst to catch up
        }
    }
}

// Each line in headers has to end in CRLF, as the blank line or Content-Length follows directly.
bool CRtspSession::Reply(const HttpRequest& r, int status, const char* reason, const std::string& headers,
                         const std::string& body)
{
    std::string text = "RTSP/1.0 " + std::to_string(status) + " " + reason + "\r\nCSeq: " + r.Header("CSeq") +
                       "\r\nServer: devsim\r\n" + headers;
    if (!body.empty())
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    text += "\r\n" + body;
    return CWireSocket::SendAll(m_fd, std::vector<uint8_t>(text.begin(), text.end()));
}

bool CRtspSession::Handle(const HttpRequest& r)
{
    if (r.version != "RTSP/1.0")
        return false;
    m_device.NoteRtsp(r.method);
    const bool getParameter = m_device.Config().rtspGetParameter;
    // Only an answered request keeps the session.
    if (r.method != "GET_PARAMETER" || getParameter)
        m_heard = Clock::now();
    if (r.method == "OPTIONS")
        return Reply(r, 200, "OK",
                     std::string("Public: OPTIONS, DESCRIBE, SETUP, PLAY, TEARDOWN") +
                         (getParameter ? ", GET_PARAMETER" : "") + "\r\n");
    if (m_device.Config().rtspDigest &&
        m_digest.Check(r.Header("Authorization"), r.method, m_device.Config().accounts).empty())
        return Reply(r, 401, "Unauthorized", "WWW-Authenticate: " + m_digest.Challenge() + "\r\n");
    if (r.method == "DESCRIBE")
        return Describe(r);
    if (r.method == "SETUP")
        return Setup(r);
    // Compares the start only, as a client may append ;timeout=60 to the id. An empty id is ruled
    // out first, since it would match anything.
    const bool ours = !m_session.empty() && r.Header("Session").substr(0, m_session.size()) == m_session;
    if (r.method == "PLAY")
        return ours ? Play(r) : Reply(r, 454, "Session Not Found");
    if (r.method == "TEARDOWN") {
        // The reply goes out before false makes Run end the connection.
        Reply(r, 200, "OK");
        return false;
    }
    if ((r.method == "GET_PARAMETER" && getParameter) || r.method == "SET_PARAMETER")
        return Reply(r, 200, "OK");
    return Reply(r, 501, "Not Implemented");
}

// SETUP after DESCRIBE for the same stream reuses the open source with its waiting key frame. The
// source is replaced only after all checks pass, so a failed attempt leaves the former one in use.
bool CRtspSession::OpenSource(int channel, int stream)
{
    if (m_source && channel == m_channel && stream == m_stream)
        return true;
    const auto& channels = m_device.Config().channels;
    if (channel >= static_cast<int>(channels.size()))
        return false;
    auto source = std::make_unique<CLiveSource>(channel, channels[static_cast<std::size_t>(channel)], stream);
    if (!source->Open())
        return false;
    std::vector<CPatternEncoder::Packet> packets;
    // Stops at the first output; that must begin with a key frame, as Fmtp reads the parameter
    // sets from it.
    for (int i = 0; i < kMaxLeadPictures && packets.empty(); ++i)
        source->Next(static_cast<std::time_t>(m_device.Now()), false, packets);
    if (packets.empty() || !packets.front().bKey)
        return false;
    m_fmtp = CRtpPacketizer::Fmtp(packets.front().bytes, source->H265());
    if (m_fmtp.empty())
        return false;
    m_firstKey = packets.front().bytes;
    m_source = std::move(source);
    m_channel = channel;
    m_stream = stream;
    // Older key frame requests count as met, since the stream starts with a key frame anyway.
    m_keyRequests = m_soap.KeyFrameRequests(channel, stream);
    return true;
}

bool CRtspSession::Describe(const HttpRequest& r)
{
    int channel = 0, stream = 0;
    if (!ParseTarget(r.target, channel, stream) || !OpenSource(channel, stream))
        return Reply(r, 404, "Not Found");
    // The relative control name track1 resolves against the Content-Base sent below, giving the
    // client its target for SETUP.
    const std::string sdp = "v=0\r\no=- " + std::to_string(Random32()) + " 1 IN IP4 " + m_device.Address() +
                            "\r\ns=devsim live\r\nc=IN IP4 0.0.0.0\r\nt=0 0\r\na=control:*\r\n"
                            "m=video 0 RTP/AVP 96\r\na=rtpmap:96 " +
                            (m_source->H265() ? "H265" : "H264") + "/90000\r\na=fmtp:96 " + m_fmtp +
                            "\r\na=framerate:" + std::to_string(m_source->Fps()) + "\r\na=control:track1\r\n";
    return Reply(r, 200, "OK",
                 "Content-Base: " + BaseUrl(r.target) + "/\r\nContent-Type: application/sdp\r\n", sdp);
}

bool CRtspSession::Setup(const HttpRequest& r)
{
    int channel = 0, stream = 0;
    if (!ParseTarget(r.target, channel, stream) || !OpenSource(channel, stream))
        return Reply(r, 404, "Not Found");
    if (r.Header("Transport").find("RTP/AVP/TCP") == std::string::npos)
        return Reply(r, 461, "Unsupported Transport");
    // A repeated SETUP keeps the session id but gets a fresh packetizer, with a new random SSRC
    // and sequence number.
    if (m_session.empty())
        m_session = onvifcrypto::Hex(onvifcrypto::RandomBytes(8));
    m_rtp = std::make_unique<CRtpPacketizer>(m_source->H265(), Random32(), static_cast<uint16_t>(Random32()));
    m_timestampBase = Random32();
    return Reply(r, 200, "OK",
                 "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\nSession: " + m_session +
                     (m_device.Config().rtspTimeoutSeconds > 0
                          ? ";timeout=" + std::to_string(m_device.Config().rtspTimeoutSeconds)
                          : std::string()) +
                     "\r\n");
}

bool CRtspSession::Play(const HttpRequest& r)
{
    if (!m_rtp)
        return Reply(r, 455, "Method Not Valid in This State");
    // Sent before m_playing is set, so the answer precedes the media; seq and rtptime are those
    // the next packet will carry.
    const bool ok =
        Reply(r, 200, "OK",
              "Session: " + m_session + "\r\nRange: npt=0.000-\r\nRTP-Info: url=" + BaseUrl(r.target) +
                  "/track1;seq=" + std::to_string(m_rtp->Sequence()) +
                  ";rtptime=" + std::to_string(Timestamp()) + "\r\n");
    if (!m_playing) {
        m_playing = true;
        m_next = Clock::now();
        m_ends = m_device.RtspSessionEnds(m_channel);
    }
    return ok;
}

int CRtspSession::TimeoutSeconds() const
{
    return m_device.Config().rtspTimeoutSeconds > 0 ? m_device.Config().rtspTimeoutSeconds
                                                    : kDefaultSessionSeconds;
}

uint32_t CRtspSession::Timestamp() const
{
    // Derived from the picture count, so rounding does not pile up: at 7 fps picture 7 lands on
    // 90000, where seven steps of 12857 would give 89999. The product is 64 bits wide; the result
    // wraps as RTP timestamps do.
    return m_timestampBase + static_cast<uint32_t>(uint64_t{m_picture} * kClockRate /
                                                   static_cast<uint64_t>(std::max(1, m_source->Fps())));
}

bool CRtspSession::SendPicture()
{
    const DevsimChannel& config = m_device.Config().channels[static_cast<std::size_t>(m_channel)];
    std::vector<CPatternEncoder::Packet> packets;
    if (!m_firstKey.empty()) {
        packets.push_back({true, std::move(m_firstKey)});
        // A moved-from vector has no specified content; clearing makes sure this key frame is sent
        // once.
        m_firstKey.clear();
    } else {
        const unsigned requests = m_soap.KeyFrameRequests(m_channel, m_stream);
        // Several requests since the last picture lead to one key frame.
        const bool forceKey = requests != m_keyRequests;
        m_keyRequests = requests;
        m_source->Next(static_cast<std::time_t>(m_device.Now()), forceKey, packets);
    }
    std::vector<uint8_t> out;
    for (const CPatternEncoder::Packet& p : packets)
        m_rtp->Packetize(p.bytes, Timestamp(), out);
    // Counts even when the encoder gave nothing or the channel is silent, so timestamps keep pace
    // with time.
    ++m_picture;
    if (out.empty() || config.silent)
        return true;
    return CWireSocket::SendAll(m_fd, out);
}
