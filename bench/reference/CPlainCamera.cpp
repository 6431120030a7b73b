/*
 * Reads and decodes one RTSP stream: the constructor opens the input and the decoder, and Run()
 * carries packets through the decoder and the scaler into a single picture buffer that each new
 * picture overwrites. The constructor returns at the first step that fails and leaves m_bOpen
 * false, so Run() then reads nothing and the destructor frees what had been set up.
 */
#include "CPlainCamera.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

// Four bytes a pixel: a 320x180 tile takes 230,400 bytes.
CPlainCamera::CPlainCamera(const QString& url, QSize tile)
    : m_tile(tile), m_bgra(std::size_t(std::max(1, tile.width() * tile.height() * 4)))
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "rtsp_transport", "tcp", 0);
    // Counted in microseconds, so a silent server ends a wait after five seconds.
    av_dict_set(&options, "timeout", "5000000", 0);
    const bool opened = avformat_open_input(&m_format, url.toUtf8().constData(), nullptr, &options) == 0;
    av_dict_free(&options);
    if (!opened || avformat_find_stream_info(m_format, nullptr) < 0)
        return;
    m_video = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_video < 0)
        return;
    const AVCodecParameters* par = m_format->streams[m_video]->codecpar;
    m_ctx = avcodec_alloc_context3(avcodec_find_decoder(par->codec_id));
    // Takes effect only if set before avcodec_open2().
    m_ctx->thread_count = 1;
    m_bOpen = avcodec_parameters_to_context(m_ctx, par) >= 0 && avcodec_open2(m_ctx, nullptr, nullptr) == 0;
}

CPlainCamera::~CPlainCamera()
{
    // Each of these calls accepts a null pointer, which a half-built camera still holds.
    sws_freeContext(m_sws);
    avcodec_free_context(&m_ctx);
    avformat_close_input(&m_format);
}

void CPlainCamera::Run(const std::atomic<bool>& stop, std::atomic<long long>& pictures)
{
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    while (m_bOpen && !stop && av_read_frame(m_format, packet) >= 0) {
        if (packet->stream_index == m_video && avcodec_send_packet(m_ctx, packet) >= 0) {
            m_nKeys += (packet->flags & AV_PKT_FLAG_KEY) != 0;
            while (avcodec_receive_frame(m_ctx, frame) >= 0) {
                // The scaler is reused until the picture's size or format changes, when it is
                // built again.
                m_sws = sws_getCachedContext(m_sws, frame->width, frame->height, AVPixelFormat(frame->format),
                                             m_tile.width(), m_tile.height(), AV_PIX_FMT_BGRA,
                                             SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
                uint8_t* dst[4] = {m_bgra.data(), nullptr, nullptr, nullptr};
                const int stride[4] = {m_tile.width() * 4, 0, 0, 0};
                sws_scale(m_sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
                m_decoded = QSize(frame->width, frame->height);
                av_frame_unref(frame);
                ++pictures;
            }
        }
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
}
