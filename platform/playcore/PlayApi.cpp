/*
 * Carries out the play calls on the numbered ports of a CPlayLibrary. Apart from the call that
 * silences every port, a function looks up its port, checks the arguments it can judge, hands the
 * work to the CPlayPort and turns the outcome into the port's result. The lookup comes in two
 * strengths: lib.Port gives a port whether or not something is open on it, while OpenPort also
 * demands an open stream or file. Settings and callbacks can therefore be made before opening, but
 * playing, feeding and seeking cannot. Arguments checked here are checked before the port is
 * touched, so a call refused for them changes nothing.
 */
#include "PlayApi.h"

#include "CAudioIo.h"

#include <QString>

namespace PlayApi {

namespace {

// Decodes the path with the system's local 8-bit encoding. The callers refuse a null or empty path
// first, so that case is reported as a bad argument and not as a failed open or write.
QString PathText(const char* pPath)
{
    return QString::fromLocal8Bit(pPath);
}

// The port of an open stream or file, or null with the error recorded.
CPlayPort* OpenPort(CPlayLibrary& lib, int nPort)
{
    CPlayPort* port = lib.Port(nPort);
    // A missing port returns without a Fail call here; only the case of a port with nothing open
    // is recorded by this function.
    if (!port)
        return nullptr;
    if (!port->IsOpen()) {
        lib.Fail(nPort, PlayError_NotOpen);
        return nullptr;
    }
    return port;
}

// By the time this runs the port's action is already done, since ok is worked out as an argument.
// A single error stands for every reason the port had to answer false, so a caller that wants to
// report a finer reason must test for it beforehand, as OpenFile does.
int Result(CPlayLibrary& lib, int nPort, bool ok, PlayLibraryError error)
{
    return ok ? lib.Ok(nPort) : lib.Fail(nPort, error);
}

} // namespace

int OpenStream(CPlayLibrary& lib, int nPort, uint32_t nPoolBytes)
{
    CPlayPort* port = lib.Port(nPort);
    if (!port)
        return 0;
    // A zero pool is refused here, so that a false from the port below can be reported as a stream
    // or file being open already.
    if (nPoolBytes == 0)
        return lib.Fail(nPort, PlayError_BadArgument);
    return Result(lib, nPort, port->OpenStream(nPoolBytes), PlayError_AlreadyOpen);
}

int SetStreamOpenMode(CPlayLibrary& lib, int nPort, uint32_t nMode)
{
    CPlayPort* port = lib.Port(nPort);
    if (!port)
        return 0;
    // The mode is unsigned, so this one test leaves only 0 and 1. A caller's -1 arrives as
    // 4294967295 and is refused before the cast to int.
    if (nMode > 1)
        return lib.Fail(nPort, PlayError_BadArgument);
    port->SetStreamOpenMode(int(nMode));
    return lib.Ok(nPort);
}

int SetDisplayBuf(CPlayLibrary& lib, int nPort, uint32_t nFrames)
{
    CPlayPort* port = lib.Port(nPort);
    if (!port)
        return 0;
    // Accepts 1 to 50 frames; 0 and 51 are both refused and the earlier setting stays.
    if (nFrames == 0 || nFrames > 50)
        return lib.Fail(nPort, PlayError_BadArgument);
    port->SetDisplayBuf(int(nFrames));
    return lib.Ok(nPort);
}

int CloseStream(CPlayLibrary& lib, int nPort)
{
    CPlayPort* port = OpenPort(lib, nPort);
    // Two failures meet here. A null port already failed in OpenPort, so plain 0 goes back; an
    // open port that holds a file counts as having no open stream, and its file stays open until
    // CloseFile.
    if (!port || port->IsFile())
        return port ? lib.Fail(nPort, PlayError_NotOpen) : 0;
    port->Close();
    return lib.Ok(nPort);
}

int OpenFile(CPlayLibrary& lib, int nPort, const char* pPath)
{
    CPlayPort* port = lib.Port(nPort);
    if (!port)
        return 0;
    if (!pPath || !*pPath)
        return lib.Fail(nPort, PlayError_BadArgument);
    // Tested ahead of the open so that a busy port reports AlreadyOpen; otherwise the result below
    // would name it OpenFile, as if the file were at fault.
    if (port->IsOpen())
        return lib.Fail(nPort, PlayError_AlreadyOpen);
    return Result(lib, nPort, port->OpenFile(PathText(pPath)), PlayError_OpenFile);
}

int CloseFile(CPlayLibrary& lib, int nPort)
{
    CPlayPort* port = OpenPort(lib, nPort);
    // The mirror of CloseStream: a port that holds a stream is left running and reports NotOpen.
    if (!port || !port->IsFile())
        return port ? lib.Fail(nPort, PlayError_NotOpen) : 0;
    port->Close();
    return lib.Ok(nPort);
}

int Play(CPlayLibrary& lib, int nPort, uintptr_t hWnd)
{
    CPlayPort* port = OpenPort(lib, nPort);
    return port ? Result(lib, nPort, port->Play(hWnd), PlayError_NotOpen) : 0;
}

int Stop(CPlayLibrary& lib, int nPort)
{
    CPlayPort* port = OpenPort(lib, nPort);
    if (!port)
        return 0;
    port->Stop();
    return lib.Ok(nPort);
}

int InputData(CPlayLibrary& lib, int nPort, const uint8_t* pBuf, uint32_t nLen)
{
    CPlayPort* port = OpenPort(lib, nPort);
    if (!port)
        return 0;
    // An empty buffer is an error here, not a call without effect, so a feeder must not pass on
    // zero-length reads.
    if (!pBuf || nLen == 0)
        return lib.Fail(nPort, PlayError_BadArgument);
    // A false from the port is reported as BufferFull, which lets a feeder tell a full port from a
    // bad call.
    return Result(lib, nPort, port->InputData(pBuf, nLen), PlayError_BufferFull);
}

int RenderYUV420(CPlayLibrary& lib, int nPort, const uint8_t* pBuf, int nWidth, int nHeight)
{
    CPlayPort* port = lib.Port(nPort);
    // Needs no open stream or file, because the picture comes from the caller. The buffer and the
    // size are left for the port to judge.
    return port ? Result(lib, nPort, port->RenderYUV420(pBuf, nWidth, nHeight), PlayError_BadArgument) : 0;
}

int Fast(CPlayLibrary& lib, int nPort)
{
    CPlayPort* port = OpenPort(lib, nPort);
    return port ? Result(lib, nPort, port->Fast(), PlayError_BadArgument) : 0;
}

int Slow(CPlayLibrary& lib, int nPort)
{
    CPlayPort* port = OpenPort(lib, nPort);
    return port ? Result(lib, nPort, port->Slow(), PlayError_BadArgument) : 0;
}

int Pause(CPlayLibrary& lib, int nPort, uint32_t nPause)
{
    CPlayPort* port = OpenPort(lib, nPort);
    // Any non-zero value pauses; only 0 passes false to the port.
    return port ? Result(lib, nPort, port->Pause(nPause != 0), PlayError_NotOpen) : 0;
}

int NextFrame(CPlayLibrary& lib, int nPort)
{
    CPlayPort* port = OpenPort(lib, nPort);
    return port ? Result(lib, nPort, port->NextFrame(), PlayError_NotOpen) : 0;
}

int PrevFrame(CPlayLibrary& lib, int nPort)
{
    CPlayPort* port = OpenPort(lib, nPort);
    return port ? Result(lib, nPort, port->PrevFrame(), PlayError_BadArgument) : 0;
}

int SetPlayPos(CPlayLibrary& lib, int nPort, float fPos)
{
    CPlayPort* port = OpenPort(lib, nPort);
    return port ? Result(lib, nPort, port->SetPlayPos(fPos), PlayError_BadArgument) : 0;
}

float GetPlayPos(CPlayLibrary& lib, int nPort)
{
    CPlayPort* port = OpenPort(lib, nPort);
    // 0.0 is also the answer for a missing or closed port, so the position alone does not tell
    // failure from the start.
    return port ? port->GetPlayPos() : 0.0f;
}

int SetPlayedTime(CPlayLibrary& lib, int nPort, uint32_t nSeconds)
{
    CPlayPort* port = OpenPort(lib, nPort);
    return port ? Result(lib, nPort, port->SetPlayedTime(nSeconds), PlayError_BadArgument) : 0;
}

uint32_t CurTimeStamp(CPlayLibrary& lib, int nPort)
{
    CPlayPort* port = lib.Port(nPort);
    return port ? port->CurTimeStamp() : 0;
}

int SetFileEndCallBack(CPlayLibrary& lib, int nPort, PlayFileEndFun fun, void* pUser)
{
    CPlayPort* port = lib.Port(nPort);
    if (!port)
        return 0;
    // The function and its user pointer go to the port together and unchecked. No open file is
    // needed, so the callback can be in place before OpenFile; the other callback setters below
    // work the same way.
    port->SetFileEndFun(fun, pUser);
    return lib.Ok(nPort);
}

int SetFileRefCallBack(CPlayLibrary& lib, int nPort, PlayFileEndFun fun, void* pUser)
{
    CPlayPort* port = lib.Port(nPort);
    if (!port)
        return 0;
    port->SetFileRefFun(fun, pUser);
    return lib.Ok(nPort);
}

int SetDisplayCallBack(CPlayLibrary& lib, int nPort, PlayDisplayFun fun, void* pUser)
{
    CPlayPort* port = lib.Port(nPort);
    if (!port)
        return 0;
    port->SetDisplayFun(fun, pUser);
    return lib.Ok(nPort);
}

int SetDrawFun(CPlayLibrary& lib, int nPort, PlayDrawFun fun, void* pUser)
{
    CPlayPort* port = lib.Port(nPort);
    if (!port)
        return 0;
    port->SetDrawFun(fun, pUser);
    return lib.Ok(nPort);
}

int SetInfoFrameCallBack(CPlayLibrary& lib, int nPort, PlayInfoFrameFun fun, void* pUser)
{
    CPlayPort* port = lib.Port(nPort);
    if (!port)
        return 0;
    port->SetInfoFrameFun(fun, pUser);
    return lib.Ok(nPort);
}

int SetRender(CPlayLibrary& lib, int nPort, bool bRender)
{
    CPlayPort* port = lib.Port(nPort);
    if (!port)
        return 0;
    port->SetRender(bRender);
    return lib.Ok(nPort);
}

int CatchPic(CPlayLibrary& lib, int nPort, const char* pPath)
{
    CPlayPort* port = OpenPort(lib, nPort);
    if (!port)
        return 0;
    if (!pPath || !*pPath)
        return lib.Fail(nPort, PlayError_BadArgument);
    return Result(lib, nPort, port->CatchPic(PathText(pPath)), PlayError_NoPicture);
}

int SetColor(CPlayLibrary& lib, int nPort, int nBrightness, int nContrast, int nSaturation, int nHue)
{
    CPlayPort* port = lib.Port(nPort);
    if (!port)
        return 0;
    // All four values are checked before any is set: with a good brightness and a hue of -1 the
    // call fails and the port keeps its earlier colours.
    for (int v : {nBrightness, nContrast, nSaturation, nHue}) {
        if (v < 0 || v > CPlayPort::kMaxColor)
            return lib.Fail(nPort, PlayError_BadArgument);
    }
    port->SetColor(PlayColor{nBrightness, nContrast, nSaturation, nHue});
    return lib.Ok(nPort);
}

int GetColor(CPlayLibrary& lib, int nPort, int* pBrightness, int* pContrast, int* pSaturation, int* pHue)
{
    CPlayPort* port = lib.Port(nPort);
    if (!port)
        return 0;
    // Every pointer is required, even when the caller wants only one of the values.
    if (!pBrightness || !pContrast || !pSaturation || !pHue)
        return lib.Fail(nPort, PlayError_BadArgument);
    const PlayColor c = port->GetColor();
    *pBrightness = c.nBrightness;
    *pContrast = c.nContrast;
    *pSaturation = c.nSaturation;
    *pHue = c.nHue;
    return lib.Ok(nPort);
}

int GetPictureSize(CPlayLibrary& lib, int nPort, int* pWidth, int* pHeight)
{
    CPlayPort* port = lib.Port(nPort);
    if (!port)
        return 0;
    if (!pWidth || !pHeight)
        return lib.Fail(nPort, PlayError_BadArgument);
    // The port writes straight into the caller's variables through references.
    return Result(lib, nPort, port->GetPictureSize(*pWidth, *pHeight), PlayError_NoPicture);
}

int SetDisplayRegion(CPlayLibrary& lib, int nPort, int nLeft, int nTop, int nRight, int nBottom, bool bEnable)
{
    CPlayPort* port = lib.Port(nPort);
    if (!port)
        return 0;
    // The caller's right and bottom edges lie just outside the region, while a QRect built from
    // two points includes both corners, hence the -1. With nLeft 10 and nRight 110 the last column
    // is 109 and the width is 100.
    port->SetDisplayRegion(QRect(QPoint(nLeft, nTop), QPoint(nRight - 1, nBottom - 1)), bEnable);
    return lib.Ok(nPort);
}

int AdjustFluency(CPlayLibrary& lib, int nPort, int nLevel)
{
    CPlayPort* port = lib.Port(nPort);
    if (!port)
        return 0;
    // Levels 0 to 6 are accepted; the parameter is signed, so both ends need a test.
    if (nLevel < 0 || nLevel > 6)
        return lib.Fail(nPort, PlayError_BadArgument);
    port->SetFluency(nLevel);
    return lib.Ok(nPort);
}

int PlaySoundShare(CPlayLibrary& lib, int nPort)
{
    CPlayPort* port = lib.Port(nPort);
    if (!port)
        return 0;
    port->SetSound(true);
    return lib.Ok(nPort);
}

int StopSoundShare(CPlayLibrary& lib, int nPort)
{
    CPlayPort* port = lib.Port(nPort);
    if (!port)
        return 0;
    port->SetSound(false);
    return lib.Ok(nPort);
}

int StopSound(CPlayLibrary& lib)
{
    // Walks the whole port table through ExistingPort and passes over the numbers that have no
    // port.
    for (int n = 0; n < CPlayLibrary::kPortCount; ++n) {
        if (CPlayPort* port = lib.ExistingPort(n))
            port->SetSound(false);
    }
    // The audio output is shared by the ports, so it is stopped once, after each port's own sound
    // flag is off.
    CAudioIo::Instance().StopPlaying();
    // No port number belongs to this call, so there is no port to record a result on and it
    // reports success directly.
    return 1;
}

int SetVolume(CPlayLibrary& lib, int nPort, uint16_t nVolume)
{
    CPlayPort* port = lib.Port(nPort);
    if (!port)
        return 0;
    port->SetVolume(nVolume);
    return lib.Ok(nPort);
}

uint16_t GetVolume(CPlayLibrary& lib, int nPort)
{
    CPlayPort* port = lib.Port(nPort);
    return port ? port->GetVolume() : 0;
}

uint32_t GetBufferValue(CPlayLibrary& lib, int nPort, uint32_t nKind)
{
    CPlayPort* port = lib.Port(nPort);
    return port ? port->GetBufferValue(int(nKind)) : 0;
}

uint32_t GetSourceBufferRemain(CPlayLibrary& lib, int nPort)
{
    CPlayPort* port = lib.Port(nPort);
    return port ? port->SourceRemain() : 0;
}

int ResetSourceBuffer(CPlayLibrary& lib, int nPort)
{
    CPlayPort* port = OpenPort(lib, nPort);
    if (!port)
        return 0;
    port->ResetSource();
    return lib.Ok(nPort);
}

int ResetBuffer(CPlayLibrary& lib, int nPort, uint32_t nKind)
{
    CPlayPort* port = OpenPort(lib, nPort);
    if (!port)
        return 0;
    // Only kind 1 empties anything. Other kinds succeed without effect, so a success does not
    // prove that a buffer was cleared.
    if (nKind == 1)
        port->ResetSource();
    return lib.Ok(nPort);
}

int RefreshPlay(CPlayLibrary& lib, int nPort)
{
    CPlayPort* port = OpenPort(lib, nPort);
    return port ? Result(lib, nPort, port->Refresh(), PlayError_NoPicture) : 0;
}

int StartDataRecord(CPlayLibrary& lib, int nPort, const char* pPath)
{
    CPlayPort* port = OpenPort(lib, nPort);
    if (!port)
        return 0;
    if (!pPath || !*pPath)
        return lib.Fail(nPort, PlayError_BadArgument);
    return Result(lib, nPort, port->StartDataRecord(PathText(pPath)), PlayError_WriteFile);
}

int StopDataRecord(CPlayLibrary& lib, int nPort)
{
    CPlayPort* port = lib.Port(nPort);
    if (!port)
        return 0;
    // Unlike the start of a recording, this needs no open stream or file, so it also succeeds as a
    // cleanup step after closing.
    port->StopDataRecord();
    return lib.Ok(nPort);
}

} // namespace PlayApi
