#pragma once

// An RTSP stream captured as the engine's reader joins it, for plain decoding beside the engine.

#include "CPatternEncoder.h"

#include <QString>

#include <memory>
#include <vector>

namespace RtspClip {

using Units = std::shared_ptr<const std::vector<CPatternEncoder::Packet>>;

// Whole GOPs of the stream read through libavformat over TCP: the packets of one time stamp joined into an
// access unit, starting on a key frame, the SDP's parameter sets in front of key frames that lack them.
// Empty when the stream cannot be read; the stream's bit rate at `fps` into `kbps`.
Units Capture(const QString& url, int gops, int fps, double& kbps);

} // namespace RtspClip
