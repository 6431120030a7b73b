/*
 * Encodes a channel's pattern stream with CPatternEncoder and decodes such packets again with
 * plain libavcodec. PatternPackets gathers the whole framed stream in one buffer, and Split then
 * cuts that buffer at its headers into bare packets. DecodePlain takes the resulting list, so both
 * must be given the same h265 flag.
 */
#include "PatternPackets.h"

#include "CPatternEncoder.h"

#include <cstddef>
#include <ctime>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

constexpr uint8_t kKeyMark = 0xFC;
constexpr uint8_t kVideoMark = 0xFD;
constexpr std::size_t kKeyHead = 16;
constexpr std::size_t kVideoHead = 8;

// Puts the bytes together lowest first on any host: 10 27 00 00 gives 0x2710, which is 10000.
uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Cuts framed bytes into their packets; stops at anything that is not a video frame header.
void Split(const std::vector<uint8_t>& framed, std::vector<std::vector<uint8_t>>& out)
{
    std::size_t at = 0;
    while (at + kVideoHead <= framed.size()) {
        // The mark is the header's fourth byte; the loop condition guarantees that a whole short
        // header is there to read.
        const uint8_t mark = framed[at + 3];
        const std::size_t head = mark == kKeyMark ? kKeyHead : mark == kVideoMark ? kVideoHead : 0;
        if (head == 0 || at + head > framed.size())
            return;
        // In both headers the payload length is the last four bytes: offset 12 of a key frame's
        // header, offset 4 of the other.
        const std::size_t length = Le32(&framed[at + head - 4]);
        // A packet cut short by the end of the buffer is dropped, not passed on in part.
        if (at + head + length > framed.size())
            return;
        out.emplace_back(framed.begin() + std::ptrdiff_t(at + head),
                         framed.begin() + std::ptrdiff_t(at + head + length));
        at += head + length;
    }
}

} // namespace

std::vector<std::vector<uint8_t>> PatternPackets(int channel, int width, int height, int fps, bool h265,
                                                 int frames)
{
    CPatternEncoder encoder(channel, width, height, fps, h265);
    std::vector<std::vector<uint8_t>> packets;
    if (!encoder.Open())
        return packets;
    const std::time_t start = std::time(nullptr);
    std::vector<uint8_t> framed;
    // The time moves in whole seconds: at 25 fps frames 0 to 24 carry start, and frame 25 carries
    // start + 1.
    for (int n = 0; n < frames; ++n)
        encoder.Encode(uint32_t(n), start + n / fps, n == 0, framed);
    // Flush writes to the same buffer, so it has to come before Split.
    encoder.Flush(start + frames / fps, framed);
    Split(framed, packets);
    return packets;
}

int DecodePlain(const std::vector<std::vector<uint8_t>>& packets, bool h265)
{
    const AVCodec* codec = avcodec_find_decoder(h265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->thread_count = 1;
    int pictures = 0;
    if (avcodec_open2(ctx, codec, nullptr) == 0) {
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        auto drain = [&] {
            while (avcodec_receive_frame(ctx, frame) >= 0) {
                ++pictures;
                av_frame_unref(frame);
            }
        };
        for (const auto& p : packets) {
            packet->data = const_cast<uint8_t*>(p.data());
            packet->size = int(p.size());
            avcodec_send_packet(ctx, packet);
            // Taking the pictures out after each packet keeps the decoder ready to accept the next
            // one.
            drain();
        }
        // A null packet marks the end of the stream, so the decoder gives out the pictures it
        // still holds.
        avcodec_send_packet(ctx, nullptr);
        drain();
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    avcodec_free_context(&ctx);
    return pictures;
}
