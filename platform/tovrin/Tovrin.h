#pragma once

// Tovrin, the stream parser: splits a stream of privately headed frames into frames and tells the
// video coding from the frames themselves.

#include <cstdint>

#define TOVRIN_API extern "C" __attribute__((visibility("default")))

typedef void* H264_PARSER_HANDLE;

// 136 bytes with 32-bit pointers; the two pointers make it 144 here.
struct H264_FRAME_INFO
{
    uint8_t* pHeader;  // the frame with its private header
    uint8_t* pContent; // the frame data after the header
    uint32_t nLength;
    uint32_t nFrameLength;
    uint32_t nType;
    uint32_t nSubType;
    uint32_t nEncodeType;
    uint32_t nYear;
    uint32_t nMonth;
    uint32_t nDay;
    uint32_t nHour;
    uint32_t nMinute;
    uint32_t nSecond;
    uint32_t nTimeStamp;
    uint32_t nFrameRate;
    int32_t nWidth;
    int32_t nHeight;
    uint32_t nRequence;
    uint32_t nChannels;
    uint32_t nBitsPerSample;
    uint32_t nSamplesPerSecond;
    uint32_t nParam1;
    uint32_t nParam2;
    uint32_t version;
    uint32_t reserved[10];
};
static_assert(sizeof(H264_FRAME_INFO) == 144, "136 bytes with 32-bit pointers");

constexpr uint32_t H264_FRAME_TYPE_VIDEO = 1;
constexpr uint32_t H264_FRAME_TYPE_AUDIO = 2;
constexpr uint32_t H264_FRAME_TYPE_OTHER = 3;
constexpr uint32_t H264_FRAME_SUBTYPE_KEY = 0;
constexpr uint32_t H264_FRAME_SUBTYPE_OTHER = 1;
constexpr uint32_t H264_ENCODE_H264 = 2;
constexpr uint32_t H264_ENCODE_H265 = 5;

// A parser holding at most nBufferSize bytes; the header is not needed and may be null. Null on failure.
TOVRIN_API H264_PARSER_HANDLE H264_PARSER_CreateEx(const uint8_t* pHeader, uint32_t nHeaderLen,
                                                   uint32_t nBufferSize);
// Non-zero when the data were taken; 0 when they do not fit beside what is held.
TOVRIN_API int H264_PARSER_InputData(H264_PARSER_HANDLE hParser, const uint8_t* pData, uint32_t nLen);
// The next complete frame, valid until the next call on the parser, or null when none is complete.
// Bytes skipped to find a frame are reported first as an empty frame (nFrameLength 0).
TOVRIN_API H264_FRAME_INFO* H264_PARSER_GetNextFrame(H264_PARSER_HANDLE hParser);
TOVRIN_API int H264_PARSER_Destroy(H264_PARSER_HANDLE hParser);
