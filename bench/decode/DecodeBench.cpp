// Decodes N simultaneous streams through the decode channels into drawing targets, then the same
// bytes with plain libavcodec, and prints frames per second for both and their ratio.

#include "BenchProcess.h"
#include "Lumba.h"
#include "PatternPackets.h"
#include "TestStream.h"
#include "decode/CDecodeManager.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr int kFrames = 150;

// One phase's rate by the clock and its cost in CPU time of the whole process, which other work on a
// busy machine does not change.
struct Rate
{
    double fps = 0;
    double cpuPerFrame = 0;
};

constexpr int kRepeats = 5;
constexpr int kFeeders = 8;

double Median(std::vector<Rate> rates, double Rate::*field)
{
    std::sort(rates.begin(), rates.end(),
              [field](const Rate& a, const Rate& b) { return a.*field < b.*field; });
    return rates[rates.size() / 2].*field;
}

// Measures a phase that handles the given number of frames.
template <typename Phase> Rate Measure(int frames, Phase phase)
{
    const double cpuStart = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    phase();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {frames / seconds, (ProcessCpuSeconds() - cpuStart) / frames};
}

// Every frame was taken by its decode thread.
bool Drained(CDecodeManager* mgr, int streams)
{
    for (int n = 0; n < streams; ++n) {
        const int port = mgr->GetDecodeChannel(n)->GetCurPort();
        if (Lumba_GetBufferValue(port, 1) > 0 || Lumba_GetSourceBufferRemain(port) > 0)
            return false;
    }
    return true;
}

// The windows are the tiles of a grid of side x side on one 1920 x 1080 window, as a client lays them out.
Rate ChannelsRate(const std::vector<TestFrame>& frames, int streams, int side)
{
    QWidget screen;
    screen.resize(1920, 1080);
    const QSize tile(1920 / side, 1080 / side);
    CDecodeManager* mgr = CDecodeManager::Instance();
    for (int n = 0; n < streams; ++n) {
        auto* window = new QWidget(&screen);
        window->setGeometry(QRect(QPoint(n % side * tile.width(), n / side * tile.height()), tile));
        CDecodeChannel* ch = mgr->GetDecodeChannel(n);
        ch->AddHWnd(OlvarWindowHandle(window->winId()));
        ch->Open(0, DeviceVendor_Olv, true);
        ch->StartPreview(0);
    }
    screen.show();
    QCoreApplication::processEvents();
    return Measure(streams * int(frames.size()), [&] {
        // Data arrive on several threads, as from the devices' connections; the GUI thread only paints.
        std::atomic<int> feeding{0};
        std::vector<std::thread> feeders;
        for (int first = 0; first < std::min(streams, kFeeders); ++first) {
            ++feeding;
            feeders.emplace_back([&, first] {
                for (const auto& f : frames) {
                    for (int n = first; n < streams; n += kFeeders) {
                        // A full buffer waits for its decode thread; spinning would bill the feeder's CPU.
                        while (!mgr->GetDecodeChannel(n)->InputData(0, f.bytes.data(),
                                                                    uint32_t(f.bytes.size()), 0, 0, 0, 0))
                            std::this_thread::sleep_for(std::chrono::microseconds(200));
                    }
                }
                --feeding;
            });
        }
        while (feeding > 0) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (auto& t : feeders)
            t.join();
        // The GUI thread still repaints the windows while it waits.
        while (!Drained(mgr, streams)) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A stop lets each decode thread finish the frame it took.
        for (int n = 0; n < streams; ++n) {
            mgr->GetDecodeChannel(n)->StopPreview(0, false);
            mgr->GetDecodeChannel(n)->Close(0);
        }
    });
}

// The frames' codec packets, their private headers taken off.
std::vector<std::vector<uint8_t>> BarePackets(const std::vector<TestFrame>& frames)
{
    std::vector<std::vector<uint8_t>> packets;
    for (const auto& f : frames) {
        const std::size_t head = f.bKey ? 16 : 8;
        packets.emplace_back(f.bytes.begin() + std::ptrdiff_t(head), f.bytes.end());
    }
    return packets;
}

Rate PlainRate(const std::vector<TestFrame>& frames, int streams)
{
    const auto packets = BarePackets(frames);
    return Measure(streams * int(frames.size()), [&] {
        std::vector<std::thread> threads;
        for (int n = 0; n < streams; ++n)
            threads.emplace_back([&packets] { DecodePlain(packets, false); });
        for (auto& t : threads)
            t.join();
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // An optional window count runs only the rows of that many windows.
    const int filter = argc > 1 ? std::atoi(argv[1]) : 0;
    CDecodeManager::Instance()->CreateDecodeChannels(CDecodeManager::kMaxChannels);
    std::printf("%-10s %8s %14s %14s %7s %14s %14s %9s\n", "stream", "windows", "channels fps",
                "libavcodec fps", "ratio", "channels us/f", "libavcodec us/f", "cpu ratio");
    for (const QSize size : {QSize(1280, 720), QSize(352, 288)}) {
        TestStreamSpec streamSpec;
        streamSpec.nWidth = size.width();
        streamSpec.nHeight = size.height();
        streamSpec.nFrames = kFrames;
        streamSpec.nGop = 25;
        streamSpec.bBusy = true;
        // A camera's usual main and sub stream rates.
        streamSpec.nBitRate = size.width() >= 1280 ? 4'000'000 : 512'000;
        const auto frames = EncodeTestStream(streamSpec);
        for (int streams : {1, 16, 64}) {
            const int side = streams == 1 ? 1 : streams == 16 ? 4 : 8;
            // One window runs the stream several times, so that starting and stopping do not weigh.
            std::vector<TestFrame> run;
            for (int pass = 0; pass < (streams == 1 ? 8 : 1); ++pass)
                run.insert(run.end(), frames.begin(), frames.end());
            if (filter > 0 && filter != streams)
                continue;
            // Alternating runs, each side's median, so that a busy moment weighs on neither alone.
            std::vector<Rate> channels, plain;
            for (int repeat = 0; repeat < kRepeats; ++repeat) {
                channels.push_back(ChannelsRate(run, streams, side));
                plain.push_back(PlainRate(run, streams));
            }
            const double channelsFps = Median(channels, &Rate::fps);
            const double plainFps = Median(plain, &Rate::fps);
            const double channelsCpu = Median(channels, &Rate::cpuPerFrame);
            const double plainCpu = Median(plain, &Rate::cpuPerFrame);
            std::printf("%4dx%-5d %8d %14.0f %14.0f %7.2f %14.0f %14.0f %9.2f\n", size.width(), size.height(),
                        streams, channelsFps, plainFps, plainFps / channelsFps, channelsCpu * 1e6,
                        plainCpu * 1e6, channelsCpu / plainCpu);
        }
    }
    std::printf(
        "one core keeps up with about %.0f streams of 352x288 at 25 fps (plain libavcodec, one thread)\n",
        PlainRate(EncodeTestStream(TestStreamSpec{352, 288, kFrames, 25, 25, false, 0, true, 512'000, {}}), 1)
                .fps /
            25.0);
    CDecodeManager::UnInstance();
    return 0;
}
