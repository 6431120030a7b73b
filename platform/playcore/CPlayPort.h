#pragma once

#include "CAviRecorder.h"
#include "CCanvasPool.h"
#include "CDrawTarget.h"
#include "CFrameScaler.h"
#include "CPacketPool.h"
#include "CShowMeter.h"
#include "CVideoDecoder.h"
#include "PrivateFrameSplitter.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct AVBufferRef;
struct AVFrame;

using PlayDisplayFun = void (*)(int nPort, const uint8_t* pBuf, int nSize, int nWidth, int nHeight,
                                uint32_t nStamp, int nType, void* pUser);
using PlayFileEndFun = void (*)(int nPort, void* pUser);
// Information frame: port, the frame's value and kind, its record and the record's length.
using PlayInfoFrameFun = void (*)(int nPort, int nValue, int nKind, const uint8_t* pData, int nLength,
                                  void* pUser);

// One play port: a source buffer fed by InputData or a file, a decode thread started by Play, a
// decoder, the picture drawn into the port's window, sound and the port's own recording.
class CPlayPort
{
public:
    static constexpr int kMaxColor = 128;
    static constexpr int kMaxSpeedShift = 4;
    // Until a key frame tells the stream's own.
    static constexpr int kDefaultFrameRate = 25;

    explicit CPlayPort(int nPort);
    ~CPlayPort();
    CPlayPort(const CPlayPort&) = delete;
    CPlayPort& operator=(const CPlayPort&) = delete;

    bool OpenStream(std::size_t nPoolBytes);
    bool OpenFile(const QString& path);
    bool IsFile() const { return m_bFile; }
    // 0 real time: decode as data arrive; 1 file stream: keep the frame rate and speed.
    void SetStreamOpenMode(int nMode) { m_nMode = nMode; }
    void SetDisplayBuf(int nFrames) { m_nDisplayBuf = nFrames; }
    bool Play(uintptr_t wid);
    void Stop();
    // Stops and forgets the stream or file.
    void Close();
    bool IsOpen() const
    {
        std::lock_guard lock(m_mtx);
        return m_bOpen;
    }

    bool InputData(const uint8_t* pData, std::size_t nLen);
    bool RenderYUV420(const uint8_t* pData, int nWidth, int nHeight);

    bool Pause(bool bPause);
    bool Fast();
    bool Slow();
    bool NextFrame();
    bool PrevFrame();
    bool SetPlayPos(float fPos);
    float GetPlayPos() const;
    bool SetPlayedTime(uint32_t nSeconds);
    uint32_t CurTimeStamp() const { return m_nStamp; }

    void SetColor(const PlayColor& color);
    PlayColor GetColor() const;
    bool CatchPic(const QString& path);
    bool GetPictureSize(int& nWidth, int& nHeight) const;
    static constexpr int kRegionSpace = CFrameScaler::kRegionSpace;
    void SetDisplayRegion(const QRect& rect, bool bEnable);
    void SetFluency(int nLevel) { m_nFluency = nLevel; }
    void SetRender(bool bRender);

    void SetSound(bool bOn) { m_bSound = bOn; }
    void SetVolume(uint16_t nVolume) { m_nVolume = nVolume; }
    uint16_t GetVolume() const { return m_nVolume; }

    // Kind 1: frames waiting to be decoded; kind 3: pictures waiting to be drawn.
    uint32_t GetBufferValue(int nKind) const;
    uint32_t SourceRemain() const;
    void ResetSource();
    bool Refresh();

    bool StartDataRecord(const QString& path);
    void StopDataRecord();

    void SetDisplayFun(PlayDisplayFun fun, void* pUser);
    void SetFileEndFun(PlayFileEndFun fun, void* pUser);
    // Told on the decode thread once the file's frames are known.
    void SetFileRefFun(PlayFileEndFun fun, void* pUser);
    void SetDrawFun(PlayDrawFun fun, void* pUser);
    // Told on the decode thread of every information frame that holds its kind and value.
    void SetInfoFrameFun(PlayInfoFrameFun fun, void* pUser);

private:
    struct IndexEntry
    {
        uint64_t nOffset;
        uint32_t nHeaderLen;
        uint32_t nContentLen;
        uint8_t nMarker;
        // A frame of an AVI file has no header in the file: one is made when it is read, from
        // this packed time (key frames) and the file's frame rate, and nOffset is its content's.
        bool bMadeHeader = false;
        uint32_t nPackedTime = 0;
    };

    // Every video frame of an AVI file; false when the file is no AVI.
    bool IndexAviFile(std::FILE* file);

    void Run();
    // A frame that came whole in one input is handed on in its buffer (chunk set, to be released by the
    // caller); any other is copied out of the splitter into frame.
    bool TakeStreamFrame(std::vector<uint8_t>& frame, CPrivateFrameSplitter::Frame& info, bool& bRaw,
                         AVBufferRef*& chunk);
    void DropChunks();
    bool ReadFileFrame(std::size_t nIndex, std::vector<uint8_t>& frame);
    void RunFile(std::unique_lock<std::mutex>& lock);
    void HandleFrame(const uint8_t* pHeader, std::size_t nHeaderLen, const uint8_t* pContent,
                     std::size_t nContentLen, uint8_t nMarker, bool bResynced, bool bShow,
                     AVBufferRef* pOwner = nullptr);
    void Present(AVFrame* frame, bool bDraw);
    // Decode thread: draws the picture, or holds it back while the window has not taken the last one.
    void DrawOrHold(AVFrame* frame);
    // Draws the picture held back once its window can take it; unlocks meanwhile.
    void DrawHeld(std::unique_lock<std::mutex>& lock);
    bool WindowBusy() const;
    std::shared_ptr<CDrawTarget> Target() const;
    // Real time: whether the frame is dropped as the window falls behind, by its queue (bDropGroup) or its
    // screen.
    bool SkipVideo(uint8_t nMarker, bool bDropGroup);
    // Sleeps until there may be work; unlocks meanwhile.
    void IdleWait(std::unique_lock<std::mutex>& lock);
    // Canvases: the decode thread's reusable images; none for a caller's thread.
    void Draw(AVFrame* frame, CFrameScaler& scaler, CCanvasPool* canvases = nullptr);
    // Draws from a caller's thread, with a scaler of its own.
    void Offer(AVFrame* frame);
    void PlaySound(const uint8_t* pAlaw, std::size_t nLen);
    void TellInfoFrame(const uint8_t* pContent, std::size_t nLen);
    void Pace(std::unique_lock<std::mutex>& lock);
    std::size_t KeyBefore(std::size_t nVideo) const;
    std::size_t FrameEntry(std::size_t nVideo) const;

    const int m_nPort;
    mutable std::mutex m_mtx;
    // The window wakes the decode thread once it took a picture only while one is held back for it: a
    // thread idle for data would wake for nothing once a frame.
    struct Wake
    {
        std::condition_variable cv;
        std::atomic<bool> bHeld{false};
    };
    const std::shared_ptr<Wake> m_wake = std::make_shared<Wake>();
    std::condition_variable& m_cv = m_wake->cv;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    bool m_bOpen = false;
    std::atomic<int> m_nMode{0};
    std::atomic<int> m_nDisplayBuf{8};
    std::atomic<int> m_nFluency{0};
    std::atomic<bool> m_bRender{true};
    std::atomic<bool> m_bSound{false};
    std::atomic<uint16_t> m_nVolume{0xFFFF};

    struct Chunk
    {
        AVBufferRef* pBuf;
        std::size_t nLen;
    };

    // Stream source; the mode is decided by the first bytes. Private frames wait in the buffers they
    // were copied into at input, the one copy between the caller and the decoder.
    CPacketPool m_packets;
    std::deque<Chunk> m_chunks;
    std::size_t m_nChunkBytes = 0;
    std::unique_ptr<CPrivateFrameSplitter> m_splitter;
    std::vector<uint8_t> m_raw;
    std::size_t m_nPool = 0;
    int m_nRawMode = -1;
    uint32_t m_nQueuedFrames = 0;

    // File source: every frame's place, found when the file is opened.
    bool m_bFile = false;
    std::FILE* m_file = nullptr;
    uint64_t m_nFileSize = 0;
    std::vector<IndexEntry> m_index;
    std::vector<std::size_t> m_videoEntries;
    int m_nAviFrameRate = 0;
    std::size_t m_nNextVideo = 0;
    std::size_t m_nShownVideo = 0;
    std::size_t m_nEntry = 0;
    std::size_t m_nSilentUntil = 0;
    bool m_bEndReported = false;

    bool m_bPaused = false;
    int m_nSteps = 0;
    int m_nSpeedShift = 0;
    std::chrono::steady_clock::time_point m_due;

    // Decode thread only.
    CVideoDecoder m_decoder;
    int m_nCoding = kCodingH264;
    CFrameScaler m_scaler;
    AVFrame* m_held = nullptr;
    CCanvasPool m_canvases;
    int m_nFramesSinceKey = 0;
    // Behind the source: video frames are dropped until the next key frame.
    bool m_bSkipToKey = false;
    bool m_bDroppedLastGroup = false;
    // Pictures held back for the window and replaced unshown since the last key frame.
    int m_nHeldReplaced = 0;
    CShowMeter m_showMeter;
    // The window lets decoded pictures go unshown: from each key frame on, only what it takes in time is
    // decoded, until it took a whole group.
    bool m_bShowBehind = false;
    int m_nFrameRate = kDefaultFrameRate;
    int64_t m_nKeyTime = 0;

    std::atomic<uint32_t> m_nStamp{0};
    std::shared_ptr<CDrawTarget> m_target;

    // Picture state shared with the caller's threads.
    mutable std::mutex m_picMtx;
    AVFrame* m_last = nullptr;
    PlayColor m_color;
    QRect m_region;
    PlayDisplayFun m_displayFun = nullptr;
    void* m_pDisplayUser = nullptr;
    PlayDrawFun m_drawFun = nullptr;
    void* m_pDrawUser = nullptr;
    PlayFileEndFun m_fileEndFun = nullptr;
    void* m_pFileEndUser = nullptr;
    PlayInfoFrameFun m_infoFun = nullptr;
    void* m_pInfoUser = nullptr;
    PlayFileEndFun m_fileRefFun = nullptr;
    void* m_pFileRefUser = nullptr;
    bool m_bRefReported = false;
    std::vector<uint8_t> m_yuv;

    std::mutex m_recMtx;
    std::FILE* m_record = nullptr;
    std::unique_ptr<CAviRecorder> m_aviRecord;
};
