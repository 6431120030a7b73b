#pragma once

// The AVI writer of AVI recordings: privately headed frames from the stream parser become the
// chunks of a RIFF AVI file with one H.264 video stream and, when the stream has audio, one 16-bit
// PCM stream decoded from A-law.

#include <cstdint>

struct H264_FRAME_INFO;
struct tagAviConv;
using AviConvHandle = tagAviConv*;

constexpr int kAviIndexSpillEntries = 30000;
constexpr int kAviHeaderBytes = 2048;

// Opens the file for writing; null when it cannot be opened.
AviConvHandle aviConv_init(const char* pPath);
// 0 when the frame was written; -1 for a bad argument or a frame before the first key frame.
int aviConv_addFrame(AviConvHandle hAvi, const uint8_t* pData, int nLen, const H264_FRAME_INFO* pInfo);
// Writes the header and the index, closes the file and frees the handle; -1 for a null handle or a
// file that never saw a key frame.
int aviConv_free(AviConvHandle hAvi);

// Finishes a file whose writer never reached aviConv_free (the process died): the whole chunks written
// get their index and the header its counts, and what a crash cut off is dropped. 0 when done; -1 for
// a file that holds no frame or was not written by this writer.
int aviConv_recover(const char* pPath);

// ITU-T G.711 A-law to 16-bit PCM: nCount bytes in, nCount samples out; *pOutLen = nCount * 2.
int g711a_Decode(const uint8_t* pIn, int16_t* pOut, int nCount, int* pOutLen);
