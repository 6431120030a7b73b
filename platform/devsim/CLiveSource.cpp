/*
 * Open picks the source once, and Next follows that choice by whether m_clip is set, so Open must
 * have succeeded before the first Next.
 */
#include "CLiveSource.h"

CLiveSource::CLiveSource(int channel, const DevsimChannel& config, int stream)
    : m_width(stream == 0 ? config.mainWidth : config.subWidth),
      m_height(stream == 0 ? config.mainHeight : config.subHeight), m_fps(config.fps), m_h265(config.h265),
      m_kbps(stream == 0 ? config.mainKbps : config.subKbps),
      m_encoder(channel, m_width, m_height, m_fps, m_h265)
{}

bool CLiveSource::Open()
{
    if (m_kbps > 0) {
        m_clip = CCameraClip::Get(m_width, m_height, m_fps, m_kbps, m_h265);
        return !m_clip->empty();
    }
    return m_encoder.Open();
}

void CLiveSource::Next(std::time_t t, bool forceKey, std::vector<CPatternEncoder::Packet>& out)
{
    if (m_clip) {
        // A forced key frame starts the clip over.
        if (forceKey)
            m_played = 0;
        // The modulo loops the clip: with 50 packets, index 50 is packet 0 again. It needs a clip
        // that isn't empty, hence Open's result.
        out.push_back((*m_clip)[m_played++ % m_clip->size()]);
        return;
    }
    m_encoder.EncodePackets(m_frame++, out, t, forceKey);
}
