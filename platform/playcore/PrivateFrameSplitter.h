#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Splits a byte stream into the frames of the private frame format: each frame starts with
// 00 00 01 FC (key, 16-byte header), FD (video), FA (audio) or F9 (information, 8-byte headers).
// Bytes that do not start a frame are skipped up to the next marker, and so is a header whose claimed
// payload holds a whole frame where it should have ended at the next one.
class CPrivateFrameSplitter
{
public:
    enum Marker : uint8_t
    {
        Marker_Info = 0xF9,
        Marker_Audio = 0xFA,
        Marker_Key = 0xFC,
        Marker_Video = 0xFD,
    };

    // No stream or file of ours holds a longer frame.
    static constexpr std::size_t kLargestFrame = 8 << 20;

    struct Frame
    {
        const uint8_t* pHeader = nullptr;
        std::size_t nHeaderLen = 0;
        const uint8_t* pContent = nullptr;
        uint32_t nContentLen = 0;
        uint8_t nMarker = 0;
        // Offset of the header from the first byte ever given to Input.
        uint64_t nOffset = 0;
        // Bytes skipped before this frame: whatever depended on earlier frames is broken.
        std::size_t nSkipped = 0;
    };

    // A header claiming a frame longer than nLargestFrame (at most the capacity; 0: the capacity) is no
    // frame's: it is skipped like any other byte that starts none.
    explicit CPrivateFrameSplitter(std::size_t nCapacity, std::size_t nLargestFrame = 0);

    // False when the data does not fit beside what is held; nothing is taken then.
    bool Input(const uint8_t* pData, std::size_t nLen);
    // The next complete frame; valid until the next Input, Next or Reset call.
    bool Next(Frame& out);
    void Reset();
    std::size_t Held() const { return m_buffer.size() - m_nRead; }
    // True when the bytes are exactly one whole frame, described in out (offset and skip count zero).
    bool IsWholeFrame(const uint8_t* pData, std::size_t nLen, Frame& out) const;

private:
    enum class Header
    {
        Ok,
        NeedMore,
        Bad,
    };
    // The lengths of the frame that starts at base.
    Header ReadHeader(const uint8_t* base, std::size_t avail, std::size_t& headerLen,
                      uint32_t& contentLen) const;
    // The offset in [from, to) of a whole frame that another frame follows; 0 when none is seen yet.
    std::size_t FindInnerFrame(const uint8_t* base, std::size_t from, std::size_t to, std::size_t avail);

    std::vector<uint8_t> m_buffer;
    std::size_t m_nCapacity;
    std::size_t m_nLargestFrame;
    std::size_t m_nRead = 0;
    uint64_t m_nBase = 0;
    std::size_t m_nSkipped = 0;
    // How far the frame at stream offset m_nScanAt has been searched for a frame within it.
    uint64_t m_nScanAt = UINT64_MAX;
    std::size_t m_nScanFrom = 0;
};

// The content of an information frame: its kind and value (32-bit little-endian each), then the record.
constexpr std::size_t kInfoFramePrefix = 8;

// True when the bytes begin with a private frame marker.
bool IsPrivateFrameStart(const uint8_t* pData, std::size_t nLen);

// Video coding named by the first NAL unit of a key frame: 2 H.264, 5 H.265, -1 unknown.
constexpr int kCodingH264 = 2;
constexpr int kCodingH265 = 5;
int DetectVideoCoding(const uint8_t* pData, std::size_t nLen);

// Fields of a key frame header.
struct KeyFrameInfo
{
    int nWidth = 0;
    int nHeight = 0;
    int nFrameRate = 0;
    int nYear = 0;
    int nMonth = 0;
    int nDay = 0;
    int nHour = 0;
    int nMinute = 0;
    int nSecond = 0;
};
KeyFrameInfo ReadKeyFrameHeader(const uint8_t* pHeader);
