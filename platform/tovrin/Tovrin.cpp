#include "Tovrin.h"

#include "PrivateFrameSplitter.h"

#include <cstring>
#include <new>

namespace {

constexpr uint32_t kAlawBits = 16;
constexpr uint32_t kAlawRate = 8000;

struct CParser
{
    explicit CParser(uint32_t nCapacity) : splitter(nCapacity) {}

    CPrivateFrameSplitter splitter;
    H264_FRAME_INFO info{};
    CPrivateFrameSplitter::Frame pending;
    bool bPending = false;
    uint32_t nEncodeType = H264_ENCODE_H264;
    KeyFrameInfo key;
};

void Describe(CParser& p, const CPrivateFrameSplitter::Frame& f)
{
    H264_FRAME_INFO& info = p.info;
    std::memset(&info, 0, sizeof(info));
    info.pHeader = const_cast<uint8_t*>(f.pHeader);
    info.pContent = const_cast<uint8_t*>(f.pContent);
    info.nLength = uint32_t(f.nHeaderLen) + f.nContentLen;
    info.nFrameLength = f.nContentLen;
    switch (f.nMarker) {
    case CPrivateFrameSplitter::Marker_Key: {
        p.key = ReadKeyFrameHeader(f.pHeader);
        const int coding = DetectVideoCoding(f.pContent, f.nContentLen);
        if (coding > 0)
            p.nEncodeType = uint32_t(coding);
        info.nType = H264_FRAME_TYPE_VIDEO;
        info.nSubType = H264_FRAME_SUBTYPE_KEY;
        break;
    }
    case CPrivateFrameSplitter::Marker_Video:
        info.nType = H264_FRAME_TYPE_VIDEO;
        info.nSubType = H264_FRAME_SUBTYPE_OTHER;
        break;
    case CPrivateFrameSplitter::Marker_Audio:
        info.nType = H264_FRAME_TYPE_AUDIO;
        info.nChannels = 1;
        info.nBitsPerSample = kAlawBits;
        info.nSamplesPerSecond = kAlawRate;
        break;
    default:
        info.nType = H264_FRAME_TYPE_OTHER;
        break;
    }
    if (info.nType == H264_FRAME_TYPE_VIDEO) {
        info.nEncodeType = p.nEncodeType;
        info.nWidth = p.key.nWidth;
        info.nHeight = p.key.nHeight;
        info.nFrameRate = uint32_t(p.key.nFrameRate);
        info.nYear = uint32_t(p.key.nYear);
        info.nMonth = uint32_t(p.key.nMonth);
        info.nDay = uint32_t(p.key.nDay);
        info.nHour = uint32_t(p.key.nHour);
        info.nMinute = uint32_t(p.key.nMinute);
        info.nSecond = uint32_t(p.key.nSecond);
    }
}

} // namespace

H264_PARSER_HANDLE H264_PARSER_CreateEx(const uint8_t*, uint32_t, uint32_t nBufferSize)
{
    if (nBufferSize < 64)
        return nullptr;
    return new (std::nothrow) CParser(nBufferSize);
}

int H264_PARSER_InputData(H264_PARSER_HANDLE hParser, const uint8_t* pData, uint32_t nLen)
{
    auto* p = static_cast<CParser*>(hParser);
    if (!p || !pData)
        return 0;
    // A frame handed out or held back points into the buffer that Input moves.
    if (p->bPending)
        return 0;
    return p->splitter.Input(pData, nLen) ? 1 : 0;
}

H264_FRAME_INFO* H264_PARSER_GetNextFrame(H264_PARSER_HANDLE hParser)
{
    auto* p = static_cast<CParser*>(hParser);
    if (!p)
        return nullptr;
    if (p->bPending) {
        p->bPending = false;
        Describe(*p, p->pending);
        return &p->info;
    }
    CPrivateFrameSplitter::Frame f;
    if (!p->splitter.Next(f))
        return nullptr;
    if (f.nSkipped > 0) {
        // The skipped bytes are reported as an empty frame of their length; the frame comes next.
        p->pending = f;
        p->bPending = true;
        std::memset(&p->info, 0, sizeof(p->info));
        p->info.nLength = uint32_t(f.nSkipped);
        p->info.nType = H264_FRAME_TYPE_OTHER;
        return &p->info;
    }
    Describe(*p, f);
    return &p->info;
}

int H264_PARSER_Destroy(H264_PARSER_HANDLE hParser)
{
    delete static_cast<CParser*>(hParser);
    return 1;
}
