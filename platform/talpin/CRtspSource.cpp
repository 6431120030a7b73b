#include "CRtspSource.h"

#include "PrivateHead.h"
#include "TalpinClock.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <chrono>
#include <cmath>
#include <ctime>

namespace {

constexpr int kDefaultRate = 25;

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
    std::size_t start = SIZE_MAX;
    while (i + 3 <= n) {
        if (p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 1) {
            if (start != SIZE_MAX) {
                std::size_t end = i;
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
    // Parameter sets, delimiters and SEI open a new picture when they follow its slices.
    bool opensUnit = false;
};

NalKind KindOf(const Nal& nal, bool h265)
{
    NalKind k;
    if (nal.size < 3)
        return k;
    if (h265) {
        const int type = (nal.data[0] >> 1) & 0x3F;
        k.slice = type < 32;
        k.firstSlice = k.slice && (nal.data[2] & 0x80) != 0;
        k.key = type >= 16 && type <= 21;
        k.params = type >= 32 && type <= 34;
        k.opensUnit = k.params || type == 35 || type == 39;
    } else {
        const int type = nal.data[0] & 0x1F;
        k.slice = type >= 1 && type <= 5;
        k.firstSlice = k.slice && (nal.data[1] & 0x80) != 0;
        k.key = type == 5;
        k.params = type == 7 || type == 8;
        k.opensUnit = k.params || type == 9 || type == 6;
    }
    return k;
}

void AppendNal(std::vector<uint8_t>& out, const Nal& nal)
{
    static const uint8_t kStart[] = {0, 0, 0, 1};
    out.insert(out.end(), kStart, kStart + 4);
    out.insert(out.end(), nal.data, nal.data + nal.size);
}

} // namespace

CRtspSource::~CRtspSource()
{
    Stop();
    if (m_parser)
        av_parser_close(m_parser);
    avcodec_free_context(&m_parserCodec);
    avformat_close_input(&m_ctx);
}

int CRtspSource::Interrupt(void* opaque)
{
    auto* self = static_cast<CRtspSource*>(opaque);
    return self->m_stop || talpin::NowMs() > self->m_deadline ? 1 : 0;
}

bool CRtspSource::Open(const std::string& url, int timeoutMs)
{
    m_timeoutMs = timeoutMs;
    m_ctx = avformat_alloc_context();
    if (!m_ctx)
        return false;
    m_ctx->interrupt_callback.callback = &CRtspSource::Interrupt;
    m_ctx->interrupt_callback.opaque = this;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "rtsp_transport", "tcp", 0);
    av_dict_set_int(&options, "timeout", static_cast<int64_t>(timeoutMs) * 1000, 0);
    m_deadline = talpin::NowMs() + timeoutMs;
    const int opened = avformat_open_input(&m_ctx, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return false;
    for (unsigned i = 0; i < m_ctx->nb_streams; ++i) {
        const AVCodecParameters* par = m_ctx->streams[i]->codecpar;
        if (m_video < 0 && (par->codec_id == AV_CODEC_ID_H264 || par->codec_id == AV_CODEC_ID_HEVC)) {
            m_video = static_cast<int>(i);
            m_h265 = par->codec_id == AV_CODEC_ID_HEVC;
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
    if (m_parser)
        m_parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
    return m_parser && m_parserCodec;
}

void CRtspSource::Start(Sink sink, std::function<void()> onEnd)
{
    m_sink = std::move(sink);
    m_onEnd = std::move(onEnd);
    m_thread = std::thread(&CRtspSource::ReadLoop, this);
}

void CRtspSource::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void CRtspSource::ReadLoop()
{
    AVPacket* packet = av_packet_alloc();
    while (!m_stop && packet) {
        m_deadline = talpin::NowMs() + m_timeoutMs;
        if (av_read_frame(m_ctx, packet) < 0)
            break;
        if (packet->stream_index == m_video)
            TakeVideo(packet->data, static_cast<std::size_t>(packet->size), packet->pts);
        else if (packet->stream_index == m_audio && m_started)
            Emit(true, std::vector<uint8_t>(packet->data, packet->data + packet->size), false);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (!m_stop && m_onEnd)
        m_onEnd();
}

void CRtspSource::TakeVideo(const uint8_t* data, std::size_t size, int64_t pts)
{
    if (!m_unit.empty() && pts != m_unitPts)
        Flush();
    for (const Nal& nal : SplitNals(data, size)) {
        const NalKind kind = KindOf(nal, m_h265);
        if (m_unitHasSlice && (kind.firstSlice || kind.opensUnit))
            Flush();
        AppendNal(m_unit, nal);
        m_unitHasSlice = m_unitHasSlice || kind.slice;
        m_unitKey = m_unitKey || kind.key;
        m_unitHasParams = m_unitHasParams || kind.params;
        if (kind.params)
            AppendNal(m_unitParams, nal);
    }
    m_unitPts = pts;
}

void CRtspSource::Flush()
{
    std::vector<uint8_t> unit;
    unit.swap(m_unit);
    const bool key = m_unitKey;
    const bool hadParams = m_unitHasParams;
    const bool slice = m_unitHasSlice;
    m_unitKey = m_unitHasParams = m_unitHasSlice = false;
    // Parameter sets sent in the stream replace those of the SDP.
    if (hadParams)
        m_paramSets = m_unitParams;
    m_unitParams.clear();
    if (!slice || (!m_started && !key))
        return;
    if (key && !hadParams)
        unit.insert(unit.begin(), m_paramSets.begin(), m_paramSets.end());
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
    info.dwFrameRate = rate >= 1.0 && rate < 32.0 ? static_cast<uint32_t>(std::lround(rate)) : kDefaultRate;
    info.uWidth = static_cast<uint16_t>(m_width);
    info.uHeight = static_cast<uint16_t>(m_height);
    Picture picture;
    picture.key = key;
    picture.audio = audio;
    picture.width = m_width;
    picture.height = m_height;
    uint8_t head[kPrivateKeyHeadSize];
    const std::size_t n = WritePrivateHead(head,
                                           audio ? PrivateFrame_Audio
                                           : key ? PrivateFrame_Key
                                                 : PrivateFrame_Video,
                                           static_cast<uint32_t>(bytes.size()), info,
                                           m_h265 ? kPrivateCodecH265 : kPrivateCodecH264);
    picture.framed.reserve(n + bytes.size());
    picture.framed.insert(picture.framed.end(), head, head + n);
    picture.framed.insert(picture.framed.end(), bytes.begin(), bytes.end());
    if (m_sink)
        m_sink(picture);
}
