#pragma once

#include "CCameraClip.h"
#include "CPatternEncoder.h"
#include "DevsimConfig.h"

#include <ctime>
#include <memory>
#include <vector>

// The pictures of one live stream of a channel, as bare codec packets: the test pattern encoded as it
// plays, or the channel's looped camera clip when the stream has a bit rate.
class CLiveSource
{
public:
    CLiveSource(int channel, const DevsimChannel& config, int stream);

    bool Open();
    // The packets of the next picture (none while the encoder holds frames back).
    void Next(std::time_t t, bool forceKey, std::vector<CPatternEncoder::Packet>& out);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Fps() const { return m_fps; }
    bool H265() const { return m_h265; }

private:
    int m_width;
    int m_height;
    int m_fps;
    bool m_h265;
    int m_kbps;
    CPatternEncoder m_encoder;
    std::shared_ptr<const CCameraClip::Packets> m_clip;
    uint32_t m_frame = 0;
    std::size_t m_played = 0;
};
