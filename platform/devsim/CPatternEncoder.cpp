/*
 * Draws a moving synthetic picture into one reused YUV 4:2:0 frame, encodes it through libavcodec
 * with libx264 or libx265, and hands the result out bare or behind a private header. Open has to
 * succeed first, as it creates the codec context, frame and packet that the other steps share. A
 * frame then goes through Draw, gets its number as pts and is sent, and Receive takes whatever
 * packets are ready. Collect adds the header step on top of that.
 */
#include "CPatternEncoder.h"

#include "PrivateHead.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// 5x7 glyphs, one byte per row, bit 4 leftmost.
struct Glyph
{
    char ch;
    uint8_t rows[7];
};

constexpr Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
};

// Linear search; null for a character without a glyph, such as the space in Draw's text line,
// which DrawText turns into a blank cell.
const Glyph* FindGlyph(char c)
{
    for (const Glyph& g : kGlyphs)
        if (g.ch == c)
            return &g;
    return nullptr;
}

void QuietCodecLogs()
{
    // The libav log level is shared by the whole process, so setting it once serves all encoders.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

} // namespace

// Width and height drop to even numbers, as 4:2:0 chroma planes are half as wide and high: 705
// becomes 704. A negative kbps counts as 0, which selects the mode without noise or rate cap.
CPatternEncoder::CPatternEncoder(int channel, int width, int height, int fps, bool h265, int kbps)
    : m_channel(channel), m_width(width & ~1), m_height(height & ~1), m_fps(fps > 0 ? fps : 25), m_h265(h265),
      m_kbps(std::max(0, kbps))
{}

CPatternEncoder::~CPatternEncoder()
{
    // The libav free functions accept null pointers, so this also suits an encoder that was never
    // opened or whose Open stopped half way.
    avcodec_free_context(&m_ctx);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
}

bool CPatternEncoder::Open()
{
    QuietCodecLogs();
    const AVCodec* codec = avcodec_find_encoder_by_name(m_h265 ? "libx265" : "libx264");
    if (!codec || m_width < 16 || m_height < 16)
        return false;
    m_ctx = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_ctx || !m_frame || !m_packet)
        return false;
    m_ctx->width = m_width;
    m_ctx->height = m_height;
    // One tick per frame, which lets the frame number serve as pts.
    m_ctx->time_base = AVRational{1, m_fps};
    m_ctx->framerate = AVRational{m_fps, 1};
    m_ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    m_ctx->gop_size = m_fps;
    m_ctx->max_b_frames = 0;
    // Without a given rate it follows the picture: 704 x 576 at 25 fps gives 10137600 / 12 =
    // 844800 bit/s. Widening first keeps the product from overflowing int.
    m_ctx->bit_rate =
        m_kbps > 0 ? int64_t{m_kbps} * 1000 : static_cast<int64_t>(m_width) * m_height * m_fps / 12;
    // A peak equal to the average, with a buffer of one second's bits, holds the rate nearly
    // constant.
    if (m_kbps > 0) {
        m_ctx->rc_max_rate = m_ctx->bit_rate;
        m_ctx->rc_buffer_size = static_cast<int>(m_ctx->bit_rate);
    }
    m_ctx->thread_count = 1;
    av_opt_set(m_ctx->priv_data, "preset", m_kbps > 0 ? "veryfast" : "ultrafast", 0);
    av_opt_set(m_ctx->priv_data, "tune", "zerolatency", 0);
    if (m_h265)
        av_opt_set(m_ctx->priv_data, "x265-params", "log-level=none", 0);
    if (avcodec_open2(m_ctx, codec, nullptr) < 0)
        return false;
    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = m_width;
    m_frame->height = m_height;
    return av_frame_get_buffer(m_frame, 0) == 0;
}

void CPatternEncoder::DrawText(const char* text, int x, int y, int scale)
{
    // A cell is five columns and one blank, so at scale 4 a character moves x by 24 pixels;
    // unknown characters advance too.
    for (; *text; ++text, x += 6 * scale) {
        const Glyph* g = FindGlyph(*text);
        if (!g)
            continue;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col) {
                if (!(g->rows[row] & (0x10 >> col)))
                    continue;
                for (int dy = 0; dy < scale; ++dy) {
                    const int py = y + row * scale + dy;
                    if (py < 0 || py >= m_height)
                        continue;
                    for (int dx = 0; dx < scale; ++dx) {
                        const int px = x + col * scale + dx;
                        if (px >= 0 && px < m_width)
                            m_frame->data[0][py * m_frame->linesize[0] + px] = 235;
                    }
                }
            }
    }
}

void CPatternEncoder::Draw(uint32_t frameNo, std::time_t t)
{
    // The encoder may still refer to the buffer of the previous send; this gives the frame one of
    // its own before it is overwritten.
    av_frame_make_writable(m_frame);
    const int shift = static_cast<int>(frameNo * 4);
    for (int y = 0; y < m_height; ++y) {
        uint8_t* row = m_frame->data[0] + y * m_frame->linesize[0];
        for (int x = 0; x < m_width; ++x)
            row[x] = static_cast<uint8_t>(16 + ((x + y + shift) & 0x7F));
    }
    if (m_kbps > 0) {
        for (int y = 0; y < m_height; ++y) {
            uint8_t* row = m_frame->data[0] + y * m_frame->linesize[0];
            for (int x = 0; x < m_width; ++x) {
                // Xorshift generator whose state runs on across frames; it must never be zero, or
                // it would stay zero. The gradient ends at 143, so adding up to 7 cannot wrap a
                // byte.
                m_noise ^= m_noise << 13;
                m_noise ^= m_noise >> 17;
                m_noise ^= m_noise << 5;
                row[x] = static_cast<uint8_t>(row[x] + (m_noise & 7));
            }
        }
    }
    // Moves 8 pixels a frame and is cut at the right edge: at width 704, frame 87 starts at 696
    // and is 8 wide, frame 88 starts at 0.
    const int bar = static_cast<int>((frameNo * 8) % static_cast<uint32_t>(m_width));
    for (int y = 0; y < m_height; ++y)
        std::memset(m_frame->data[0] + y * m_frame->linesize[0] + bar, 235, std::min(16, m_width - bar));
    // Tells channels apart by colour: channel 0 gives 64, channel 1 gives 101, channel 4 gives 64
    // + 148 % 128 = 84.
    const uint8_t u = static_cast<uint8_t>(64 + (m_channel * 37) % 128);
    for (int y = 0; y < m_height / 2; ++y) {
        std::memset(m_frame->data[1] + y * m_frame->linesize[1], u, static_cast<std::size_t>(m_width / 2));
        std::memset(m_frame->data[2] + y * m_frame->linesize[2], 255 - u,
                    static_cast<std::size_t>(m_width / 2));
    }
    std::tm tm{};
    localtime_r(&t, &tm);
    char line[64];
    std::snprintf(line, sizeof line, "CH%02d F%06u %02d:%02d:%02d", m_channel + 1, frameNo % 1000000u,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    const int scale = std::max(1, m_height / 144);
    DrawText(line, 4 * scale, 4 * scale, scale);
}

void CPatternEncoder::AppendFramed(const Packet& packet, std::time_t t, int width, int height, int fps,
                                   bool h265, std::vector<uint8_t>& out)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    STD_H264_PACKET_INFO info{};
    SetPrivateHeadTime(info, tm);
    info.dwFrameRate = static_cast<uint32_t>(fps);
    info.uWidth = static_cast<uint16_t>(width);
    info.uHeight = static_cast<uint16_t>(height);
    uint8_t head[kPrivateKeyHeadSize];
    const std::size_t n = WritePrivateHead(head, packet.bKey ? PrivateFrame_Key : PrivateFrame_Video,
                                           static_cast<uint32_t>(packet.bytes.size()), info,
                                           h265 ? kPrivateCodecH265 : kPrivateCodecH264);
    out.insert(out.end(), head, head + n);
    out.insert(out.end(), packet.bytes.begin(), packet.bytes.end());
}

void CPatternEncoder::Receive(std::vector<Packet>& out)
{
    // Any non-zero result ends the loop, be it a need for more input, the end of the stream or an
    // error.
    while (avcodec_receive_packet(m_ctx, m_packet) == 0) {
        out.push_back({(m_packet->flags & AV_PKT_FLAG_KEY) != 0,
                       std::vector<uint8_t>(m_packet->data, m_packet->data + m_packet->size)});
        av_packet_unref(m_packet);
    }
}

void CPatternEncoder::Collect(std::time_t t, std::vector<uint8_t>& out)
{
    std::vector<Packet> packets;
    Receive(packets);
    for (const Packet& p : packets)
        AppendFramed(p, t, m_width, m_height, m_fps, m_h265, out);
}

bool CPatternEncoder::EncodePackets(uint32_t frameNo, std::vector<Packet>& out, std::time_t t, bool forceKey)
{
    if (!m_ctx)
        return false;
    Draw(frameNo, t);
    m_frame->pts = frameNo;
    // Set on each call, since the reused frame would otherwise keep asking for a key frame after
    // one forced picture.
    m_frame->pict_type = forceKey ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    if (avcodec_send_frame(m_ctx, m_frame) < 0)
        return false;
    Receive(out);
    return true;
}

bool CPatternEncoder::Encode(uint32_t frameNo, std::time_t t, bool forceKey, std::vector<uint8_t>& out)
{
    if (!m_ctx)
        return false;
    Draw(frameNo, t);
    m_frame->pts = frameNo;
    m_frame->pict_type = forceKey ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    if (avcodec_send_frame(m_ctx, m_frame) < 0)
        return false;
    Collect(t, out);
    return true;
}

void CPatternEncoder::Flush(std::time_t t, std::vector<uint8_t>& out)
{
    // A null frame starts draining; after it the encoder takes no further frames, so later Encode
    // calls return false.
    if (!m_ctx || avcodec_send_frame(m_ctx, nullptr) < 0)
        return;
    Collect(t, out);
}
