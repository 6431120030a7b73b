/*
 * Turns an encoded picture into RTP packets ready for an RTSP connection. Units finds the NAL
 * units, Packetize sends a small one whole and cuts a large one into pieces, and AppendPacket puts
 * the headers before each payload and advances m_sequence, the one state that changes from packet
 * to packet. Fmtp uses the same Units scan to describe a key frame's parameter sets as text.
 */
#include "CRtpPacketizer.h"

#include "COnvifCrypto.h"

#include <algorithm>
#include <cstdio>

namespace {

// Payload bytes per packet: well within an Ethernet frame, as cameras keep them.
constexpr std::size_t kMaxRtpPayload = 1400;
// Has to agree with the payload type 96 in the SDP that CRtspSession::Describe writes.
constexpr uint8_t kPayloadType = 96;
constexpr int kH264Fu = 28;
constexpr int kH265Fu = 49;

// The unit must hold at least one byte. H.264 keeps the type in the low five bits (0x67 gives 7),
// H.265 in the six below the top bit (0x40 gives 32).
int UnitType(const CRtpPacketizer::Unit& u, bool h265)
{
    return h265 ? (u.data[0] >> 1) & 0x3F : u.data[0] & 0x1F;
}

} // namespace

CRtpPacketizer::CRtpPacketizer(bool h265, uint32_t ssrc, uint16_t firstSequence)
    : m_h265(h265), m_ssrc(ssrc), m_sequence(firstSequence)
{}

// The units point into au, so they are valid only while it is alive and unchanged. Bytes before
// the first start code are ignored.
std::vector<CRtpPacketizer::Unit> CRtpPacketizer::Units(const std::vector<uint8_t>& au)
{
    std::vector<Unit> out;
    const std::size_t n = au.size();
    std::size_t start = std::string::npos;
    for (std::size_t i = 0; i + 2 < n; ++i) {
        if (au[i] != 0 || au[i + 1] != 0 || au[i + 2] != 1)
            continue;
        if (start != std::string::npos) {
            std::size_t end = i;
            // A four-byte start code shows up here as a zero before 00 00 01; it belongs to
            // neither unit, so trailing zeros are dropped.
            while (end > start && au[end - 1] == 0)
                --end;
            if (end > start)
                out.push_back({au.data() + start, end - start});
        }
        start = i + 3;
        i += 2;
    }
    if (start != std::string::npos && start < n)
        out.push_back({au.data() + start, n - start});
    return out;
}

std::string CRtpPacketizer::Fmtp(const std::vector<uint8_t>& keyFrame, bool h265)
{
    std::string vps, sps, pps, profile;
    for (const Unit& u : Units(keyFrame)) {
        const std::string b64 = onvifcrypto::Base64(std::vector<uint8_t>(u.data, u.data + u.size));
        const int type = UnitType(u, h265);
        if (h265 ? type == 32 : false)
            vps = b64;
        else if (h265 ? type == 33 : type == 7) {
            sps = b64;
            // The three bytes after the unit header: 42 00 1e becomes 42001e.
            if (!h265 && u.size >= 4) {
                char id[8];
                std::snprintf(id, sizeof id, "%02x%02x%02x", u.data[1], u.data[2], u.data[3]);
                profile = id;
            }
        } else if (h265 ? type == 34 : type == 8)
            pps = b64;
    }
    if (sps.empty() || pps.empty() || (h265 && vps.empty()))
        return {};
    if (h265)
        return "sprop-vps=" + vps + ";sprop-sps=" + sps + ";sprop-pps=" + pps;
    return "packetization-mode=1;profile-level-id=" + profile + ";sprop-parameter-sets=" + sps + "," + pps;
}

void CRtpPacketizer::Packetize(const std::vector<uint8_t>& au, uint32_t timestamp, std::vector<uint8_t>& out)
{
    const std::vector<Unit> units = Units(au);
    const std::size_t header = m_h265 ? 2 : 1;
    for (std::size_t k = 0; k < units.size(); ++k) {
        const Unit& u = units[k];
        const bool last = k + 1 == units.size();
        if (u.size <= kMaxRtpPayload) {
            AppendPacket(nullptr, 0, u.data, u.size, last, timestamp, out);
            continue;
        }
        if (u.size <= header)
            continue;
        uint8_t head[3];
        std::size_t headSize = 0;
        if (m_h265) {
            head[0] = static_cast<uint8_t>((u.data[0] & 0x81) | (kH265Fu << 1));
            head[1] = u.data[1];
            head[2] = static_cast<uint8_t>(UnitType(u, true));
            headSize = 3;
        } else {
            head[0] = static_cast<uint8_t>((u.data[0] & 0xE0) | kH264Fu);
            head[1] = static_cast<uint8_t>(UnitType(u, false));
            headSize = 2;
        }
        // Refers to the last byte of head, so rewriting it for a piece changes what AppendPacket
        // copies.
        uint8_t& fuHeader = head[headSize - 1];
        const uint8_t type = fuHeader;
        // Starts behind the unit header, which head already carries in altered form. An H.264 unit
        // of 3000 bytes gives pieces of 1398, 1398 and 203 bytes; with type 5 their last head
        // bytes are 0x85, 0x05 and 0x45.
        for (std::size_t pos = header; pos < u.size;) {
            const std::size_t piece = std::min(kMaxRtpPayload - headSize, u.size - pos);
            const bool first = pos == header;
            const bool end = pos + piece == u.size;
            fuHeader = static_cast<uint8_t>(type | (first ? 0x80 : 0) | (end ? 0x40 : 0));
            AppendPacket(head, headSize, u.data + pos, piece, last && end, timestamp, out);
            pos += piece;
        }
    }
}

void CRtpPacketizer::AppendPacket(const uint8_t* head, std::size_t headSize, const uint8_t* payload,
                                  std::size_t size, bool marker, uint32_t timestamp,
                                  std::vector<uint8_t>& out)
{
    const std::size_t length = 12 + headSize + size;
    // Four bytes of interleaving prefix, then the 12-byte RTP header; the length counts all that
    // follows the prefix. The largest is 12 + 1400 = 1412, well within 16 bits.
    const uint8_t rtp[16] = {'$',
                             0,
                             static_cast<uint8_t>(length >> 8),
                             static_cast<uint8_t>(length),
                             0x80,
                             static_cast<uint8_t>((marker ? 0x80 : 0) | kPayloadType),
                             static_cast<uint8_t>(m_sequence >> 8),
                             static_cast<uint8_t>(m_sequence),
                             static_cast<uint8_t>(timestamp >> 24),
                             static_cast<uint8_t>(timestamp >> 16),
                             static_cast<uint8_t>(timestamp >> 8),
                             static_cast<uint8_t>(timestamp),
                             static_cast<uint8_t>(m_ssrc >> 24),
                             static_cast<uint8_t>(m_ssrc >> 16),
                             static_cast<uint8_t>(m_ssrc >> 8),
                             static_cast<uint8_t>(m_ssrc)};
    // Wraps from 65535 to 0, as RTP expects.
    ++m_sequence;
    out.insert(out.end(), rtp, rtp + sizeof rtp);
    if (headSize)
        out.insert(out.end(), head, head + headSize);
    out.insert(out.end(), payload, payload + size);
}
