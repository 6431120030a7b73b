// The private frame splitter and the stream parser built on it, fed a device's stream in pieces of
// varying size. Input: two bytes choosing the buffer's capacity, one seeding the piece sizes, then
// the stream.
#include "PrivateFrameSplitter.h"
#include "Tovrin.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kHeadBytes = 3;
constexpr std::size_t kMinCapacity = 64;

// Whatever a frame points at must lie in readable memory.
uint32_t Touch(const uint8_t* p, std::size_t n)
{
    uint32_t sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += p[i];
    return sum;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Piece sizes along the stream: half of them 1 to 8 bytes, which cut headers and frames at every
// offset, the rest up to 4 KiB. A whole stream fed a byte at a time cost a run most of its inputs.
class CPieces
{
public:
    explicit CPieces(uint8_t seed) : m_state(uint32_t(seed) * 2654435761u + 1) {}
    std::size_t Next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        const uint32_t r = m_state >> 8;
        return 1 + (r & 1 ? (r >> 1) % 8 : (r >> 1) % 4096);
    }

private:
    uint32_t m_state;
};

// Every byte given ends up in exactly one frame or one skip, in order.
void SplitWhole(const uint8_t* data, std::size_t size, std::size_t capacity, CPieces pieces)
{
    CPrivateFrameSplitter splitter(capacity);
    uint64_t expected = 0;
    volatile uint32_t sink = 0;
    const auto drain = [&] {
        CPrivateFrameSplitter::Frame f;
        while (splitter.Next(f)) {
            Check(f.nOffset == expected + f.nSkipped);
            Check(f.nHeaderLen + f.nContentLen <= capacity);
            Check(f.pContent == f.pHeader + f.nHeaderLen);
            sink = sink + Touch(f.pHeader, f.nHeaderLen + f.nContentLen);
            if (f.nMarker == CPrivateFrameSplitter::Marker_Key) {
                ReadKeyFrameHeader(f.pHeader);
                DetectVideoCoding(f.pContent, f.nContentLen);
            }
            expected = f.nOffset + f.nHeaderLen + f.nContentLen;
        }
    };
    for (std::size_t at = 0; at < size;) {
        const std::size_t n = std::min(pieces.Next(), size - at);
        if (!splitter.Input(data + at, n)) {
            drain();
            // A frame in progress fits the buffer, so a single byte always does.
            Check(splitter.Input(data + at, 1));
            at += 1;
            continue;
        }
        at += n;
        drain();
    }
    Check(splitter.Held() <= capacity);
}

void ParseWhole(const uint8_t* data, std::size_t size, uint32_t capacity, CPieces pieces)
{
    H264_PARSER_HANDLE parser = H264_PARSER_CreateEx(nullptr, 0, capacity);
    Check(parser != nullptr);
    volatile uint32_t sink = 0;
    const auto drain = [&] {
        while (H264_FRAME_INFO* info = H264_PARSER_GetNextFrame(parser)) {
            // An empty frame reports skipped bytes, which may add up to more than the buffer holds.
            if (info->nFrameLength == 0 && !info->pHeader)
                continue;
            Check(info->nFrameLength <= info->nLength && info->nLength <= capacity);
            Check(info->pContent == info->pHeader + (info->nLength - info->nFrameLength));
            sink = sink + Touch(info->pHeader, info->nLength);
        }
    };
    for (std::size_t at = 0; at < size;) {
        const std::size_t n = std::min(pieces.Next(), size - at);
        if (!H264_PARSER_InputData(parser, data + at, uint32_t(n))) {
            drain();
            Check(H264_PARSER_InputData(parser, data + at, 1) != 0);
            at += 1;
            continue;
        }
        at += n;
        drain();
    }
    H264_PARSER_Destroy(parser);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeadBytes)
        return 0;
    const std::size_t capacity = kMinCapacity + (std::size_t(data[0]) | std::size_t(data[1]) << 8) * 4;
    SplitWhole(data + kHeadBytes, size - kHeadBytes, capacity, CPieces(data[2]));
    ParseWhole(data + kHeadBytes, size - kHeadBytes, uint32_t(capacity), CPieces(data[2]));
    return 0;
}
