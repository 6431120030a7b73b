/*
 * Cuts a byte stream that arrives in arbitrary pieces into whole frames, and reads what a key
 * frame's header and payload tell. Input appends bytes to one bounded buffer, and Next is then
 * called until it returns false, each time handing out pointers into that buffer. Consumed bytes
 * are only counted in m_nRead and are dropped by the following Input, which adds them to m_nBase,
 * so the sum of the two is the stream position of the next unread byte. Both Next and the search
 * for a frame inside a doubtful one rely on ReadHeader for lengths.
 */
#include "PrivateFrameSplitter.h"

#include "ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kKeyHeader = 16;
constexpr std::size_t kOtherHeader = 8;

bool IsMarker(uint8_t b)
{
    return b == CPrivateFrameSplitter::Marker_Info || b == CPrivateFrameSplitter::Marker_Audio ||
           b == CPrivateFrameSplitter::Marker_Key || b == CPrivateFrameSplitter::Marker_Video;
}

} // namespace

bool IsPrivateFrameStart(const uint8_t* pData, std::size_t nLen)
{
    return nLen >= 4 && pData[0] == 0 && pData[1] == 0 && pData[2] == 1 && IsMarker(pData[3]);
}

int DetectVideoCoding(const uint8_t* pData, std::size_t nLen)
{
    // Start codes are tried in turn until one names a coding, so units of other types ahead of it
    // are passed over. The fifth byte is read too, hence the bound.
    for (std::size_t i = 0; i + 4 < nLen; ++i) {
        if (pData[i] != 0 || pData[i + 1] != 0 || pData[i + 2] != 1)
            continue;
        const uint8_t b = pData[i + 3];
        // The top bit of a NAL unit header is zero in both codings. The test also passes over the
        // private markers, which all have it set.
        if (b & 0x80)
            continue;
        // H.265 must be tried first, since one byte can fit both codings: 0x28 followed by 0x01 is
        // H.265 type 20, yet its low five bits give 8, an H.264 parameter set. A plain H.264 0x67
        // gives 51 here and 7 below.
        const int hevcType = (b >> 1) & 0x3F;
        const bool hevcLayer0 = pData[i + 4] == 0x01;
        // H.265 parameter sets and random access pictures, with layer 0 and temporal id 1.
        if (hevcLayer0 && ((hevcType >= 32 && hevcType <= 34) || (hevcType >= 19 && hevcType <= 21)))
            return kCodingH265;
        const int avcType = b & 0x1F;
        if (avcType == 7 || avcType == 8 || avcType == 5 || avcType == 1)
            return kCodingH264;
    }
    return -1;
}

KeyFrameInfo ReadKeyFrameHeader(const uint8_t* p)
{
    KeyFrameInfo info;
    // Sizes are stored in units of 8 pixels, with two high bits in p[4] and the low eight in a
    // byte of their own. A byte of 240 with high bits 0 gives 1920; high bits 1 and a byte of 64
    // give 320 units, or 2560.
    info.nWidth = ((((p[4] >> 4) & 3) << 8) | p[6]) * 8;
    info.nHeight = (((p[4] >> 6) << 8) | p[7]) * 8;
    info.nFrameRate = p[5] & 0x1F;
    // Date and time are packed into 32 bits, from seconds in the lowest six up to the year in the
    // top six, which reach 2000 to 2063. The caller must provide at least 12 readable bytes.
    const uint32_t t = ReadLe32(p + 8);
    info.nSecond = int(t & 0x3F);
    info.nMinute = int((t >> 6) & 0x3F);
    info.nHour = int((t >> 12) & 0x1F);
    info.nDay = int((t >> 17) & 0x1F);
    info.nMonth = int((t >> 22) & 0x0F);
    info.nYear = int(t >> 26) + 2000;
    return info;
}

CPrivateFrameSplitter::CPrivateFrameSplitter(std::size_t nCapacity, std::size_t nLargestFrame)
    : m_nCapacity(nCapacity),
      m_nLargestFrame(
          std::max(kKeyHeader, nLargestFrame == 0 ? nCapacity : std::min(nLargestFrame, nCapacity)))
{
    // Input never lets the contents grow past this size, so the buffer is not reallocated later.
    m_buffer.reserve(nCapacity);
}

bool CPrivateFrameSplitter::Input(const uint8_t* pData, std::size_t nLen)
{
    if (!pData || nLen == 0)
        return true;
    // Moving the unread bytes to the front invalidates the pointers of frames handed out before.
    // It happens even if the new data is then refused.
    if (m_nRead > 0) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(m_nRead));
        m_nBase += m_nRead;
        m_nRead = 0;
    }
    // Comparing with the room left avoids a sum that could wrap. With a capacity of 100 and 60
    // bytes held, 40 more fit and 41 are refused whole.
    if (nLen > m_nCapacity - std::min(m_nCapacity, m_buffer.size()))
        return false;
    m_buffer.insert(m_buffer.end(), pData, pData + nLen);
    return true;
}

bool CPrivateFrameSplitter::Next(Frame& out)
{
    for (;;) {
        const uint8_t* base = m_buffer.data() + m_nRead;
        const std::size_t avail = m_buffer.size() - m_nRead;
        if (avail < kOtherHeader)
            return false;
        if (!IsPrivateFrameStart(base, avail)) {
            // Keep the last three bytes: a marker may begin in them.
            const uint8_t* found = nullptr;
            for (std::size_t i = 1; i + 3 < avail; ++i) {
                if (IsPrivateFrameStart(base + i, avail - i)) {
                    found = base + i;
                    break;
                }
            }
            const std::size_t skip = found ? std::size_t(found - base) : avail - 3;
            // The count survives calls that return false and is reported with the next frame that
            // comes out.
            m_nSkipped += skip;
            m_nRead += skip;
            continue;
        }
        const uint8_t marker = base[3];
        std::size_t headerLen = 0;
        uint32_t contentLen = 0;
        const Header header = ReadHeader(base, avail, headerLen, contentLen);
        if (header == Header::Bad) {
            // A length no frame can have: the marker was a chance match.
            m_nSkipped += 1;
            // Only one byte is dropped, because a real marker may begin anywhere after it.
            m_nRead += 1;
            continue;
        }
        if (header == Header::NeedMore)
            return false;
        // ReadHeader has capped the length, so the sum cannot wrap.
        const std::size_t end = headerLen + contentLen;
        // The search is made when the payload is incomplete or is not followed by a marker. With
        // fewer than four bytes after a complete frame nothing can be judged yet, and the frame is
        // accepted.
        if (avail < end || (avail >= end + 4 && !IsPrivateFrameStart(base + end, avail - end))) {
            // The claimed payload must end where the next frame begins: a whole frame inside it shows
            // the header was a stray one, and the stream goes on from that frame.
            const std::size_t inner = FindInnerFrame(base, headerLen, std::min(avail, end), avail);
            if (inner > 0) {
                m_nSkipped += inner;
                m_nRead += inner;
                continue;
            }
            if (avail < end)
                return false;
        }
        out.pHeader = base;
        out.nHeaderLen = headerLen;
        out.pContent = base + headerLen;
        out.nContentLen = contentLen;
        out.nMarker = marker;
        out.nSkipped = m_nSkipped;
        // Taken before m_nRead moves on, so it is the stream position of the header.
        out.nOffset = m_nBase + m_nRead;
        m_nSkipped = 0;
        m_nRead += headerLen + contentLen;
        return true;
    }
}

std::size_t CPrivateFrameSplitter::FindInnerFrame(const uint8_t* base, std::size_t from, std::size_t to,
                                                  std::size_t avail)
{
    // Each byte of a long frame is looked at once while it arrives: where the last look ended is kept.
    const uint64_t at = m_nBase + m_nRead;
    // The scan position is kept relative to the header, so it stays right when Input shifts the
    // buffer; a different header starts a new search.
    if (m_nScanAt != at) {
        m_nScanAt = at;
        m_nScanFrom = from;
    }
    std::size_t q = std::max(m_nScanFrom, from);
    for (; q + 4 <= to; ++q) {
        if (!IsPrivateFrameStart(base + q, avail - q))
            continue;
        // A header not yet whole is looked at again later.
        if (avail - q < kOtherHeader)
            break;
        std::size_t headerLen = 0;
        uint32_t contentLen = 0;
        const Header header = ReadHeader(base + q, avail - q, headerLen, contentLen);
        if (header == Header::Bad)
            continue;
        const std::size_t end = q + headerLen + contentLen;
        // Only the marker after it tells a frame from a pattern in a payload that happens to end where the
        // data received so far end: until those bytes arrive, it is looked at again later.
        if (header == Header::NeedMore || avail < end + 4)
            break;
        if (IsPrivateFrameStart(base + end, avail - end))
            return q;
    }
    // Stopping at a doubtful candidate stores its own offset, so the next call looks at it again.
    // The result 0 can mean none because the search starts behind a header, at 8 or later.
    m_nScanFrom = q;
    return 0;
}

// Needs at least 8 bytes at base. The content length sits at a different place for each kind: 32
// bits at offset 12 for key frames, 16 bits at 6 for audio, where bytes 40 01 mean 320, and 32
// bits at 4 for the rest.
CPrivateFrameSplitter::Header CPrivateFrameSplitter::ReadHeader(const uint8_t* base, std::size_t avail,
                                                                std::size_t& headerLen,
                                                                uint32_t& contentLen) const
{
    const uint8_t marker = base[3];
    headerLen = kOtherHeader;
    if (marker == Marker_Key) {
        if (avail < kKeyHeader)
            return Header::NeedMore;
        headerLen = kKeyHeader;
        contentLen = ReadLe32(base + 12);
    } else if (marker == Marker_Audio) {
        contentLen = uint32_t(base[6]) | uint32_t(base[7]) << 8;
    } else {
        contentLen = ReadLe32(base + 4);
    }
    // The constructor keeps the limit at 16 or more, so the subtraction cannot wrap. With a limit
    // of 1000, a key frame may claim up to 984 content bytes.
    return contentLen > m_nLargestFrame - headerLen ? Header::Bad : Header::Ok;
}

// Judges a separate buffer without touching the stream's state. A single missing or extra byte
// makes it false, and out is then left as it was.
bool CPrivateFrameSplitter::IsWholeFrame(const uint8_t* pData, std::size_t nLen, Frame& out) const
{
    std::size_t headerLen = 0;
    uint32_t contentLen = 0;
    if (nLen < kOtherHeader || !IsPrivateFrameStart(pData, nLen) ||
        ReadHeader(pData, nLen, headerLen, contentLen) != Header::Ok || headerLen + contentLen != nLen)
        return false;
    out = Frame{};
    out.pHeader = pData;
    out.nHeaderLen = headerLen;
    out.pContent = pData + headerLen;
    out.nContentLen = contentLen;
    out.nMarker = pData[3];
    return true;
}

void CPrivateFrameSplitter::Reset()
{
    // Offsets keep counting from the first byte ever given, so everything held, read or not, is
    // added before it is dropped.
    m_nBase += m_buffer.size();
    m_buffer.clear();
    m_nRead = 0;
    m_nSkipped = 0;
    m_nScanAt = UINT64_MAX;
}
