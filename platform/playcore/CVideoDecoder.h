#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

struct AVBufferRef;
struct AVCodecContext;
struct AVCodecParserContext;
struct AVFrame;
struct AVPacket;

// One libavcodec decoder that follows the stream's coding: a change of coding reopens it, and after an
// error it waits for the next key frame.
class CVideoDecoder
{
public:
    using FrameSink = std::function<void(AVFrame*)>;

    CVideoDecoder();
    ~CVideoDecoder();
    CVideoDecoder(const CVideoDecoder&) = delete;
    CVideoDecoder& operator=(const CVideoDecoder&) = delete;

    // Decodes one whole frame of the given coding (2 H.264, 5 H.265); the sink sees every picture. With an
    // owner (a buffer holding the data, padded after it), the decoder takes a reference instead of a copy.
    bool DecodeFrame(int nCoding, bool bKey, const uint8_t* pData, std::size_t nLen, const FrameSink& sink,
                     AVBufferRef* pOwner = nullptr);
    // Decodes a plain Annex B byte stream of any cut; the coding is taken from its first NAL units.
    bool DecodeStream(const uint8_t* pData, std::size_t nLen, const FrameSink& sink);
    // Drops what the decoder holds; the next picture needs a key frame.
    void Reset();
    int Coding() const { return m_nCoding; }

private:
    bool OpenFor(int nCoding);
    void Close();
    bool Send(const uint8_t* pData, std::size_t nLen, const FrameSink& sink, AVBufferRef* pOwner = nullptr);

    AVCodecContext* m_ctx = nullptr;
    AVCodecParserContext* m_parser = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    int m_nCoding = -1;
    bool m_bNeedKey = true;
};
