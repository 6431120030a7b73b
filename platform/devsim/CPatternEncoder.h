#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// Encodes a moving test pattern that shows the channel, a frame counter and the device clock, and wraps
// each encoded frame in the private frame header. Given a bit rate, it encodes as a camera does (veryfast,
// constant rate) a pattern with sensor noise, so the stream costs a decoder what a camera's does.
class CPatternEncoder
{
public:
    struct Packet
    {
        bool bKey = false;
        std::vector<uint8_t> bytes;
    };

    CPatternEncoder(int channel, int width, int height, int fps, bool h265, int kbps = 0);
    ~CPatternEncoder();
    CPatternEncoder(const CPatternEncoder&) = delete;
    CPatternEncoder& operator=(const CPatternEncoder&) = delete;

    bool Open();
    // Encodes frame number frameNo showing time t; appends zero or more framed packets to out. The encoder
    // may hold frames back at first, so out can stay empty for a call.
    bool Encode(uint32_t frameNo, std::time_t t, bool forceKey, std::vector<uint8_t>& out);
    // Drains frames still held by the encoder.
    void Flush(std::time_t t, std::vector<uint8_t>& out);
    // Encodes frame number frameNo showing time t; appends the bare codec packets.
    bool EncodePackets(uint32_t frameNo, std::vector<Packet>& out, std::time_t t = 0, bool forceKey = false);
    // Appends one bare packet wrapped in the private frame header of a picture of this size and rate.
    static void AppendFramed(const Packet& packet, std::time_t t, int width, int height, int fps, bool h265,
                             std::vector<uint8_t>& out);

private:
    void Draw(uint32_t frameNo, std::time_t t);
    void DrawText(const char* text, int x, int y, int scale);
    void Collect(std::time_t t, std::vector<uint8_t>& out);
    void Receive(std::vector<Packet>& out);

    int m_channel;
    int m_width;
    int m_height;
    int m_fps;
    bool m_h265;
    int m_kbps;
    uint32_t m_noise = 0x9E3779B9u;
    AVCodecContext* m_ctx = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
};
