/*
 * Declares the C calls that drive a player by port number, fed either by a file (PLAY_OpenFile) or
 * by a stream (PLAY_OpenStream, then PLAY_InputData). Each source has its own close call, and
 * PLAY_Play and PLAY_Stop work on the same port. The getters for position, volume and buffer
 * levels return the value itself, so for them a zero may be a real reading and not a failure.
 */
#pragma once

// dhplay, the Dahua play library: the calls the engine makes for vendor type 3 devices. Non-zero
// means success; PLAY_GetLastError tells why a call failed.

#include <cstdint>

// C linkage and default visibility let a program look the functions up by their plain names at run
// time.
#define DHPLAY_API extern "C" __attribute__((visibility("default")))

// Serves both the file index and the end-of-file notification; pUser carries the caller's own
// context.
typedef void (*DHPLAY_FILE_CB)(int nPort, void* pUser);
constexpr uint32_t DHPLAY_QUERY_PLAY_TIME = 1;

DHPLAY_API int PLAY_SetStreamOpenMode(int nPort, uint32_t nMode);
DHPLAY_API int PLAY_OpenStream(int nPort, const uint8_t* pHeader, uint32_t nHeaderLen, uint32_t nPoolBytes);
DHPLAY_API int PLAY_CloseStream(int nPort);
DHPLAY_API int PLAY_SetFileRefCallBackEx(int nPort, DHPLAY_FILE_CB fun, void* pUser);
DHPLAY_API int PLAY_OpenFile(int nPort, const char* pPath);
DHPLAY_API int PLAY_CloseFile(int nPort);
// The window is passed as a uintptr_t, which can hold either a numeric window id or a pointer.
DHPLAY_API int PLAY_Play(int nPort, uintptr_t hWnd);
DHPLAY_API int PLAY_Stop(int nPort);
DHPLAY_API int PLAY_InputData(int nPort, const uint8_t* pBuf, uint32_t nLen);
DHPLAY_API int PLAY_PlaySoundShare(int nPort);
DHPLAY_API int PLAY_StopSoundShare(int nPort);
DHPLAY_API int PLAY_CatchPic(int nPort, const char* pPath);
DHPLAY_API int PLAY_SetColor(int nPort, uint32_t nRegion, int nBrightness, int nContrast, int nSaturation,
                             int nHue);
DHPLAY_API int PLAY_GetColor(int nPort, uint32_t nRegion, int* pBrightness, int* pContrast, int* pSaturation,
                             int* pHue);
DHPLAY_API int PLAY_Fast(int nPort);
DHPLAY_API int PLAY_Slow(int nPort);
DHPLAY_API int PLAY_Pause(int nPort, uint32_t nPause);
DHPLAY_API int PLAY_SetPlayPos(int nPort, float fPos);
DHPLAY_API float PLAY_GetPlayPos(int nPort);
DHPLAY_API int PLAY_OneByOne(int nPort);
DHPLAY_API int PLAY_OneByOneBack(int nPort);
DHPLAY_API uint32_t PLAY_GetBufferValue(int nPort, uint32_t nKind);
DHPLAY_API uint32_t PLAY_GetSourceBufferRemain(int nPort);
DHPLAY_API int PLAY_ResetSourceBuffer(int nPort);
DHPLAY_API int PLAY_ResetBuffer(int nPort, uint32_t nKind);
DHPLAY_API int PLAY_RefreshPlay(int nPort);
// Kind 1: the shown frame's local time as six 32-bit values (year, month, day, hour, minute, second).
DHPLAY_API int PLAY_QueryInfo(int nPort, uint32_t nKind, char* pBuf, int nBufLen, int* pReturnLen);
DHPLAY_API int PLAY_StartDataRecord(int nPort, const char* pPath, int nKind);
DHPLAY_API int PLAY_StopDataRecord(int nPort);
DHPLAY_API int PLAY_SetVolume(int nPort, uint16_t nVolume);
DHPLAY_API uint16_t PLAY_GetVolume(int nPort);
DHPLAY_API int PLAY_GetPictureSize(int nPort, int* pWidth, int* pHeight);
DHPLAY_API int PLAY_SetFileEndCallBack(int nPort, DHPLAY_FILE_CB fun, void* pUser);
DHPLAY_API uint32_t PLAY_GetLastError(int nPort);
