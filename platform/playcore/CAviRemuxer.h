#pragma once

#include "CPlayLibrary.h"

#include <QString>

#include <cstdint>
#include <cstdio>

struct AVFormatContext;
struct AVStream;

// Rewrites a private-format stream file (H.264 or H.265 video, A-law audio) as an AVI file.
class CAviRemuxer
{
public:
    CAviRemuxer() = default;
    ~CAviRemuxer();
    CAviRemuxer(const CAviRemuxer&) = delete;
    CAviRemuxer& operator=(const CAviRemuxer&) = delete;

    bool Open(const char* pSource, const char* pTarget);
    // Converts the whole file; the progress function sees the bytes read, then the end (see
    // ConvertProgressFun). A failed conversion leaves no target behind.
    bool Run(ConvertProgressFun fun, intptr_t nUser);

private:
    bool Survey();
    bool StartOutput();

    std::FILE* m_source = nullptr;
    QString m_target;
    uint64_t m_nSize = 0;
    int m_nCoding = -1;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nFrameRate = 25;
    bool m_bAudio = false;
    AVFormatContext* m_out = nullptr;
    AVStream* m_video = nullptr;
    AVStream* m_audio = nullptr;
};
