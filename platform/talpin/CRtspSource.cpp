/*
 * Reads an RTSP stream through libavformat and passes it on as framed pictures and audio blocks.
 * Open connects, Start runs ReadLoop on a thread of its own, and that thread reopens the stream
 * with growing pauses until Stop. TakeVideo cuts packets into NAL units and gathers them with Add;
 * Flush closes a picture, and Emit puts the private head before it and calls the sink. Nothing is
 * emitted before the first picture a decoder can start at. Open must have succeeded before Start,
 * since the reading thread uses the open context at once.
 */
#include "CRtspSource.h"

#include "PrivateHead.h"
#include "TalpinClock.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>

namespace {

// Used when the stream gives no average rate or one outside the range Emit accepts.
constexpr int kDefaultRate = 25;
// The pauses before a stream the server ended is opened again, as the device relogin grows them.
constexpr int kFirstReopenMs = 1000;
// The pause doubles up to this limit: 1000, 2000, 4000, 8000, 16000, then 30000 ms.
constexpr int kLastReopenMs = 30000;

// A view into the caller's buffer that owns nothing, so it must not outlive that buffer.
struct Nal
{
    const uint8_t* data;
    std::size_t size;
};

// The NAL units of an Annex B block, without their start codes.
std::vector<Nal> SplitNals(const uint8_t* p, std::size_t n)
{
    std::vector<Nal> out;
    std::size_t i = 0;
    // SIZE_MAX means no start code has been seen yet. Bytes before the first start code are
    // dropped, unless there is none at all.
    std::size_t start = SIZE_MAX;
    while (i + 3 <= n) {
        if (p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 1) {
            if (start != SIZE_MAX) {
                std::size_t end = i;
                // Zeros before a start code belong to no NAL; one of them is the first byte of a
                // four-byte start code. In 00 00 00 01 67 42 00 00 00 01 68 the first NAL is 67 42
                // and the second 68.
                while (end > start && p[end - 1] == 0)
                    --end;
                out.push_back({p + start, end - start});
            }
            i += 3;
            start = i;
            continue;
        }
        ++i;
    }
    if (start != SIZE_MAX && start < n)
        out.push_back({p + start, n - start});
    // Without a start code the whole block is taken as a single bare NAL.
    if (start == SIZE_MAX && n > 0)
        out.push_back({p, n});
    return out;
}

struct NalKind
{
    bool slice = false;
    bool firstSlice = false;
    bool key = false;
    bool params = false;
    bool recovery = false;
    // Parameter sets, delimiters and SEI that follow a picture's slices belong to the next picture.
    bool opensUnit = false;
};

// Whether an SEI's messages, after a NAL header of headerSize bytes, hold a recovery point: a picture a
// decoder may start at in a stream without repeated IDR pictures.
bool HasRecoveryPoint(const Nal& nal, std::size_t headerSize)
{
    constexpr int kRecoveryPoint = 6;
    std::vector<uint8_t> rbsp;
    rbsp.reserve(nal.size);
    for (std::size_t i = headerSize; i < nal.size; ++i) {
        // Skips the emulation prevention byte, the 03 in 00 00 03, which the encoder inserts and
        // which would shift the sizes read below.
        if (i >= headerSize + 2 && nal.data[i] == 3 && nal.data[i - 1] == 0 && nal.data[i - 2] == 0)
            continue;
        rbsp.push_back(nal.data[i]);
    }
    std::size_t i = 0;
    // SEI types and sizes are coded as a run of FF bytes, 255 each, plus one last byte: FF 05
    // gives 260. SIZE_MAX tells that the data ended first.
    auto number = [&rbsp, &i]() {
        std::size_t value = 0;
        while (i < rbsp.size() && rbsp[i] == 0xFF)
            value += rbsp[i++];
        return i < rbsp.size() ? value + rbsp[i++] : SIZE_MAX;
    };
    // The last byte is the stop bit.
    while (i + 1 < rbsp.size()) {
        const std::size_t type = number();
        const std::size_t size = number();
        if (type == SIZE_MAX || size == SIZE_MAX)
            return false;
        if (type == kRecoveryPoint)
            return true;
        // A message longer than what is left means damaged data; stopping here keeps i within the
        // buffer.
        if (size > rbsp.size() - i)
            return false;
        i += size;
    }
    return false;
}

NalKind KindOf(const Nal& nal, bool h265)
{
    NalKind k;
    // The H.265 branch reads data[2], so shorter units are left with no flag set.
    if (nal.size < 3)
        return k;
    if (h265) {
        // H.265 keeps the type in bits 1 to 6 of a two-byte header: a first byte of 40 hex gives
        // 32, a parameter set.
        const int type = (nal.data[0] >> 1) & 0x3F;
        k.slice = type < 32;
        // The top bit after the header is first_slice_segment_in_pic_flag, set on the slice that
        // begins a picture.
        k.firstSlice = k.slice && (nal.data[2] & 0x80) != 0;
        // Types 16 to 21 are the random access pictures (BLA, IDR and CRA), not IDR alone.
        k.key = type >= 16 && type <= 21;
        k.params = type >= 32 && type <= 34;
        k.recovery = type == 39 && HasRecoveryPoint(nal, 2);
        k.opensUnit = k.params || type == 35 || type == 39;
    } else {
        const int type = nal.data[0] & 0x1F;
        // H.264 has no such flag, but first_mb_in_slice comes first in the slice header, and in
        // its Exp-Golomb code the value 0 is a single set bit. A set top bit in data[1] therefore
        // means the slice starts at macroblock 0.
        k.slice = type >= 1 && type <= 5;
        // Data partitions B and C carry no slice header.
        k.firstSlice = (type == 1 || type == 2 || type == 5) && (nal.data[1] & 0x80) != 0;
        k.key = type == 5;
        k.params = type == 7 || type == 8;
        k.recovery = type == 6 && HasRecoveryPoint(nal, 1);
        k.opensUnit = k.params || type == 9 || type == 6;
    }
    return k;
}

bool Contains(const std::vector<uint8_t>& annexB, const uint8_t* nal, std::size_t size)
{
    for (const Nal& known : SplitNals(annexB.data(), annexB.size()))
        if (known.size == size && std::equal(nal, nal + size, known.data))
            return true;
    return false;
}

void AppendNal(std::vector<uint8_t>& out, const Nal& nal)
{
    static const uint8_t kStart[] = {0, 0, 0, 1};
    out.insert(out.end(), kStart, kStart + 4);
    out.insert(out.end(), nal.data, nal.data + nal.size);
}

} // namespace

// Stop must come first: it joins the thread that still uses the context Close frees.
CRtspSource::~CRtspSource()
{
    Stop();
    Close();
}

// libavformat polls this during blocking calls, and 1 makes them give up. It is how Stop and the
// deadline end a read that is waiting on the network.
int CRtspSource::Interrupt(void* opaque)
{
    auto* self = static_cast<CRtspSource*>(opaque);
    return self->m_stop || talpin::NowMs() > self->m_deadline ? 1 : 0;
}

bool CRtspSource::Open(const std::string& url, int timeoutMs)
{
    m_timeoutMs = timeoutMs;
    m_url = url;
    return Connect();
}

int CRtspSource::OpenInput(const char* transport)
{
    // Clears what an earlier attempt left, so that a second transport starts with a fresh context.
    avformat_close_input(&m_ctx);
    m_ctx = avformat_alloc_context();
    if (!m_ctx)
        return AVERROR(ENOMEM);
    // The context is allocated by hand so that the callback is in place before avformat_open_input
    // begins to block.
    m_ctx->interrupt_callback.callback = &CRtspSource::Interrupt;
    m_ctx->interrupt_callback.opaque = this;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "rtsp_transport", transport, 0);
    // The option counts in microseconds: 5000 ms become 5000000.
    av_dict_set_int(&options, "timeout", static_cast<int64_t>(m_timeoutMs) * 1000, 0);
    const int opened = avformat_open_input(&m_ctx, m_url.c_str(), nullptr, &options);
    av_dict_free(&options);
    return opened;
}

// Returns the object to its unconnected state and may be called when nothing is open. The URL, the
// timeout and the last known picture size stay for the next Connect.
void CRtspSource::Close()
{
    if (m_parser)
        av_parser_close(m_parser);
    m_parser = nullptr;
    avcodec_free_context(&m_parserCodec);
    avformat_close_input(&m_ctx);
    m_video = m_audio = -1;
    m_paramSets.clear();
    m_unit.clear();
    m_unitParams.clear();
    m_pending.clear();
    m_unitHasSlice = m_unitKey = m_unitHasParams = m_unitRecovery = m_started = false;
}

bool CRtspSource::Connect()
{
    Close();
    // Must be set before OpenInput, as Interrupt compares against it. Both transports share this
    // one deadline.
    m_deadline = talpin::NowMs() + m_timeoutMs;
    int opened = OpenInput("tcp");
    // A server that serves RTP over UDP only refuses interleaving (461).
    if (opened == AVERROR(EPROTONOSUPPORT))
        opened = OpenInput("udp");
    if (opened < 0)
        return false;
    // Takes the first H.264 or H.265 stream and the first G.711 stream. Video is required, audio
    // is not.
    for (unsigned i = 0; i < m_ctx->nb_streams; ++i) {
        const AVCodecParameters* par = m_ctx->streams[i]->codecpar;
        if (m_video < 0 && (par->codec_id == AV_CODEC_ID_H264 || par->codec_id == AV_CODEC_ID_HEVC)) {
            m_video = static_cast<int>(i);
            m_h265 = par->codec_id == AV_CODEC_ID_HEVC;
            // The extradata holds the parameter sets announced in the SDP. They are kept for key
            // pictures that arrive without their own.
            if (par->extradata && par->extradata_size > 0)
                for (const Nal& nal :
                     SplitNals(par->extradata, static_cast<std::size_t>(par->extradata_size)))
                    if (KindOf(nal, m_h265).params)
                        AppendNal(m_paramSets, nal);
        } else if (m_audio < 0 &&
                   (par->codec_id == AV_CODEC_ID_PCM_MULAW || par->codec_id == AV_CODEC_ID_PCM_ALAW)) {
            m_audio = static_cast<int>(i);
        }
    }
    if (m_video < 0)
        return false;
    m_parser = av_parser_init(m_h265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
    m_parserCodec = avcodec_alloc_context3(nullptr);
    // Flush hands the parser whole pictures, so it need not search for their boundaries.
    if (m_parser)
        m_parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
    return m_parser && m_parserCodec;
}

// The sink is stored before the thread starts and is then called on that thread.
void CRtspSource::Start(Sink sink)
{
    m_sink = std::move(sink);
    m_thread = std::thread(&CRtspSource::ReadLoop, this);
}

// Returns once the reading thread has ended; a sink must not call it, as the thread would join
// itself. A second call finds nothing to join.
void CRtspSource::Stop()
{
    {
        // Setting the flag under the mutex keeps Pause from missing the notification between its
        // test and its wait.
        std::lock_guard lock(m_pauseMutex);
        m_stop = true;
    }
    m_pauseCv.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

// True when the full time has passed, false when Stop cut it short.
bool CRtspSource::Pause(int ms)
{
    std::unique_lock lock(m_pauseMutex);
    return !m_pauseCv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return bool(m_stop); });
}

// Reads until an error, the end of the stream, a timeout or Stop, and tells whether any picture
// got out, which ReadLoop takes as proof that the stream works.
bool CRtspSource::Read(AVPacket* packet)
{
    bool pictures = false;
    while (!m_stop) {
        // Renewed for each packet, so the timeout limits the silence between packets and not the
        // length of the stream.
        m_deadline = talpin::NowMs() + m_timeoutMs;
        if (av_read_frame(m_ctx, packet) < 0)
            break;
        if (packet->stream_index == m_video) {
            TakeVideo(packet->data, static_cast<std::size_t>(packet->size), packet->pts);
            pictures = pictures || m_started;
        } else if (packet->stream_index == m_audio && m_started) {
            Emit(true, std::vector<uint8_t>(packet->data, packet->data + packet->size), false);
        }
        av_packet_unref(packet);
    }
    return pictures;
}

void CRtspSource::ReadLoop()
{
    AVPacket* packet = av_packet_alloc();
    int pauseMs = kFirstReopenMs;
    while (packet && !m_stop) {
        // Only a stream that gave pictures resets the pause. A server that accepts the connection
        // but sends none is retried ever more slowly.
        if (Read(packet))
            pauseMs = kFirstReopenMs;
        // The server ended this stream alone; whether the device is gone is for its services to tell.
        bool open = false;
        while (!open && Pause(pauseMs)) {
            // Doubled before Connect is tried, so the growth holds whether or not the attempt
            // succeeds.
            pauseMs = std::min(pauseMs * 2, kLastReopenMs);
            open = Connect();
        }
    }
    av_packet_free(&packet);
}

// A picture ends when the timestamp changes or when another first slice arrives. With H.264 types
// 7, 8, 5, 6, 1 in one packet, 7, 8 and 5 form a unit and 6 is held; the first slice of type 1
// flushes that unit, and the next one starts with 6 and 1.
void CRtspSource::TakeVideo(const uint8_t* data, std::size_t size, int64_t pts)
{
    // The first packets may come before libavformat knows their time: their slices tell alone.
    if (!m_unit.empty() && pts != m_unitPts && pts != AV_NOPTS_VALUE && m_unitPts != AV_NOPTS_VALUE)
        Flush();
    for (const Nal& nal : SplitNals(data, size)) {
        const NalKind kind = KindOf(nal, m_h265);
        // Whether these belong to the next picture shows only at the next slice, so they wait in
        // m_pending.
        if (m_unitHasSlice && kind.opensUnit) {
            m_pending.emplace_back(nal.data, nal.data + nal.size);
            continue;
        }
        if (m_unitHasSlice && kind.firstSlice) {
            Flush();
        } else if (kind.slice && !m_pending.empty()) {
            // Within one picture only a changed parameter set counts; repeats, delimiters and SEI between
            // its slices go.
            for (const std::vector<uint8_t>& held : m_pending)
                if (KindOf({held.data(), held.size()}, m_h265).params &&
                    !Contains(m_unitParams, held.data(), held.size()))
                    Add(held.data(), held.size());
            m_pending.clear();
        }
        Add(nal.data, nal.size);
    }
    // A packet without a time leaves the unit's known time in place.
    if (pts != AV_NOPTS_VALUE)
        m_unitPts = pts;
}

void CRtspSource::Add(const uint8_t* data, std::size_t size)
{
    const Nal nal{data, size};
    const NalKind kind = KindOf(nal, m_h265);
    AppendNal(m_unit, nal);
    m_unitHasSlice = m_unitHasSlice || kind.slice;
    m_unitKey = m_unitKey || kind.key;
    m_unitRecovery = m_unitRecovery || kind.recovery;
    m_unitHasParams = m_unitHasParams || kind.params;
    // Kept apart from the unit as well, so that Flush can store the sets without splitting the
    // picture again.
    if (kind.params)
        AppendNal(m_unitParams, nal);
}

void CRtspSource::Flush()
{
    // The unit, its flags and the held NALs are all taken out first, because the Add calls below
    // already fill the next unit.
    std::vector<uint8_t> unit;
    unit.swap(m_unit);
    m_unitPts = AV_NOPTS_VALUE;
    // A recovery point is where a stream without repeated IDR pictures can be joined.
    const bool key = m_unitKey || m_unitRecovery;
    const bool hadParams = m_unitHasParams;
    const bool slice = m_unitHasSlice;
    m_unitKey = m_unitHasParams = m_unitHasSlice = m_unitRecovery = false;
    // Parameter sets sent in the stream replace those of the SDP.
    if (hadParams)
        m_paramSets = m_unitParams;
    m_unitParams.clear();
    std::vector<std::vector<uint8_t>> pending;
    pending.swap(m_pending);
    for (const std::vector<uint8_t>& held : pending)
        Add(held.data(), held.size());
    // Comes after the parameter sets are stored, so sets that arrive ahead of the first key
    // picture are not lost with the dropped unit.
    if (!slice || (!m_started && !key))
        return;
    // Puts the stored sets in front so that a decoder can start at this picture.
    if (key && !hadParams)
        unit.insert(unit.begin(), m_paramSets.begin(), m_paramSets.end());
    // The parser runs only to learn the picture size; its output is not used. If it finds none,
    // the earlier size stays.
    if (key) {
        uint8_t* out = nullptr;
        int outSize = 0;
        av_parser_parse2(m_parser, m_parserCodec, &out, &outSize, unit.data(), static_cast<int>(unit.size()),
                         AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (m_parser->width > 0 && m_parser->height > 0) {
            m_width = m_parser->width;
            m_height = m_parser->height;
        }
    }
    m_started = true;
    Emit(false, unit, key);
}

void CRtspSource::Emit(bool audio, const std::vector<uint8_t>& bytes, bool key)
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    STD_H264_PACKET_INFO info{};
    SetPrivateHeadTime(info, tm);
    const AVStream* video = m_ctx->streams[m_video];
    const double rate = video->avg_frame_rate.den > 0 ? av_q2d(video->avg_frame_rate) : 0.0;
    // An average of 29.97 gives 30, while 50 is out of range and gives the default 25.
    info.dwFrameRate = rate >= 1.0 && rate < 32.0 ? static_cast<uint32_t>(std::lround(rate)) : kDefaultRate;
    info.uWidth = static_cast<uint16_t>(m_width);
    info.uHeight = static_cast<uint16_t>(m_height);
    Picture picture;
    picture.key = key;
    picture.audio = audio;
    picture.width = m_width;
    picture.height = m_height;
    uint8_t head[kPrivateKeyHeadSize];
    // n is the length of the head actually written, which is what gets copied in front of the
    // payload.
    const std::size_t n = WritePrivateHead(head,
                                           audio ? PrivateFrame_Audio
                                           : key ? PrivateFrame_Key
                                                 : PrivateFrame_Video,
                                           static_cast<uint32_t>(bytes.size()), info,
                                           m_h265 ? kPrivateCodecH265 : kPrivateCodecH264);
    picture.framed.reserve(n + bytes.size());
    picture.framed.insert(picture.framed.end(), head, head + n);
    picture.framed.insert(picture.framed.end(), bytes.begin(), bytes.end());
    // Called synchronously, so a slow sink holds up reading. The picture is a local that ends with
    // this call.
    if (m_sink)
        m_sink(picture);
}
