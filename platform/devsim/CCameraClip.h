#pragma once

#include "CPatternEncoder.h"

#include <memory>
#include <vector>

// A camera-like stream encoded once per size, rate, bit rate and coding, and looped by every live stream
// that asks for it: encoding dozens of camera streams in real time would take the simulator more cores
// than the client it feeds. Two whole GOPs, so the loop's seam falls on a key frame.
class CCameraClip
{
public:
    using Packets = std::vector<CPatternEncoder::Packet>;

    // Empty when the encoder cannot be opened.
    static std::shared_ptr<const Packets> Get(int width, int height, int fps, int kbps, bool h265);
};
