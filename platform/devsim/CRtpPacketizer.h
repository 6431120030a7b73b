#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Cuts H.264 or H.265 access units (Annex B) into RTP packets as cameras send them: a NAL unit that
// fits travels alone, a larger one in fragmentation units; the marker bit ends the picture. Packets are
// framed for RTSP's TCP interleaving on channel 0.
class CRtpPacketizer
{
public:
    struct Unit
    {
        const uint8_t* data;
        std::size_t size;
    };

    CRtpPacketizer(bool h265, uint32_t ssrc, uint16_t firstSequence);

    static std::vector<Unit> Units(const std::vector<uint8_t>& accessUnit);
    // The SDP's fmtp parameters (packetisation mode and the parameter sets) from a key frame; empty when
    // it carries no parameter sets.
    static std::string Fmtp(const std::vector<uint8_t>& keyFrame, bool h265);
    void Packetize(const std::vector<uint8_t>& accessUnit, uint32_t timestamp, std::vector<uint8_t>& out);
    uint16_t Sequence() const { return m_sequence; }

private:
    void AppendPacket(const uint8_t* head, std::size_t headSize, const uint8_t* payload, std::size_t size,
                      bool marker, uint32_t timestamp, std::vector<uint8_t>& out);

    bool m_h265;
    uint32_t m_ssrc;
    uint16_t m_sequence;
};
