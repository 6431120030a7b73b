#include "AviFrameIndex.h"

#include "ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace {

// The recorder puts 00 00 00 FD and the packed time in front of a key frame.
constexpr std::size_t kKeyPrefix = 8;
// Information packets waiting for the next frame ride in front of it, at most this many bytes.
constexpr std::size_t kLargestPrefix = 128;
constexpr std::size_t kInfoHeader = 8;
constexpr uint32_t kMicrosPerSecond = 1000000;

bool Is(const uint8_t* p, const char* id)
{
    return std::memcmp(p, id, 4) == 0;
}

bool ReadAt(std::FILE* file, uint64_t at, uint8_t* out, std::size_t len)
{
    return std::fseek(file, long(at), SEEK_SET) == 0 && std::fread(out, 1, len, file) == len;
}

// A parameter set or an instantaneous refresh picture among the first NAL units.
bool StartsPicture(const uint8_t* p, std::size_t n)
{
    for (std::size_t i = 0; i + 4 < n; ++i) {
        if (p[i] != 0 || p[i + 1] != 0 || p[i + 2] != 1)
            continue;
        if (p[i + 3] & 0x80)
            continue;
        const int hevc = (p[i + 3] >> 1) & 0x3F;
        // An H.265 unit header's second byte holds layer 0 and temporal id 1.
        if (p[i + 4] == 0x01 && (hevc == 19 || hevc == 20 || hevc == 32))
            return true;
        const int avc = p[i + 3] & 0x1F;
        if (avc == 5 || avc == 7)
            return true;
    }
    return false;
}

// Skips the recorder's own bytes in front of the coded data of a video chunk.
AviFrame VideoFrame(std::FILE* file, uint64_t at, uint32_t len)
{
    AviFrame frame;
    frame.nOffset = at;
    frame.nLen = len;
    uint8_t head[kLargestPrefix + kKeyPrefix] = {};
    const std::size_t got = std::min<std::size_t>(len, sizeof head);
    if (!ReadAt(file, at, head, got))
        return frame;
    std::size_t skip = 0;
    if (got >= kKeyPrefix && head[0] == 0 && head[1] == 0 && head[2] == 0 && head[3] == 0xFD) {
        frame.bKey = true;
        frame.nPackedTime = ReadLe32(head + 4);
        skip = kKeyPrefix;
    }
    while (skip + kInfoHeader <= got && head[skip] == 0 && head[skip + 1] == 0 && head[skip + 2] == 1 &&
           head[skip + 3] == 0xF9) {
        const uint64_t next = skip + kInfoHeader + uint64_t(ReadLe32(head + skip + 4));
        if (next > got)
            break;
        skip = std::size_t(next);
    }
    frame.bKey = frame.bKey || StartsPicture(head + skip, got - skip);
    frame.nOffset += skip;
    frame.nLen -= uint32_t(skip);
    return frame;
}

} // namespace

bool IndexAviFrames(std::FILE* file, std::vector<AviFrame>& frames, int& nFrameRate)
{
    uint8_t head[12];
    if (!ReadAt(file, 0, head, sizeof head) || !Is(head, "RIFF") || !Is(head + 8, "AVI "))
        return false;
    std::fseek(file, 0, SEEK_END);
    const uint64_t size = uint64_t(std::ftell(file));
    uint64_t at = sizeof head;
    // The movi list may run to the end of a file whose index was never written.
    while (at + 8 <= size && ReadAt(file, at, head, sizeof head)) {
        const uint64_t end = std::min(size, at + 8 + ReadLe32(head + 4));
        if (Is(head, "LIST") && Is(head + 8, "hdrl")) {
            uint8_t main[12];
            if (ReadAt(file, at + 12, main, sizeof main) && Is(main, "avih") && ReadLe32(main + 8) > 0)
                nFrameRate = int((kMicrosPerSecond + ReadLe32(main + 8) / 2) / ReadLe32(main + 8));
        } else if (Is(head, "LIST") && Is(head + 8, "movi")) {
            uint64_t chunk = at + 12;
            uint8_t sub[8];
            while (chunk + 8 <= end && ReadAt(file, chunk, sub, sizeof sub)) {
                const uint32_t len = ReadLe32(sub + 4);
                if (chunk + 8 + len > size)
                    break;
                // Stream 0 is the video; its chunks are "00dc" (compressed) or "00db".
                if (sub[0] == '0' && sub[1] == '0' && sub[2] == 'd' && len > 0)
                    frames.push_back(VideoFrame(file, chunk + 8, len));
                chunk += 8 + len + (len & 1);
            }
            return true;
        }
        at = end + (end & 1);
    }
    return true;
}
