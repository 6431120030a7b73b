/*
 * Exports the PLAY_ calls as thin C wrappers: they hand the port number and the arguments,
 * together with the one shared CPlayLibrary, to the function in PlayApi that does the work.
 * PLAY_QueryInfo is the exception, since it checks its arguments and lays out its answer here.
 * Results and error numbers are kept per port in that library object, so PLAY_GetLastError must be
 * asked with the port of the call that failed.
 */
#include "dhplay.h"

#include "PlayApi.h"

#include <QDateTime>

#include <cstring>

namespace {

// Built on the first call that needs it rather than at load time, and C++ guarantees that
// simultaneous first calls construct it only once. All the calls below must go through it, since a
// second instance would not know the ports opened on this one.
CPlayLibrary& Lib()
{
    static CPlayLibrary lib;
    return lib;
}

} // namespace

int PLAY_SetStreamOpenMode(int nPort, uint32_t nMode)
{
    return PlayApi::SetStreamOpenMode(Lib(), nPort, nMode);
}
// The stream header and its length are accepted for the sake of the signature but ignored; only
// the pool size is passed on.
int PLAY_OpenStream(int nPort, const uint8_t*, uint32_t, uint32_t nPoolBytes)
{
    return PlayApi::OpenStream(Lib(), nPort, nPoolBytes);
}
int PLAY_CloseStream(int nPort)
{
    return PlayApi::CloseStream(Lib(), nPort);
}
int PLAY_SetFileRefCallBackEx(int nPort, DHPLAY_FILE_CB fun, void* pUser)
{
    return PlayApi::SetFileRefCallBack(Lib(), nPort, fun, pUser);
}
int PLAY_OpenFile(int nPort, const char* pPath)
{
    return PlayApi::OpenFile(Lib(), nPort, pPath);
}
int PLAY_CloseFile(int nPort)
{
    return PlayApi::CloseFile(Lib(), nPort);
}
int PLAY_Play(int nPort, uintptr_t hWnd)
{
    return PlayApi::Play(Lib(), nPort, hWnd);
}
int PLAY_Stop(int nPort)
{
    return PlayApi::Stop(Lib(), nPort);
}
int PLAY_InputData(int nPort, const uint8_t* pBuf, uint32_t nLen)
{
    return PlayApi::InputData(Lib(), nPort, pBuf, nLen);
}
int PLAY_PlaySoundShare(int nPort)
{
    return PlayApi::PlaySoundShare(Lib(), nPort);
}
int PLAY_StopSoundShare(int nPort)
{
    return PlayApi::StopSoundShare(Lib(), nPort);
}
int PLAY_CatchPic(int nPort, const char* pPath)
{
    return PlayApi::CatchPic(Lib(), nPort, pPath);
}
// The region number is ignored here and in PLAY_GetColor, so the colour values belong to the port
// as a whole.
int PLAY_SetColor(int nPort, uint32_t, int nBrightness, int nContrast, int nSaturation, int nHue)
{
    return PlayApi::SetColor(Lib(), nPort, nBrightness, nContrast, nSaturation, nHue);
}
int PLAY_GetColor(int nPort, uint32_t, int* pBrightness, int* pContrast, int* pSaturation, int* pHue)
{
    return PlayApi::GetColor(Lib(), nPort, pBrightness, pContrast, pSaturation, pHue);
}
int PLAY_Fast(int nPort)
{
    return PlayApi::Fast(Lib(), nPort);
}
int PLAY_Slow(int nPort)
{
    return PlayApi::Slow(Lib(), nPort);
}
int PLAY_Pause(int nPort, uint32_t nPause)
{
    return PlayApi::Pause(Lib(), nPort, nPause);
}
int PLAY_SetPlayPos(int nPort, float fPos)
{
    return PlayApi::SetPlayPos(Lib(), nPort, fPos);
}
float PLAY_GetPlayPos(int nPort)
{
    return PlayApi::GetPlayPos(Lib(), nPort);
}
int PLAY_OneByOne(int nPort)
{
    return PlayApi::NextFrame(Lib(), nPort);
}
int PLAY_OneByOneBack(int nPort)
{
    return PlayApi::PrevFrame(Lib(), nPort);
}
uint32_t PLAY_GetBufferValue(int nPort, uint32_t nKind)
{
    return PlayApi::GetBufferValue(Lib(), nPort, nKind);
}
uint32_t PLAY_GetSourceBufferRemain(int nPort)
{
    return PlayApi::GetSourceBufferRemain(Lib(), nPort);
}
int PLAY_ResetSourceBuffer(int nPort)
{
    return PlayApi::ResetSourceBuffer(Lib(), nPort);
}
int PLAY_ResetBuffer(int nPort, uint32_t nKind)
{
    return PlayApi::ResetBuffer(Lib(), nPort, nKind);
}
int PLAY_RefreshPlay(int nPort)
{
    return PlayApi::RefreshPlay(Lib(), nPort);
}

// Answers one kind of query, the play time, and refuses others as a bad argument. The result is 24
// bytes: six 32-bit values.
int PLAY_QueryInfo(int nPort, uint32_t nKind, char* pBuf, int nBufLen, int* pReturnLen)
{
    constexpr int kTimeBytes = 6 * sizeof(int32_t);
    // These checks come before anything is written, so after an unknown kind or a null pointer
    // *pReturnLen still holds the caller's old value.
    if (nKind != DHPLAY_QUERY_PLAY_TIME || !pBuf || !pReturnLen)
        return Lib().Fail(nPort, PlayError_BadArgument);
    *pReturnLen = kTimeBytes;
    // The needed length is stored before this test, so a caller with too small a buffer, say 16
    // bytes, gets a failure but can read 24 from *pReturnLen and try again.
    if (nBufLen < kTimeBytes)
        return Lib().Fail(nPort, PlayError_BadArgument);
    // fromSecsSinceEpoch yields a QDateTime in this machine's local time, so the fields below are
    // local and not UTC.
    const QDateTime t = QDateTime::fromSecsSinceEpoch(PlayApi::CurTimeStamp(Lib(), nPort));
    const int32_t fields[6] = {t.date().year(), t.date().month(),  t.date().day(),
                               t.time().hour(), t.time().minute(), t.time().second()};
    // pBuf is a char pointer with no promised alignment, so the values are copied as bytes instead
    // of being stored through an int32_t pointer.
    std::memcpy(pBuf, fields, sizeof(fields));
    return Lib().Ok(nPort);
}

// The record kind is ignored; only the path reaches the recorder.
int PLAY_StartDataRecord(int nPort, const char* pPath, int)
{
    return PlayApi::StartDataRecord(Lib(), nPort, pPath);
}
int PLAY_StopDataRecord(int nPort)
{
    return PlayApi::StopDataRecord(Lib(), nPort);
}
int PLAY_SetVolume(int nPort, uint16_t nVolume)
{
    return PlayApi::SetVolume(Lib(), nPort, nVolume);
}
uint16_t PLAY_GetVolume(int nPort)
{
    return PlayApi::GetVolume(Lib(), nPort);
}
int PLAY_GetPictureSize(int nPort, int* pWidth, int* pHeight)
{
    return PlayApi::GetPictureSize(Lib(), nPort, pWidth, pHeight);
}
int PLAY_SetFileEndCallBack(int nPort, DHPLAY_FILE_CB fun, void* pUser)
{
    return PlayApi::SetFileEndCallBack(Lib(), nPort, fun, pUser);
}
// Reads the error kept for this port and does not go through PlayApi.
uint32_t PLAY_GetLastError(int nPort)
{
    return Lib().LastError(nPort);
}
