/*
 * Turns compressed video into pictures through libavcodec, either from whole frames or from a byte
 * stream that a parser cuts into frames. Both paths end in Send, which hands each picture to the
 * caller's sink before it returns. A decoding error flushes the decoder and sets m_bNeedKey, and
 * DecodeFrame then refuses frames until a key frame clears it.
 */
#include "CVideoDecoder.h"

#include "PrivateFrameSplitter.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

CVideoDecoder::CVideoDecoder() : m_packet(av_packet_alloc()), m_frame(av_frame_alloc()) {}

CVideoDecoder::~CVideoDecoder()
{
    Close();
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
}

void CVideoDecoder::Close()
{
    avcodec_free_context(&m_ctx);
    if (m_parser) {
        av_parser_close(m_parser);
        m_parser = nullptr;
    }
    m_nCoding = -1;
}

bool CVideoDecoder::OpenFor(int nCoding)
{
    // A key frame of the same coding keeps the open context, so only a change of coding pays for a
    // reopen.
    if (m_ctx && m_nCoding == nCoding)
        return true;
    Close();
    // Any coding other than kCodingH265 opens the H.264 decoder.
    const AVCodecID id = nCoding == kCodingH265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
    const AVCodec* codec = avcodec_find_decoder(id);
    if (!codec)
        return false;
    m_ctx = avcodec_alloc_context3(codec);
    if (!m_ctx)
        return false;
    // Every port has a thread of its own; many small streams scale better one thread each.
    m_ctx->thread_count = 1;
    if (avcodec_open2(m_ctx, codec, nullptr) < 0) {
        avcodec_free_context(&m_ctx);
        return false;
    }
    m_parser = av_parser_init(id);
    m_nCoding = nCoding;
    m_bNeedKey = true;
    return true;
}

void CVideoDecoder::Reset()
{
    if (m_ctx)
        avcodec_flush_buffers(m_ctx);
    m_bNeedKey = true;
}

bool CVideoDecoder::Send(const uint8_t* pData, std::size_t nLen, const FrameSink& sink, AVBufferRef* pOwner)
{
    // With no buf set, libavcodec copies the data; the reference taken here is dropped right after
    // sending.
    m_packet->buf = pOwner ? av_buffer_ref(pOwner) : nullptr;
    m_packet->data = const_cast<uint8_t*>(pData);
    m_packet->size = static_cast<int>(nLen);
    const int sent = avcodec_send_packet(m_ctx, m_packet);
    av_buffer_unref(&m_packet->buf);
    if (sent < 0) {
        Reset();
        return false;
    }
    int ret;
    // One packet may yield no picture or several. Each is unreferenced after the sink returns, so
    // a sink that keeps one needs its own reference.
    while ((ret = avcodec_receive_frame(m_ctx, m_frame)) >= 0) {
        sink(m_frame);
        av_frame_unref(m_frame);
    }
    // EAGAIN only means that the decoder wants more input.
    if (ret != AVERROR(EAGAIN) && ret != AVERROR_EOF) {
        Reset();
        return false;
    }
    return true;
}

bool CVideoDecoder::DecodeFrame(int nCoding, bool bKey, const uint8_t* pData, std::size_t nLen,
                                const FrameSink& sink, AVBufferRef* pOwner)
{
    if (nLen == 0 || nLen > INT32_MAX)
        return false;
    if (bKey) {
        // The data outrank the caller: told 2 but finding 5, this reopens as H.265.
        const int detected = DetectVideoCoding(pData, nLen);
        if (detected > 0)
            nCoding = detected;
        if (!OpenFor(nCoding))
            return false;
        m_bNeedKey = false;
    }
    if (m_bNeedKey || !m_ctx)
        return false;
    return Send(pData, nLen, sink, pOwner);
}

bool CVideoDecoder::DecodeStream(const uint8_t* pData, std::size_t nLen, const FrameSink& sink)
{
    if (!m_ctx) {
        const int detected = DetectVideoCoding(pData, nLen);
        if (detected < 0 || !OpenFor(detected))
            return false;
    }
    m_bNeedKey = false;
    bool ok = true;
    while (nLen > 0 && m_parser) {
        uint8_t* out = nullptr;
        int outLen = 0;
        // The parser keeps an unfinished frame between calls, and outLen stays 0 until one is
        // complete.
        const int used = av_parser_parse2(m_parser, m_ctx, &out, &outLen, pData,
                                          static_cast<int>(std::min<std::size_t>(nLen, INT32_MAX)),
                                          AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (used < 0)
            return false;
        pData += used;
        nLen -= static_cast<std::size_t>(used);
        // Send stands before ok so that frames after a failed one are still decoded.
        if (outLen > 0)
            ok = Send(out, static_cast<std::size_t>(outLen), sink) && ok;
    }
    return ok;
}
