#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

// One video frame of an AVI recording: where its H.264 or H.265 data lie in the file.
struct AviFrame
{
    uint64_t nOffset = 0;
    uint32_t nLen = 0;
    bool bKey = false;
    // The packed local time the recorder kept with a key frame, as in a private key frame header.
    uint32_t nPackedTime = 0;
};

// The video frames of an AVI file as the engine's recorder (or any AVI muxer) writes it, in file
// order, and its frame rate; false when the file is no AVI. Audio chunks are left out.
bool IndexAviFrames(std::FILE* file, std::vector<AviFrame>& frames, int& nFrameRate);
