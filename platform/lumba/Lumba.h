#pragma once

// Lumba, the media play library of the own devices: decoding, drawing into a window, file playback,
// snapshots, sound, talk capture and conversion. Calls taking a port return non-zero on success and
// leave the reason of a failure to Lumba_GetLastError.

#include <cstdint>

#define LUMBA_API extern "C" __attribute__((visibility("default")))

struct LUMBA_RECT
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
static_assert(sizeof(LUMBA_RECT) == 16, "LUMBA_RECT layout");

constexpr uint32_t LUMBA_STREAM_REALTIME = 0;
constexpr uint32_t LUMBA_STREAM_FILE = 1;
// Buffer kinds of Lumba_GetBufferValue and Lumba_ResetBuffer.
constexpr uint32_t LUMBA_BUF_VIDEO_SRC = 1;
constexpr uint32_t LUMBA_BUF_VIDEO_RENDER = 3;
// Lumba_SetParam: a 32-bit flag, 0 stops drawing into the window while decoding goes on.
constexpr int LUMBA_PARAM_RENDER = 1;
constexpr int LUMBA_CONVERT_TO_AVI = 2;
// Lumba_ConvertFile reports progress with done below the total; its one last report is (total, total)
// for a complete AVI, or (LUMBA_CONVERT_FAILED, 0) for a failure that left no target behind.
constexpr uint32_t LUMBA_CONVERT_FAILED = 0xFFFFFFFF;
// Colour values run from 0 to LUMBA_COLOR_MAX; LUMBA_COLOR_NEUTRAL leaves the picture as decoded.
constexpr int LUMBA_COLOR_MAX = 128;
constexpr int LUMBA_COLOR_NEUTRAL = 64;

typedef void (*LUMBA_FILE_CB)(int nPort, void* pUser);
typedef void (*LUMBA_DISPLAY_CB)(int nPort, const uint8_t* pBuf, int nSize, int nWidth, int nHeight,
                                 uint32_t nStamp, int nType, void* pUser);
// An information frame: kind 4 carries the 24-byte lens record, kind 8 the 64-byte analysis record.
typedef void (*LUMBA_INFOFRAME_CB)(int nPort, int nValue, int nKind, const uint8_t* pData, int nLength,
                                   void* pUser);
// The device context is the QPainter of the window, valid during the call.
typedef void (*LUMBA_DRAW_CB)(int nPort, void* hDc, void* pUser);
typedef void (*LUMBA_CAPTURE_CB)(const uint8_t* pBuf, uint32_t nLen, intptr_t nUser);
typedef void (*LUMBA_CONVERT_CB)(uint32_t nDone, uint32_t nTotal, intptr_t nUser);

LUMBA_API int Lumba_OpenStream(int nPort, const uint8_t* pHeader, uint32_t nHeaderLen, uint32_t nPoolBytes);
LUMBA_API int Lumba_SetStreamOpenMode(int nPort, uint32_t nMode);
LUMBA_API int Lumba_SetDisplayBuf(int nPort, uint32_t nFrames);
LUMBA_API int Lumba_Play(int nPort, uintptr_t hWnd);
LUMBA_API int Lumba_InputData(int nPort, const uint8_t* pBuf, uint32_t nLen);
LUMBA_API int Lumba_RenderYUV420(int nPort, const uint8_t* pBuf, int nWidth, int nHeight);
LUMBA_API int Lumba_Stop(int nPort);
LUMBA_API int Lumba_CloseStream(int nPort);

LUMBA_API int Lumba_OpenFile(int nPort, const char* pPath);
LUMBA_API int Lumba_CloseFile(int nPort);
LUMBA_API int Lumba_SetFileRefCallBack(int nPort, LUMBA_FILE_CB fun, void* pUser);
LUMBA_API int Lumba_SetFileEndCallBack(int nPort, LUMBA_FILE_CB fun, void* pUser);
LUMBA_API int Lumba_SetPlayPos(int nPort, float fPos);
LUMBA_API float Lumba_GetPlayPos(int nPort);
LUMBA_API int Lumba_SetPlayedTimeEx(int nPort, uint32_t nSeconds);
LUMBA_API int Lumba_Fast(int nPort);
LUMBA_API int Lumba_Slow(int nPort);
LUMBA_API int Lumba_Pause(int nPort, uint32_t nPause);
LUMBA_API int Lumba_NextFrame(int nPort);
LUMBA_API int Lumba_PrevFrame(int nPort);

LUMBA_API int Lumba_SetDisplayCallBack(int nPort, LUMBA_DISPLAY_CB fun, void* pUser);
LUMBA_API int Lumba_SetInfoFrameCallBack_V2(int nPort, LUMBA_INFOFRAME_CB fun, void* pUser);
LUMBA_API int Lumba_RigisterDrawFun(int nPort, LUMBA_DRAW_CB fun, void* pUser);
LUMBA_API int Lumba_SetParam(int nPort, int nKind, const void* pValue);
LUMBA_API uint32_t Lumba_GetCurTimeStamp(int nPort);

LUMBA_API int Lumba_CatchPic(int nPort, const char* pPath);
LUMBA_API int Lumba_SetColor(int nPort, uint32_t nRegion, int nBrightness, int nContrast, int nSaturation,
                             int nHue);
LUMBA_API int Lumba_GetColor(int nPort, uint32_t nRegion, int* pBrightness, int* pContrast, int* pSaturation,
                             int* pHue);
LUMBA_API int Lumba_PlaySoundShare(int nPort);
LUMBA_API int Lumba_StopSoundShare(int nPort);
LUMBA_API int Lumba_StopSound();
LUMBA_API int Lumba_SetVolume(int nPort, uint16_t nVolume);
LUMBA_API uint16_t Lumba_GetVolume(int nPort);
LUMBA_API int Lumba_GetPictureSize(int nPort, int* pWidth, int* pHeight);
LUMBA_API int Lumba_SetDisplayRegion(int nPort, uint32_t nRegion, const LUMBA_RECT* pRect, uintptr_t hDestWnd,
                                     int bEnable);
LUMBA_API int Lumba_AdjustFluency(int nPort, int nLevel);
LUMBA_API int Lumba_SetTimerType(int nPort, uint32_t nTimerType);
LUMBA_API uint32_t Lumba_GetBufferValue(int nPort, uint32_t nKind);
LUMBA_API uint32_t Lumba_GetSourceBufferRemain(int nPort);
LUMBA_API int Lumba_ResetSourceBuffer(int nPort);
LUMBA_API int Lumba_ResetBuffer(int nPort, uint32_t nKind);
LUMBA_API int Lumba_RefreshPlay(int nPort);
LUMBA_API int Lumba_StartDataRecord(int nPort, const char* pPath, int nKind);
LUMBA_API int Lumba_StopDataRecord(int nPort);
LUMBA_API uint32_t Lumba_GetLastError(int nPort);

LUMBA_API int Lumba_StartAudioCapture(LUMBA_CAPTURE_CB fun, int nBits, int nSampleRate, int nBlockBytes,
                                      intptr_t nUser);
LUMBA_API int Lumba_StopAudioCapture();
LUMBA_API int Lumba_ConvertFile(const char* pSource, const char* pTarget, int nKind, LUMBA_CONVERT_CB fun,
                                intptr_t nUser);
