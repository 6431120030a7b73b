/*
 * Puts a header in front of a media frame, in a file or in memory. AddPrivateHead and
 * AddPrivateHead1 take the frame from the packet record and the header bytes from
 * WritePrivateHead, while WriteFrameHeader builds the older 12-byte form itself.
 */
#include "PrivateHead.h"

#include <cstring>

namespace {
struct FrameHeader
{
    int32_t headerFlag;
    int32_t frameType;
    int32_t frameSize;
};
constexpr std::size_t kFrameHeaderSize = 12;
} // namespace

int AddPrivateHead(const STD_H264_PACKET_INFO* pSrc, int nFrameType, int nFrameLen, FILE* pFile)
{
    if (!pFile || !pSrc || nFrameLen < 0 || (nFrameLen > 0 && !pSrc->pPacketBuffer))
        return -2;
    uint8_t head[kPrivateKeyHeadSize];
    const std::size_t headSize = WritePrivateHead(head, nFrameType, static_cast<uint32_t>(nFrameLen), *pSrc);
    // A frame type without a header gives size 0, and the frame is then written bare.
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
    // pDest needs room for up to 16 header bytes plus nFrameLen.
    const std::size_t headSize = WritePrivateHead(pDest, nFrameType, static_cast<uint32_t>(nFrameLen), *pSrc);
    if (nFrameLen > 0)
        std::memcpy(pDest + headSize, pSrc->pPacketBuffer, static_cast<std::size_t>(nFrameLen));
    return 1;
}

int WriteFrameHeader(FILE* pFile, int32_t frameType, const void* pData, int32_t frameSize)
{
    if (!pFile || !pData || frameSize < 0)
        return 0;
    const FrameHeader header{0, frameType, frameSize};
    uint8_t bytes[kFrameHeaderSize];
    PutPrivateLe32(bytes, static_cast<uint32_t>(header.headerFlag));
    PutPrivateLe32(bytes + 4, static_cast<uint32_t>(header.frameType));
    PutPrivateLe32(bytes + 8, static_cast<uint32_t>(header.frameSize));
    if (std::fwrite(bytes, sizeof(bytes), 1, pFile) != 1)
        return 0;
    // The frame counts as one item, so the result is 0 or 1; a frameSize of 0 gives 0 although the
    // header is written.
    return static_cast<int>(std::fwrite(pData, static_cast<std::size_t>(frameSize), 1, pFile));
}
