#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

struct AVCodecParserContext;
struct AVCodecContext;
struct AVFormatContext;

// One RTSP stream read through libavformat, handed on as whole pictures in the private frame header:
// packets of one RTP time stamp are joined, the stream starts on a key frame, the SDP's parameter sets go
// in front of key frames that lack them and the picture size comes from the SPS. Every wait is bounded by
// the read time-out, and Stop interrupts a read in progress.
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
    // Reads on a thread of its own; onEnd runs once when the stream fails or goes silent (not after Stop).
    void Start(Sink sink, std::function<void()> onEnd);
    void Stop();

private:
    static int Interrupt(void* opaque);
    void ReadLoop();
    void TakeVideo(const uint8_t* data, std::size_t size, int64_t pts);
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
    std::thread m_thread;
    Sink m_sink;
    std::function<void()> m_onEnd;

    // The access unit being joined.
    std::vector<uint8_t> m_unit;
    std::vector<uint8_t> m_unitParams;
    int64_t m_unitPts = 0;
    bool m_unitHasSlice = false;
    bool m_unitKey = false;
    bool m_unitHasParams = false;
    bool m_started = false;
    int m_width = 0;
    int m_height = 0;
};
