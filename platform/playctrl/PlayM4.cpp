/*
 * Exports the PlayM4 calls as thin forwards to PlayApi, all on one library object and therefore
 * one table of ports and errors.
 */
#include "PlayM4.h"

#include "PlayApi.h"

namespace {

// Built on the first call, whichever export that is; C++ makes this initialisation happen once
// even when threads race.
CPlayLibrary& Lib()
{
    static CPlayLibrary lib;
    return lib;
}

} // namespace

// The stream header and its length are ignored; only the pool size counts.
int PlayM4_OpenStream(int nPort, const uint8_t*, uint32_t, uint32_t nPoolBytes)
{
    return PlayApi::OpenStream(Lib(), nPort, nPoolBytes);
}
int PlayM4_SetStreamOpenMode(int nPort, uint32_t nMode)
{
    return PlayApi::SetStreamOpenMode(Lib(), nPort, nMode);
}
int PlayM4_CloseStream(int nPort)
{
    return PlayApi::CloseStream(Lib(), nPort);
}
int PlayM4_OpenFile(int nPort, const char* pPath)
{
    return PlayApi::OpenFile(Lib(), nPort, pPath);
}
int PlayM4_CloseFile(int nPort)
{
    return PlayApi::CloseFile(Lib(), nPort);
}
int PlayM4_Play(int nPort, uintptr_t hWnd)
{
    return PlayApi::Play(Lib(), nPort, hWnd);
}
int PlayM4_Stop(int nPort)
{
    return PlayApi::Stop(Lib(), nPort);
}
int PlayM4_InputData(int nPort, const uint8_t* pBuf, uint32_t nLen)
{
    return PlayApi::InputData(Lib(), nPort, pBuf, nLen);
}
uint32_t PlayM4_GetLastError(int nPort)
{
    return Lib().LastError(nPort);
}
