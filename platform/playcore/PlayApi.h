/*
 * Declares the calls a play library's exports forward to, with the library passed in so that
 * several libraries can share the code without sharing ports. The usual path is to open a stream
 * or a file on a port, play it on a window, feed it if it is a stream, then stop and close it with
 * the call that matches how it was opened. The functions keep no state of their own; what lasts
 * between calls lives in the CPlayLibrary and its ports.
 */
#pragma once

#include "CPlayLibrary.h"

// The calls every play library offers, on the library's own port table; the libraries' exports are
// one line each over these. Results follow the libraries: non-zero success, 0 failure with the
// port's last error set.
namespace PlayApi {

int OpenStream(CPlayLibrary& lib, int nPort, uint32_t nPoolBytes);
int SetStreamOpenMode(CPlayLibrary& lib, int nPort, uint32_t nMode);
int SetDisplayBuf(CPlayLibrary& lib, int nPort, uint32_t nFrames);
int CloseStream(CPlayLibrary& lib, int nPort);
int OpenFile(CPlayLibrary& lib, int nPort, const char* pPath);
int CloseFile(CPlayLibrary& lib, int nPort);
int Play(CPlayLibrary& lib, int nPort, uintptr_t hWnd);
int Stop(CPlayLibrary& lib, int nPort);
// Needs an open port and at least one byte.
int InputData(CPlayLibrary& lib, int nPort, const uint8_t* pBuf, uint32_t nLen);
int RenderYUV420(CPlayLibrary& lib, int nPort, const uint8_t* pBuf, int nWidth, int nHeight);

int Fast(CPlayLibrary& lib, int nPort);
int Slow(CPlayLibrary& lib, int nPort);
int Pause(CPlayLibrary& lib, int nPort, uint32_t nPause);
int NextFrame(CPlayLibrary& lib, int nPort);
int PrevFrame(CPlayLibrary& lib, int nPort);
int SetPlayPos(CPlayLibrary& lib, int nPort, float fPos);
// Returns the position itself, with 0 also standing for a port that is missing or not open.
float GetPlayPos(CPlayLibrary& lib, int nPort);
int SetPlayedTime(CPlayLibrary& lib, int nPort, uint32_t nSeconds);
uint32_t CurTimeStamp(CPlayLibrary& lib, int nPort);

int SetFileEndCallBack(CPlayLibrary& lib, int nPort, PlayFileEndFun fun, void* pUser);
int SetFileRefCallBack(CPlayLibrary& lib, int nPort, PlayFileEndFun fun, void* pUser);
int SetDisplayCallBack(CPlayLibrary& lib, int nPort, PlayDisplayFun fun, void* pUser);
int SetDrawFun(CPlayLibrary& lib, int nPort, PlayDrawFun fun, void* pUser);
int SetInfoFrameCallBack(CPlayLibrary& lib, int nPort, PlayInfoFrameFun fun, void* pUser);
int SetRender(CPlayLibrary& lib, int nPort, bool bRender);

int CatchPic(CPlayLibrary& lib, int nPort, const char* pPath);
int SetColor(CPlayLibrary& lib, int nPort, int nBrightness, int nContrast, int nSaturation, int nHue);
int GetColor(CPlayLibrary& lib, int nPort, int* pBrightness, int* pContrast, int* pSaturation, int* pHue);
int GetPictureSize(CPlayLibrary& lib, int nPort, int* pWidth, int* pHeight);
// The right and bottom edges are exclusive: left 0 and right 352 cover 352 columns.
int SetDisplayRegion(CPlayLibrary& lib, int nPort, int nLeft, int nTop, int nRight, int nBottom,
                     bool bEnable);
int AdjustFluency(CPlayLibrary& lib, int nPort, int nLevel);

int PlaySoundShare(CPlayLibrary& lib, int nPort);
int StopSoundShare(CPlayLibrary& lib, int nPort);
// Acts on every existing port and on the shared audio output, so it also silences ports started by
// PlaySoundShare.
int StopSound(CPlayLibrary& lib);
int SetVolume(CPlayLibrary& lib, int nPort, uint16_t nVolume);
uint16_t GetVolume(CPlayLibrary& lib, int nPort);

uint32_t GetBufferValue(CPlayLibrary& lib, int nPort, uint32_t nKind);
uint32_t GetSourceBufferRemain(CPlayLibrary& lib, int nPort);
int ResetSourceBuffer(CPlayLibrary& lib, int nPort);
// Kinds other than 1 are accepted and do nothing.
int ResetBuffer(CPlayLibrary& lib, int nPort, uint32_t nKind);
int RefreshPlay(CPlayLibrary& lib, int nPort);
int StartDataRecord(CPlayLibrary& lib, int nPort, const char* pPath);
int StopDataRecord(CPlayLibrary& lib, int nPort);

} // namespace PlayApi
