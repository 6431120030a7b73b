#pragma once

#include <QString>

struct ProbeResult
{
    bool bRan = false;
    QString codec;
    int nWidth = 0;
    int nHeight = 0;
    int nFrames = -1;
    double fDuration = -1; // seconds, as the file's header tells a player
};
// What ffprobe reads from the file's video stream; bRan false when ffprobe is missing.
ProbeResult Probe(const QString& path);
