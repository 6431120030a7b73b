#pragma once

#include <cstdint>
#include <vector>

// The simulator's live stream of one channel, as bare codec packets (its private frame headers taken
// off), for decoding the very same pictures with plain libavcodec.
std::vector<std::vector<uint8_t>> PatternPackets(int channel, int width, int height, int fps, bool h265,
                                                 int frames);

// Decodes the packets on the calling thread with one libavcodec decoder: the pictures decoded.
int DecodePlain(const std::vector<std::vector<uint8_t>>& packets, bool h265);
