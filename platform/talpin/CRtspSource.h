#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct AVCodecParserContext;
struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;

// One RTSP stream read through libavformat, handed on as whole pictures in the private frame header:
// packets of one RTP time stamp are joined (only a first slice starts another picture within one), the
// stream starts on a key frame or a recovery point, the SDP's parameter sets go in front of key frames
// that lack them and the picture size comes from the SPS. RTP comes interleaved over TCP, over UDP where
// the server refuses TCP. A stream the server ends is opened again. Every wait is bounded by the read
// time-out, and Stop interrupts a read or a pause in progress.
class CRtspSource
{
public:
    struct Picture
    {
        bool key = false;
        bool audio = false;
        int width = 0;
        int height = 0;
        // Header and data, as the own devices send them.
        std::vector<uint8_t> framed;
    };
    using Sink = std::function<void(const Picture&)>;

    CRtspSource() = default;
    ~CRtspSource();
    CRtspSource(const CRtspSource&) = delete;
    CRtspSource& operator=(const CRtspSource&) = delete;

    // Connects and reads the SDP within timeoutMs; false when the server does not answer, refuses the
    // credentials in the URL or offers no H.264 or H.265 video.
    bool Open(const std::string& url, int timeoutMs);
    // Reads on a thread of its own until Stop; a stream that fails or goes silent is opened again, after
    // pauses that grow from 1 s to 30 s.
    void Start(Sink sink);
    void Stop();

private:
    static int Interrupt(void* opaque);
    bool Connect();
    int OpenInput(const char* transport);
    void Close();
    // Reads until the stream ends; true when a picture came.
    bool Read(AVPacket* packet);
    // False when stopped meanwhile.
    bool Pause(int ms);
    void ReadLoop();
    void TakeVideo(const uint8_t* data, std::size_t size, int64_t pts);
    void Add(const uint8_t* nal, std::size_t size);
    void Flush();
    void Emit(bool audio, const std::vector<uint8_t>& bytes, bool key);

    AVFormatContext* m_ctx = nullptr;
    AVCodecParserContext* m_parser = nullptr;
    AVCodecContext* m_parserCodec = nullptr;
    int m_video = -1;
    int m_audio = -1;
    bool m_h265 = false;
    int m_timeoutMs = 5000;
    std::vector<uint8_t> m_paramSets;
    std::atomic<bool> m_stop{false};
    std::atomic<int64_t> m_deadline{0};
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseCv;
    std::thread m_thread;
    Sink m_sink;
    std::string m_url;

    // The access unit being joined.
    std::vector<uint8_t> m_unit;
    std::vector<uint8_t> m_unitParams;
    // libavformat's "no time" until a packet tells it.
    int64_t m_unitPts = INT64_MIN;
    bool m_unitHasSlice = false;
    bool m_unitKey = false;
    bool m_unitHasParams = false;
    bool m_unitRecovery = false;
    // What may open the next picture, seen after the slices of this one.
    std::vector<std::vector<uint8_t>> m_pending;
    bool m_started = false;
    int m_width = 0;
    int m_height = 0;
};
