/*
 * Exposes a player as plain C calls by passing each port call to PlayApi together with one shared
 * CPlayLibrary, which keeps the ports and their last errors. What this layer adds is adaptation:
 * it drops arguments that have no effect, checks pointers before reading through them and turns
 * integers into flags. Audio capture goes to a separate singleton and file conversion straight to
 * the library; neither takes a port.
 */
#include "Lumba.h"

#include "CAudioIo.h"
#include "PlayApi.h"

namespace {

CPlayLibrary& Lib()
{
    // Built on the first call from whichever thread comes first; the language guarantees a single
    // construction.
    static CPlayLibrary lib;
    return lib;
}

} // namespace

// The first buffer and its length are ignored and only the pool size is passed on, so bytes given
// here do not reach the port.
int Lumba_OpenStream(int nPort, const uint8_t*, uint32_t, uint32_t nPoolBytes)
{
    return PlayApi::OpenStream(Lib(), nPort, nPoolBytes);
}
int Lumba_SetStreamOpenMode(int nPort, uint32_t nMode)
{
    return PlayApi::SetStreamOpenMode(Lib(), nPort, nMode);
}
int Lumba_SetDisplayBuf(int nPort, uint32_t nFrames)
{
    return PlayApi::SetDisplayBuf(Lib(), nPort, nFrames);
}
int Lumba_Play(int nPort, uintptr_t hWnd)
{
    return PlayApi::Play(Lib(), nPort, hWnd);
}
int Lumba_InputData(int nPort, const uint8_t* pBuf, uint32_t nLen)
{
    return PlayApi::InputData(Lib(), nPort, pBuf, nLen);
}
int Lumba_RenderYUV420(int nPort, const uint8_t* pBuf, int nWidth, int nHeight)
{
    return PlayApi::RenderYUV420(Lib(), nPort, pBuf, nWidth, nHeight);
}
int Lumba_Stop(int nPort)
{
    return PlayApi::Stop(Lib(), nPort);
}
int Lumba_CloseStream(int nPort)
{
    return PlayApi::CloseStream(Lib(), nPort);
}

int Lumba_OpenFile(int nPort, const char* pPath)
{
    return PlayApi::OpenFile(Lib(), nPort, pPath);
}
int Lumba_CloseFile(int nPort)
{
    return PlayApi::CloseFile(Lib(), nPort);
}
// The callback is handed over as it is, with no adapter, so LUMBA_FILE_CB must stay convertible to
// the type PlayApi takes. The same holds for the other callback setters and their types.
int Lumba_SetFileRefCallBack(int nPort, LUMBA_FILE_CB fun, void* pUser)
{
    return PlayApi::SetFileRefCallBack(Lib(), nPort, fun, pUser);
}
int Lumba_SetFileEndCallBack(int nPort, LUMBA_FILE_CB fun, void* pUser)
{
    return PlayApi::SetFileEndCallBack(Lib(), nPort, fun, pUser);
}
int Lumba_SetPlayPos(int nPort, float fPos)
{
    return PlayApi::SetPlayPos(Lib(), nPort, fPos);
}
float Lumba_GetPlayPos(int nPort)
{
    return PlayApi::GetPlayPos(Lib(), nPort);
}
int Lumba_SetPlayedTimeEx(int nPort, uint32_t nSeconds)
{
    // Takes whole seconds, where Lumba_SetPlayPos takes a float.
    return PlayApi::SetPlayedTime(Lib(), nPort, nSeconds);
}
int Lumba_Fast(int nPort)
{
    return PlayApi::Fast(Lib(), nPort);
}
int Lumba_Slow(int nPort)
{
    return PlayApi::Slow(Lib(), nPort);
}
int Lumba_Pause(int nPort, uint32_t nPause)
{
    return PlayApi::Pause(Lib(), nPort, nPause);
}
int Lumba_NextFrame(int nPort)
{
    return PlayApi::NextFrame(Lib(), nPort);
}
int Lumba_PrevFrame(int nPort)
{
    return PlayApi::PrevFrame(Lib(), nPort);
}

int Lumba_SetDisplayCallBack(int nPort, LUMBA_DISPLAY_CB fun, void* pUser)
{
    return PlayApi::SetDisplayCallBack(Lib(), nPort, fun, pUser);
}
int Lumba_SetInfoFrameCallBack_V2(int nPort, LUMBA_INFOFRAME_CB fun, void* pUser)
{
    return PlayApi::SetInfoFrameCallBack(Lib(), nPort, fun, pUser);
}
// The spelling is part of the exported name, so correcting it would break callers that link to it.
int Lumba_RigisterDrawFun(int nPort, LUMBA_DRAW_CB fun, void* pUser)
{
    return PlayApi::SetDrawFun(Lib(), nPort, fun, pUser);
}
int Lumba_SetParam(int nPort, int nKind, const void* pValue)
{
    // Render is the one kind accepted. Another kind or a null value is recorded as a bad argument
    // on the port, before pValue is read.
    if (nKind != LUMBA_PARAM_RENDER || !pValue)
        return Lib().Fail(nPort, PlayError_BadArgument);
    // pValue must point to a 32-bit integer; whatever is not 0 counts as on, so 2 works like 1.
    return PlayApi::SetRender(Lib(), nPort, *static_cast<const int32_t*>(pValue) != 0);
}
uint32_t Lumba_GetCurTimeStamp(int nPort)
{
    return PlayApi::CurTimeStamp(Lib(), nPort);
}

int Lumba_CatchPic(int nPort, const char* pPath)
{
    return PlayApi::CatchPic(Lib(), nPort, pPath);
}
// The unnamed argument is ignored here and in Lumba_GetColor, so it does not select separate
// colour values.
int Lumba_SetColor(int nPort, uint32_t, int nBrightness, int nContrast, int nSaturation, int nHue)
{
    return PlayApi::SetColor(Lib(), nPort, nBrightness, nContrast, nSaturation, nHue);
}
int Lumba_GetColor(int nPort, uint32_t, int* pBrightness, int* pContrast, int* pSaturation, int* pHue)
{
    return PlayApi::GetColor(Lib(), nPort, pBrightness, pContrast, pSaturation, pHue);
}
int Lumba_PlaySoundShare(int nPort)
{
    return PlayApi::PlaySoundShare(Lib(), nPort);
}
int Lumba_StopSoundShare(int nPort)
{
    return PlayApi::StopSoundShare(Lib(), nPort);
}
int Lumba_StopSound()
{
    // Takes no port: the request goes to the library as a whole, unlike Lumba_StopSoundShare.
    return PlayApi::StopSound(Lib());
}
int Lumba_SetVolume(int nPort, uint16_t nVolume)
{
    return PlayApi::SetVolume(Lib(), nPort, nVolume);
}
uint16_t Lumba_GetVolume(int nPort)
{
    return PlayApi::GetVolume(Lib(), nPort);
}
int Lumba_GetPictureSize(int nPort, int* pWidth, int* pHeight)
{
    return PlayApi::GetPictureSize(Lib(), nPort, pWidth, pHeight);
}
int Lumba_SetDisplayRegion(int nPort, uint32_t, const LUMBA_RECT* pRect, uintptr_t, int bEnable)
{
    // Switching a region on needs a rectangle; switching it off does not, and a null then becomes
    // an all-zero rectangle below. The second and fourth arguments have no effect.
    if (bEnable && !pRect)
        return Lib().Fail(nPort, PlayError_BadArgument);
    const LUMBA_RECT r = pRect ? *pRect : LUMBA_RECT{};
    return PlayApi::SetDisplayRegion(Lib(), nPort, r.left, r.top, r.right, r.bottom, bEnable != 0);
}
int Lumba_AdjustFluency(int nPort, int nLevel)
{
    return PlayApi::AdjustFluency(Lib(), nPort, nLevel);
}
int Lumba_SetTimerType(int nPort, uint32_t nTimerType)
{
    // Both timer kinds pace frames alike here; the kind is only checked.
    if (nTimerType != 1 && nTimerType != 2)
        return Lib().Fail(nPort, PlayError_BadArgument);
    // A valid kind is not enough: the port must be known to the library too, or the result is 0.
    return Lib().Port(nPort) ? Lib().Ok(nPort) : 0;
}
uint32_t Lumba_GetBufferValue(int nPort, uint32_t nKind)
{
    return PlayApi::GetBufferValue(Lib(), nPort, nKind);
}
uint32_t Lumba_GetSourceBufferRemain(int nPort)
{
    return PlayApi::GetSourceBufferRemain(Lib(), nPort);
}
int Lumba_ResetSourceBuffer(int nPort)
{
    return PlayApi::ResetSourceBuffer(Lib(), nPort);
}
int Lumba_ResetBuffer(int nPort, uint32_t nKind)
{
    return PlayApi::ResetBuffer(Lib(), nPort, nKind);
}
int Lumba_RefreshPlay(int nPort)
{
    return PlayApi::RefreshPlay(Lib(), nPort);
}
// The last argument is ignored, so it has no influence on the recording.
int Lumba_StartDataRecord(int nPort, const char* pPath, int)
{
    return PlayApi::StartDataRecord(Lib(), nPort, pPath);
}
int Lumba_StopDataRecord(int nPort)
{
    return PlayApi::StopDataRecord(Lib(), nPort);
}
uint32_t Lumba_GetLastError(int nPort)
{
    // Reads the error kept for this port, such as the bad argument the checks above record through
    // Fail.
    return Lib().LastError(nPort);
}

int Lumba_StartAudioCapture(LUMBA_CAPTURE_CB fun, int nBits, int nSampleRate, int nBlockBytes, intptr_t nUser)
{
    // Capture belongs to the process and not to a port, so there is no port number under which to
    // look up a failure; the caller has the 0.
    return CAudioIo::Instance().StartCapture(fun, nBits, nSampleRate, nBlockBytes, nUser) ? 1 : 0;
}
int Lumba_StopAudioCapture()
{
    CAudioIo::Instance().StopCapture();
    // Reports success whether or not a capture was running.
    return 1;
}
// The caller's callback goes to the library unwrapped and sees the library's own failure value, so
// the public constant must equal it. A mismatch stops the build.
static_assert(LUMBA_CONVERT_FAILED == kConvertFailed);

int Lumba_ConvertFile(const char* pSource, const char* pTarget, int nKind, LUMBA_CONVERT_CB fun,
                      intptr_t nUser)
{
    // AVI is the one target offered; another kind returns 0 at once, without fun being called.
    if (nKind != LUMBA_CONVERT_TO_AVI)
        return 0;
    return Lib().ConvertToAvi(pSource, pTarget, fun, nUser) ? 1 : 0;
}
