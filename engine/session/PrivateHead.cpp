/*
 * Puts a private header in front of a packet's payload, in a file or in a caller's buffer. Bad
 * pointers or lengths return -2 before anything is written.
 */
#include "PrivateHead.h"

#include <cstring>

int AddPrivateHead(const STD_H264_PACKET_INFO* pSrc, int nFrameType, int nFrameLen, FILE* pFile)
{
    if (!pFile || !pSrc || nFrameLen < 0 || (nFrameLen > 0 && !pSrc->pPacketBuffer))
        return -2;
    uint8_t head[kPrivateKeyHeadSize];
    const std::size_t headSize = WritePrivateHead(head, nFrameType, static_cast<uint32_t>(nFrameLen), *pSrc);
    if (headSize)
        std::fwrite(head, 1, headSize, pFile);
    if (nFrameLen > 0)
        std::fwrite(pSrc->pPacketBuffer, 1, static_cast<std::size_t>(nFrameLen), pFile);
    return 1;
}

int AddPrivateHead1(const STD_H264_PACKET_INFO* pSrc, uint8_t* pDest, int nFrameType, int nFrameLen)
{
    if (!pDest || !pSrc || nFrameLen < 0 || (nFrameLen > 0 && !pSrc->pPacketBuffer))
        return -2;
    // pDest needs room for the header plus nFrameLen bytes; the payload follows directly after
    // however many header bytes were produced.
    const std::size_t headSize = WritePrivateHead(pDest, nFrameType, static_cast<uint32_t>(nFrameLen), *pSrc);
    if (nFrameLen > 0)
        std::memcpy(pDest + headSize, pSrc->pPacketBuffer, static_cast<std::size_t>(nFrameLen));
    return 1;
}
