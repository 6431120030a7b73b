// Decodes N simultaneous streams through the decode channels into drawing targets, then the same
// bytes with plain libavcodec, and prints frames per second for both and their ratio.

#include "Lumba.h"
#include "TestStream.h"
#include "decode/CDecodeManager.h"

#include <QApplication>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

constexpr int kFrames = 150;

// Pictures told so far; the main thread waits for a count without polling.
struct Counter
{
    std::mutex mtx;
    std::condition_variable cv;
    int nDecoded = 0;
};

void Count(int, const uint8_t*, int, int, int, uint32_t, int, void* user)
{
    auto* counter = static_cast<Counter*>(user);
    {
        std::lock_guard lock(counter->mtx);
        ++counter->nDecoded;
    }
    counter->cv.notify_one();
}

double ChannelsFps(const std::vector<TestFrame>& frames, int streams, QSize tile)
{
    std::vector<std::unique_ptr<QWidget>> windows;
    Counter counter;
    CDecodeManager* mgr = CDecodeManager::Instance();
    for (int n = 0; n < streams; ++n) {
        windows.push_back(std::make_unique<QWidget>());
        windows.back()->resize(tile);
        windows.back()->show();
        CDecodeChannel* ch = mgr->GetDecodeChannel(n);
        ch->AddHWnd(OlvarWindowHandle(windows.back()->winId()));
        ch->Open(0, DeviceVendor_Olv, true);
        ch->StartPreview(0);
        // After the start, which registers the channel's own display callback on the same port.
        Lumba_SetDisplayCallBack(ch->GetCurPort(), Count, &counter);
    }
    QCoreApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    for (const auto& f : frames) {
        for (int n = 0; n < streams; ++n) {
            while (
                !mgr->GetDecodeChannel(n)->InputData(0, f.bytes.data(), uint32_t(f.bytes.size()), 0, 0, 0, 0))
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
    }
    for (;;) {
        // The GUI thread still repaints the windows while it waits.
        QCoreApplication::processEvents();
        std::unique_lock lock(counter.mtx);
        if (counter.cv.wait_for(lock, std::chrono::milliseconds(20),
                                [&] { return counter.nDecoded >= streams * kFrames; }))
            break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (int n = 0; n < streams; ++n) {
        mgr->GetDecodeChannel(n)->StopPreview(0, false);
        mgr->GetDecodeChannel(n)->Close(0);
    }
    return streams * kFrames / seconds;
}

void DecodePlain(const std::vector<TestFrame>& frames)
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->thread_count = 1;
    avcodec_open2(ctx, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    for (const auto& f : frames) {
        const std::size_t head = f.bKey ? 16 : 8;
        packet->data = const_cast<uint8_t*>(f.bytes.data() + head);
        packet->size = int(f.bytes.size() - head);
        avcodec_send_packet(ctx, packet);
        while (avcodec_receive_frame(ctx, frame) >= 0)
            av_frame_unref(frame);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
}

double PlainFps(const std::vector<TestFrame>& frames, int streams)
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int n = 0; n < streams; ++n)
        threads.emplace_back(DecodePlain, std::cref(frames));
    for (auto& t : threads)
        t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return streams * kFrames / seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    CDecodeManager::Instance()->CreateDecodeChannels(CDecodeManager::kMaxChannels);
    std::printf("%-10s %8s %14s %14s %7s\n", "stream", "windows", "channels fps", "libavcodec fps", "ratio");
    for (const QSize size : {QSize(1280, 720), QSize(352, 288)}) {
        TestStreamSpec streamSpec;
        streamSpec.nWidth = size.width();
        streamSpec.nHeight = size.height();
        streamSpec.nFrames = kFrames;
        streamSpec.nGop = 25;
        streamSpec.bBusy = true;
        const auto frames = EncodeTestStream(streamSpec);
        for (int streams : {1, 16, 64}) {
            // Tiles of a grid of that many windows on a 1920 x 1080 screen.
            const int side = streams == 1 ? 1 : streams == 16 ? 4 : 8;
            const double channels = ChannelsFps(frames, streams, QSize(1920 / side, 1080 / side));
            const double plain = PlainFps(frames, streams);
            std::printf("%4dx%-5d %8d %14.0f %14.0f %7.2f\n", size.width(), size.height(), streams, channels,
                        plain, plain / channels);
        }
    }
    std::printf(
        "one core keeps up with about %.0f streams of 352x288 at 25 fps (plain libavcodec, one thread)\n",
        PlainFps(EncodeTestStream(TestStreamSpec{352, 288, kFrames, 25, 25, false, 0, true, {}}), 1) / 25.0);
    CDecodeManager::UnInstance();
    return 0;
}
