#pragma once

#include "FfProbe.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// One chunk of an AVI file's movi list and its index entry.
struct AviChunk
{
    QByteArray id;
    uint32_t nOffset; // from the "movi" identifier
    uint32_t nSize;
    uint32_t nFlags;
};

struct AviLayout
{
    bool bValid = false;
    uint32_t nRiffSize = 0;
    uint32_t nMoviSize = 0;
    uint32_t nTotalFrames = 0;
    uint32_t nStreams = 0;
    std::vector<AviChunk> chunks; // walked through the movi list
    std::vector<AviChunk> index;  // read from idx1
};

// Parses the RIFF structure as the writer lays it out; bValid only when every size agrees.
AviLayout ParseAvi(const QString& path);
