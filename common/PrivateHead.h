#pragma once

// The private header that precedes every frame of the own devices' streams and of raw recording files.
// Header-only apart from the two exports, so the device simulator writes the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>

enum PrivateFrameType
{
    PrivateFrame_Key = 0,
    PrivateFrame_Video = 1,
    PrivateFrame_Audio = 2,
};

constexpr uint8_t kPrivateCodecH264 = 2;
constexpr uint8_t kPrivateCodecH265 = 3;
constexpr std::size_t kPrivateKeyHeadSize = 16;
constexpr std::size_t kPrivateFrameHeadSize = 8;

// 88 bytes on 32-bit; the frame pointer makes it 96 here.
struct STD_H264_PACKET_INFO
{
    int32_t nPacketType;
    const uint8_t* pPacketBuffer;
    uint32_t dwPacketSize;
    int32_t nYear;
    int32_t nMonth;
    int32_t nDay;
    int32_t nHour;
    int32_t nMinute;
    int32_t nSecond;
    uint32_t dwTimeStamp;
    uint32_t dwFrameNum;
    uint32_t dwFrameRate;
    uint16_t uWidth;
    uint16_t uHeight;
    uint32_t nAudioEncodeType;
    uint32_t nBitsPerSample;
    uint32_t nSamplesPerSecond;
    uint32_t Reserved[6];
};
static_assert(sizeof(STD_H264_PACKET_INFO) == 96, "pointer-carrying record: 88 bytes on 32-bit");

// The key frame header's date and time fields from a broken-down local time.
inline void SetPrivateHeadTime(STD_H264_PACKET_INFO& info, const std::tm& tm)
{
    info.nYear = tm.tm_year + 1900;
    info.nMonth = tm.tm_mon + 1;
    info.nDay = tm.tm_mday;
    info.nHour = tm.tm_hour;
    info.nMinute = tm.tm_min;
    info.nSecond = tm.tm_sec;
}

inline void PutPrivateLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Writes the header for the frame type into out (room for kPrivateKeyHeadSize) and returns its size;
// 0 for a type that carries no header.
inline std::size_t WritePrivateHead(uint8_t* out, int frameType, uint32_t length,
                                    const STD_H264_PACKET_INFO& info, uint8_t codec = kPrivateCodecH264)
{
    switch (frameType) {
    case PrivateFrame_Key: {
        const uint32_t w = info.uWidth / 8u;
        const uint32_t h = info.uHeight / 8u;
        out[0] = 0;
        out[1] = 0;
        out[2] = 1;
        out[3] = 0xFC;
        out[4] = static_cast<uint8_t>((codec & 0x0F) | ((w >> 8) & 3) << 4 | ((h >> 8) & 3) << 6);
        out[5] = static_cast<uint8_t>(info.dwFrameRate);
        out[6] = static_cast<uint8_t>(w);
        out[7] = static_cast<uint8_t>(h);
        // The year is stored as year - 16, whose low six bits equal those of year - 2000.
        const uint32_t packed = (static_cast<uint32_t>(info.nYear - 16) & 0x3F) << 26 |
                                (static_cast<uint32_t>(info.nMonth) & 0x0F) << 22 |
                                (static_cast<uint32_t>(info.nDay) & 0x1F) << 17 |
                                (static_cast<uint32_t>(info.nHour) & 0x1F) << 12 |
                                (static_cast<uint32_t>(info.nMinute) & 0x3F) << 6 |
                                (static_cast<uint32_t>(info.nSecond) & 0x3F);
        PutPrivateLe32(out + 8, packed);
        PutPrivateLe32(out + 12, length);
        return kPrivateKeyHeadSize;
    }
    case PrivateFrame_Video:
        out[0] = 0;
        out[1] = 0;
        out[2] = 1;
        out[3] = 0xFD;
        PutPrivateLe32(out + 4, length);
        return kPrivateFrameHeadSize;
    case PrivateFrame_Audio:
        out[0] = 0;
        out[1] = 0;
        out[2] = 1;
        out[3] = 0xFA;
        out[4] = 0x0E;
        out[5] = 0x02;
        out[6] = static_cast<uint8_t>(length);
        out[7] = static_cast<uint8_t>(length >> 8);
        return kPrivateFrameHeadSize;
    default:
        return 0;
    }
}

// Writes the 12-byte frame header of the older file layout (flag 0, frame type, size, each 32-bit
// little-endian) and then frameSize bytes of data; 0 without data or file, else the data's write count
// (1 when the frame went out whole).
int WriteFrameHeader(FILE* pFile, int32_t frameType, const void* pData, int32_t frameSize);

extern "C" {
// Writes the header and frameLength bytes of the record's frame to the file; -2 without a file, else 1.
__attribute__((visibility("default"))) int AddPrivateHead(const STD_H264_PACKET_INFO* pSrc, int nFrameType,
                                                          int nFrameLen, FILE* pFile);
// Places the header at the start of pDest and the frame right behind it; -2 without a destination, else 1.
__attribute__((visibility("default"))) int AddPrivateHead1(const STD_H264_PACKET_INFO* pSrc, uint8_t* pDest,
                                                           int nFrameType, int nFrameLen);
}
