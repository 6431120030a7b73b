#pragma once

#include <cstdint>
#include <vector>

// Small encoded test streams in the private frame format. Frame i is a flat picture whose luma is
// LumaOf(i), with a top-left counter block of luma 255 - LumaOf(i), so a decoded picture tells
// which frame it was.
struct TestStreamSpec
{
    int nWidth = 176;
    int nHeight = 144;
    int nFrames = 6;
    int nFrameRate = 25;
    int nGop = 3;
    bool bH265 = false;
    // A-law audio frames of this many bytes after every video frame; none when 0.
    int nAudioBytes = 0;
    // A moving noise texture instead of flat pictures, for realistic decoding cost.
    bool bBusy = false;
    // Target bit rate in bits per second, as a camera is set; the encoder's own choice when 0.
    int64_t nBitRate = 0;
    // When it holds a planar YUV 4:2:0 picture of the stream's size, every frame shows it, encoded
    // without loss.
    std::vector<uint8_t> yuv;
};

struct TestFrame
{
    std::vector<uint8_t> bytes; // header and data
    bool bKey = false;
    bool bAudio = false;
};

constexpr int kCounterBlock = 16;
inline int LumaOf(int frame)
{
    return 40 + (frame * 37) % 160;
}

std::vector<TestFrame> EncodeTestStream(const TestStreamSpec& streamSpec);
// An information frame of the private format: its kind and value, then the record.
TestFrame InfoFrame(int nKind, int nValue, const void* pRecord, uint32_t nLen);
// All frames back to back.
std::vector<uint8_t> Concat(const std::vector<TestFrame>& frames);
