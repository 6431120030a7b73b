/*
 * Encodes generated or supplied pictures with libavcodec and wraps the packets in the private
 * frame format, giving player tests streams whose content they can predict. EncodeTestStream sends
 * one picture at a time and empties the encoder after each, and its packets pass through
 * AppendFrame, which puts the private head in front. InfoFrame builds an information frame by hand
 * without the encoder, and Concat joins frames into one run of bytes.
 */
#include "TestStream.h"

#include "PrivateHead.h"

#include <cstring>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

namespace {

// Appends one private frame to out. The date in the head is fixed, so it does not depend on the
// clock.
void AppendFrame(std::vector<TestFrame>& out, int type, const uint8_t* data, uint32_t len,
                 const TestStreamSpec& streamSpec, bool h265)
{
    STD_H264_PACKET_INFO info{};
    info.pPacketBuffer = data;
    info.nYear = 2016;
    info.nMonth = 3;
    info.nDay = 5;
    info.nHour = 14;
    info.nMinute = 7;
    info.nSecond = 9;
    info.dwFrameRate = uint32_t(streamSpec.nFrameRate);
    info.uWidth = uint16_t(streamSpec.nWidth);
    info.uHeight = uint16_t(streamSpec.nHeight);
    TestFrame frame;
    frame.bKey = type == PrivateFrame_Key;
    frame.bAudio = type == PrivateFrame_Audio;
    // Room is made for a key frame's head first. WritePrivateHead returns the length it really
    // wrote, the data goes right behind that, and the resize after the copy cuts off what is left
    // over.
    frame.bytes.resize(kPrivateKeyHeadSize + len);
    const std::size_t head =
        WritePrivateHead(frame.bytes.data(), type, len, info, h265 ? kPrivateCodecH265 : kPrivateCodecH264);
    std::memcpy(frame.bytes.data() + head, data, len);
    frame.bytes.resize(head + len);
    out.push_back(std::move(frame));
}

} // namespace

std::vector<TestFrame> EncodeTestStream(const TestStreamSpec& streamSpec)
{
    av_log_set_level(AV_LOG_ERROR);
    const AVCodec* codec = avcodec_find_encoder_by_name(streamSpec.bH265 ? "libx265" : "libx264");
    if (!codec)
        throw std::runtime_error("encoder missing");
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->width = streamSpec.nWidth;
    ctx->height = streamSpec.nHeight;
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    ctx->time_base = AVRational{1, streamSpec.nFrameRate};
    ctx->gop_size = streamSpec.nGop;
    ctx->max_b_frames = 0;
    // A buffer as large as the rate holds one second of stream: at 500000 bits per second it is
    // 500000 bits. The cast means the rate has to fit an int.
    if (streamSpec.nBitRate > 0) {
        ctx->bit_rate = streamSpec.nBitRate;
        ctx->rc_max_rate = streamSpec.nBitRate;
        ctx->rc_buffer_size = int(streamSpec.nBitRate);
    }
    av_opt_set(ctx->priv_data, "preset", "ultrafast", 0);
    av_opt_set(ctx->priv_data, "tune", "zerolatency", 0);
    if (streamSpec.bH265)
        av_opt_set(ctx->priv_data, "x265-params", "log-level=none", 0);
    const std::size_t lumaBytes = std::size_t(streamSpec.nWidth) * std::size_t(streamSpec.nHeight);
    // A 176 x 144 picture needs 25344 luma bytes and 38016 in all. A yuv of another size, also an
    // empty one, selects the generated pictures instead.
    const bool fixed = streamSpec.yuv.size() == lumaBytes * 3 / 2;
    // For 8-bit video libx264 treats a constant quantizer of 0 as lossless.
    if (fixed && !streamSpec.bH265)
        av_opt_set(ctx->priv_data, "qp", "0", 0);
    if (avcodec_open2(ctx, codec, nullptr) < 0)
        throw std::runtime_error("encoder open failed");
    AVFrame* picture = av_frame_alloc();
    // Size and format must be set before av_frame_get_buffer, which computes the planes from them.
    // It may pad the rows, so the code below steps by linesize and not by width.
    picture->width = streamSpec.nWidth;
    picture->height = streamSpec.nHeight;
    picture->format = AV_PIX_FMT_YUV420P;
    av_frame_get_buffer(picture, 0);
    AVPacket* packet = av_packet_alloc();
    std::vector<TestFrame> out;
    const std::vector<uint8_t> audio(std::size_t(streamSpec.nAudioBytes), 0xD5);
    // Takes out what the encoder has ready. A negative result ends the loop, be it a wish for more
    // input or the end of the stream after the flush.
    auto drain = [&] {
        while (avcodec_receive_packet(ctx, packet) >= 0) {
            const bool key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
            AppendFrame(out, key ? PrivateFrame_Key : PrivateFrame_Video, packet->data,
                        uint32_t(packet->size), streamSpec, streamSpec.bH265);
            if (streamSpec.nAudioBytes > 0)
                AppendFrame(out, PrivateFrame_Audio, audio.data(), uint32_t(audio.size()), streamSpec,
                            streamSpec.bH265);
            av_packet_unref(packet);
        }
    };
    for (int i = 0; i < streamSpec.nFrames; ++i) {
        // The encoder may still hold a reference to the last picture's buffer. This call gives the
        // frame a buffer of its own in that case, so drawing does not change a picture in use.
        av_frame_make_writable(picture);
        if (fixed) {
            uint8_t* src[4] = {};
            int srcLines[4] = {};
            // Alignment 1 means that the source planes are packed without gaps: at 176 x 144 the
            // second starts at byte 25344 and the third at 31680.
            av_image_fill_arrays(src, srcLines, streamSpec.yuv.data(), AV_PIX_FMT_YUV420P, streamSpec.nWidth,
                                 streamSpec.nHeight, 1);
            av_image_copy(picture->data, picture->linesize, const_cast<const uint8_t**>(src), srcLines,
                          AV_PIX_FMT_YUV420P, streamSpec.nWidth, streamSpec.nHeight);
            picture->pts = i;
            avcodec_send_frame(ctx, picture);
            drain();
            continue;
        }
        // LumaOf stays within 40 to 199, so the inverse used for the counter block also fits a
        // byte. Frame 0 gives 40, frame 1 gives 77 and frame 5 gives 65.
        const int luma = LumaOf(i);
        for (int y = 0; y < streamSpec.nHeight; ++y) {
            uint8_t* row = picture->data[0] + y * picture->linesize[0];
            std::memset(row, luma, std::size_t(streamSpec.nWidth));
            for (int x = 0; streamSpec.bBusy && x < streamSpec.nWidth; ++x)
                row[x] = uint8_t(((x + 3 * i) * 2654435761u ^ (y + i) * 40503u) >> 11);
            // Drawn after the texture, so the block stays readable in busy pictures too. The
            // picture must be at least kCounterBlock pixels wide.
            if (y < kCounterBlock)
                std::memset(picture->data[0] + y * picture->linesize[0], 255 - luma, kCounterBlock);
        }
        for (int p = 1; p < 3; ++p) {
            for (int y = 0; y < streamSpec.nHeight / 2; ++y)
                std::memset(picture->data[p] + y * picture->linesize[p], 128,
                            std::size_t(streamSpec.nWidth / 2));
        }
        picture->pts = i;
        avcodec_send_frame(ctx, picture);
        drain();
    }
    // A null frame tells the encoder that no more input comes. The packets it still holds are
    // drained before the context is freed.
    avcodec_send_frame(ctx, nullptr);
    drain();
    av_packet_free(&packet);
    av_frame_free(&picture);
    avcodec_free_context(&ctx);
    return out;
}

// The length word counts the kind and value words as well as the record, but not the start bytes
// or itself. A record of 12 bytes gives 20, stored as 14 00 00 00 in hex, in a frame of 28 bytes.
TestFrame InfoFrame(int nKind, int nValue, const void* pRecord, uint32_t nLen)
{
    TestFrame frame;
    const uint32_t content = nLen + 8;
    const uint32_t words[3] = {content, uint32_t(nKind), uint32_t(nValue)};
    frame.bytes = {0x00, 0x00, 0x01, 0xF9};
    for (uint32_t w : words) {
        for (int b = 0; b < 4; ++b)
            frame.bytes.push_back(uint8_t(w >> (8 * b)));
    }
    const auto* record = static_cast<const uint8_t*>(pRecord);
    frame.bytes.insert(frame.bytes.end(), record, record + nLen);
    return frame;
}

std::vector<uint8_t> Concat(const std::vector<TestFrame>& frames)
{
    std::vector<uint8_t> all;
    for (const auto& f : frames)
        all.insert(all.end(), f.bytes.begin(), f.bytes.end());
    return all;
}

// libx265 keeps allocations of its encoders until the process ends.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this function by its name and leaves out leaks whose call stack matches
    // the pattern.
    return "leak:libx265\n";
}
