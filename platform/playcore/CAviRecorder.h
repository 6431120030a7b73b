#pragma once

#include "PrivateFrameSplitter.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

// Records a private-format stream as an AVI file from its first key frame on: H.264 or H.265 video
// and, when audio came before that key frame, A-law audio. About once a second the frames since the
// last time are written with a new index and header, so the file is always whole and a kill loses at
// most that second.
class CAviRecorder
{
public:
    static bool IsAviPath(const QString& path);

    CAviRecorder() = default;
    ~CAviRecorder();
    CAviRecorder(const CAviRecorder&) = delete;
    CAviRecorder& operator=(const CAviRecorder&) = delete;

    bool Open(const QString& path);
    void Input(const uint8_t* pData, std::size_t nLen);
    // Writes what is held and closes the file.
    void Close();

private:
    struct Entry
    {
        char id[4];
        uint32_t nFlags;
        uint32_t nOffset;
        uint32_t nSize;
    };

    void Take(const CPrivateFrameSplitter::Frame& f);
    // The prefix goes in front of the data inside the same chunk.
    void AddChunk(const char* id, std::span<const uint8_t> prefix, std::span<const uint8_t> data, bool bKey);
    void Checkpoint();
    std::vector<uint8_t> Header() const;

    std::FILE* m_file = nullptr;
    CPrivateFrameSplitter m_splitter{8 << 20};
    bool m_bStarted = false;
    bool m_bAudio = false;
    int m_nCoding = kCodingH264;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nFrameRate = 25;
    uint32_t m_nVideoFrames = 0;
    uint32_t m_nAudioBytes = 0;
    int m_nFramesSinceCheckpoint = 0;
    long m_nHeaderBytes = 0;
    // The end of the movi list on disk, where the held chunks and then the index go.
    long m_nMoviEnd = 0;
    std::vector<uint8_t> m_held;
    std::vector<Entry> m_index;
};
