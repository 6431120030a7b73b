#pragma once

// PlayCtrl, the Hikvision play library: the calls the engine makes for vendor type 2 devices.
// Non-zero means success; PlayM4_GetLastError tells why a call failed.

#include <cstdint>

#define PLAYM4_API extern "C" __attribute__((visibility("default")))

// The system header a stream starts with; it is accepted and not needed for decoding.
constexpr uint32_t PLAYM4_HEADER_SIZE = 40;

PLAYM4_API int PlayM4_OpenStream(int nPort, const uint8_t* pHeader, uint32_t nHeaderLen, uint32_t nPoolBytes);
PLAYM4_API int PlayM4_SetStreamOpenMode(int nPort, uint32_t nMode);
PLAYM4_API int PlayM4_CloseStream(int nPort);
PLAYM4_API int PlayM4_OpenFile(int nPort, const char* pPath);
PLAYM4_API int PlayM4_CloseFile(int nPort);
PLAYM4_API int PlayM4_Play(int nPort, uintptr_t hWnd);
PLAYM4_API int PlayM4_Stop(int nPort);
PLAYM4_API int PlayM4_InputData(int nPort, const uint8_t* pBuf, uint32_t nLen);
PLAYM4_API uint32_t PlayM4_GetLastError(int nPort);
