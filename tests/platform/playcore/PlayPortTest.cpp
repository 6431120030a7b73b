#include "FfProbe.h"
#include "PlayApi.h"
#include "TestStream.h"
#include "WaitFor.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <mutex>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the display callback saw: the last picture's size and the luma of its counter block and body.
struct Seen
{
    std::mutex mtx;
    std::atomic<int> nPictures{0};
    int nWidth = 0;
    int nHeight = 0;
    int nCounterLuma = -1;
    int nBodyLuma = -1;
};

void OnPicture(int, const uint8_t* buf, int, int w, int h, uint32_t, int, void* user)
{
    auto* seen = static_cast<Seen*>(user);
    std::lock_guard lock(seen->mtx);
    seen->nWidth = w;
    seen->nHeight = h;
    seen->nCounterLuma = buf[4 * w + 4];
    seen->nBodyLuma = buf[(h / 2) * w + w / 2];
    ++seen->nPictures;
}

class PlayPortTest : public ::testing::Test
{
protected:
    void Feed(const std::vector<TestFrame>& frames)
    {
        for (const auto& f : frames)
            ASSERT_NE(PlayApi::InputData(lib, kPort, f.bytes.data(), uint32_t(f.bytes.size())), 0);
    }

    static constexpr int kPort = 3;
    CPlayLibrary lib;
    Seen seen;
};

} // namespace

TEST_F(PlayPortTest, DecodesH264AndH265ToTheirSizeAndContent)
{
    struct Case
    {
        bool h265;
        int w;
        int h;
    };
    for (const Case c : {Case{false, 176, 144}, Case{true, 320, 240}}) {
        TestStreamSpec streamSpec;
        streamSpec.bH265 = c.h265;
        streamSpec.nWidth = c.w;
        streamSpec.nHeight = c.h;
        const auto frames = EncodeTestStream(streamSpec);
        ASSERT_NE(PlayApi::OpenStream(lib, kPort, 1 << 20), 0);
        PlayApi::SetDisplayCallBack(lib, kPort, OnPicture, &seen);
        seen.nPictures = 0;
        ASSERT_NE(PlayApi::Play(lib, kPort, 0), 0);
        Feed(frames);
        ASSERT_TRUE(WaitFor([&] { return seen.nPictures == streamSpec.nFrames; })) << seen.nPictures;
        {
            std::lock_guard lock(seen.mtx);
            EXPECT_EQ(seen.nWidth, c.w);
            EXPECT_EQ(seen.nHeight, c.h);
            // The last frame's counter block and body, within the codec's loss.
            EXPECT_NEAR(seen.nBodyLuma, LumaOf(streamSpec.nFrames - 1), 4);
            EXPECT_NEAR(seen.nCounterLuma, 255 - LumaOf(streamSpec.nFrames - 1), 6);
        }
        int w = 0, h = 0;
        EXPECT_NE(PlayApi::GetPictureSize(lib, kPort, &w, &h), 0);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_NE(PlayApi::Stop(lib, kPort), 0);
        EXPECT_NE(PlayApi::CloseStream(lib, kPort), 0);
    }
}

TEST_F(PlayPortTest, FramesCutAcrossInputsDecodeInOrderBesideWholeOnes)
{
    TestStreamSpec streamSpec;
    streamSpec.nFrames = 9;
    const auto frames = EncodeTestStream(streamSpec);
    // Whole frames go on in their own buffers; cut ones through the splitter, behind what waits.
    std::vector<TestFrame> pieces;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (i % 3 != 1) {
            pieces.push_back(frames[i]);
            continue;
        }
        const std::size_t half = frames[i].bytes.size() / 2;
        TestFrame head, tail;
        head.bytes.assign(frames[i].bytes.begin(), frames[i].bytes.begin() + std::ptrdiff_t(half));
        tail.bytes.assign(frames[i].bytes.begin() + std::ptrdiff_t(half), frames[i].bytes.end());
        pieces.push_back(head);
        pieces.push_back(tail);
    }
    ASSERT_NE(PlayApi::OpenStream(lib, kPort, 1 << 20), 0);
    PlayApi::SetDisplayCallBack(lib, kPort, OnPicture, &seen);
    ASSERT_NE(PlayApi::Play(lib, kPort, 0), 0);
    Feed(pieces);
    ASSERT_TRUE(WaitFor([&] { return seen.nPictures == streamSpec.nFrames; })) << seen.nPictures;
    {
        std::lock_guard lock(seen.mtx);
        EXPECT_NEAR(seen.nBodyLuma, LumaOf(streamSpec.nFrames - 1), 4);
    }
    // Stopped and closed with frames still waiting: their buffers go with the port.
    Feed(frames);
    EXPECT_NE(PlayApi::Stop(lib, kPort), 0);
    EXPECT_NE(PlayApi::CloseStream(lib, kPort), 0);
}

TEST_F(PlayPortTest, RecoversAfterGarbageAndAChangeOfCodingAndSize)
{
    TestStreamSpec first;
    TestStreamSpec second;
    second.bH265 = true;
    second.nWidth = 320;
    second.nHeight = 240;
    auto a = EncodeTestStream(first);
    const auto b = EncodeTestStream(second);
    // A truncated frame and garbage between the two streams.
    TestFrame cut = a[1];
    cut.bytes.resize(cut.bytes.size() / 2);
    TestFrame junk;
    junk.bytes.assign(5000, 0x5A);
    std::vector<TestFrame> all = a;
    all.push_back(cut);
    all.push_back(junk);
    all.insert(all.end(), b.begin(), b.end());
    ASSERT_NE(PlayApi::OpenStream(lib, kPort, 1 << 20), 0);
    PlayApi::SetDisplayCallBack(lib, kPort, OnPicture, &seen);
    ASSERT_NE(PlayApi::Play(lib, kPort, 0), 0);
    Feed(all);
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(seen.mtx);
        return seen.nWidth == 320 && seen.nBodyLuma >= 0 && std::abs(seen.nBodyLuma - LumaOf(5)) <= 4;
    }));
    EXPECT_GE(seen.nPictures, second.nFrames);
    PlayApi::Stop(lib, kPort);
    PlayApi::CloseStream(lib, kPort);
}

TEST_F(PlayPortTest, FailsWithAReasonOnBadPortsAndClosedStreams)
{
    const uint8_t byte = 0;
    EXPECT_EQ(PlayApi::InputData(lib, kPort, &byte, 1), 0);
    EXPECT_EQ(lib.LastError(kPort), uint32_t(PlayError_NotOpen));
    EXPECT_EQ(PlayApi::OpenStream(lib, -1, 100), 0);
    EXPECT_EQ(PlayApi::OpenStream(lib, CPlayLibrary::kPortCount, 100), 0);
    EXPECT_EQ(lib.LastError(-1), uint32_t(PlayError_BadPort));
    ASSERT_NE(PlayApi::OpenStream(lib, kPort, 64), 0);
    EXPECT_EQ(PlayApi::OpenStream(lib, kPort, 64), 0);
    EXPECT_EQ(lib.LastError(kPort), uint32_t(PlayError_AlreadyOpen));
    // The pool is full: the data are refused, not cut.
    const std::vector<uint8_t> big(65, 0);
    EXPECT_EQ(PlayApi::InputData(lib, kPort, big.data(), uint32_t(big.size())), 0);
    EXPECT_EQ(lib.LastError(kPort), uint32_t(PlayError_BufferFull));
    EXPECT_EQ(PlayApi::SetColor(lib, kPort, 200, 64, 64, 64), 0);
    EXPECT_EQ(PlayApi::CatchPic(lib, kPort, "/tmp/none.bmp"), 0);
    EXPECT_EQ(lib.LastError(kPort), uint32_t(PlayError_NoPicture));
    EXPECT_NE(PlayApi::CloseStream(lib, kPort), 0);
}

TEST_F(PlayPortTest, RecordingToAnAviPathWritesAnAviFromTheFirstKeyFrame)
{
    struct Case
    {
        bool h265;
        const char* codec;
    };
    for (const Case c : {Case{false, "h264"}, Case{true, "hevc"}}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        TestStreamSpec streamSpec;
        streamSpec.bH265 = c.h265;
        streamSpec.nFrames = 26;
        streamSpec.nAudioBytes = 160;
        auto frames = EncodeTestStream(streamSpec);
        // The recording starts inside a group of pictures: its first pictures cannot be decoded.
        frames.erase(frames.begin(), frames.begin() + 2 * 2);
        const QString path = dir.filePath("rec.avi");
        ASSERT_NE(PlayApi::OpenStream(lib, kPort, 1 << 20), 0);
        ASSERT_NE(PlayApi::StartDataRecord(lib, kPort, path.toLocal8Bit().constData()), 0);
        Feed(frames);
        EXPECT_NE(PlayApi::StopDataRecord(lib, kPort), 0);
        EXPECT_NE(PlayApi::CloseStream(lib, kPort), 0);

        const ProbeResult probe = Probe(path);
        if (!probe.bRan)
            GTEST_SKIP() << "ffprobe missing";
        // 23 pictures from the key frame at 3: 0.92 s at 25 per second.
        EXPECT_EQ(probe.codec, c.codec);
        EXPECT_EQ(probe.nWidth, 176);
        EXPECT_EQ(probe.nHeight, 144);
        EXPECT_EQ(probe.nFrames, 23);
        EXPECT_NEAR(probe.fDuration, 23 / 25.0, 0.05);
    }
}

TEST_F(PlayPortTest, AnAviRecordingPlaysBackAsAFileWithoutItsAudio)
{
    for (const bool h265 : {false, true}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        TestStreamSpec streamSpec;
        streamSpec.bH265 = h265;
        streamSpec.nFrames = 24;
        streamSpec.nAudioBytes = 160;
        const QByteArray path = dir.filePath("rec.avi").toLocal8Bit();
        ASSERT_NE(PlayApi::OpenStream(lib, kPort, 1 << 20), 0);
        ASSERT_NE(PlayApi::StartDataRecord(lib, kPort, path.constData()), 0);
        Feed(EncodeTestStream(streamSpec));
        EXPECT_NE(PlayApi::StopDataRecord(lib, kPort), 0);
        EXPECT_NE(PlayApi::CloseStream(lib, kPort), 0);

        std::atomic<int> ends{0};
        ASSERT_NE(PlayApi::OpenFile(lib, kPort, path.constData()), 0);
        PlayApi::SetDisplayCallBack(lib, kPort, OnPicture, &seen);
        PlayApi::SetFileEndCallBack(
            lib, kPort, [](int, void* user) { ++*static_cast<std::atomic<int>*>(user); }, &ends);
        seen.nPictures = 0;
        ASSERT_NE(PlayApi::Play(lib, kPort, 0), 0);
        ASSERT_TRUE(WaitFor([&] { return ends > 0; })) << h265;
        EXPECT_EQ(seen.nPictures, streamSpec.nFrames) << h265;
        EXPECT_NEAR(PlayApi::GetPlayPos(lib, kPort), 1.0f, 0.01f);
        {
            std::lock_guard lock(seen.mtx);
            EXPECT_EQ(seen.nWidth, streamSpec.nWidth);
            EXPECT_NEAR(seen.nBodyLuma, LumaOf(streamSpec.nFrames - 1), 4);
        }
        EXPECT_NE(PlayApi::Stop(lib, kPort), 0);
        EXPECT_NE(PlayApi::CloseFile(lib, kPort), 0);
    }
}

TEST_F(PlayPortTest, AnAviRecordingKilledMidWayOpensWithItsLength)
{
    TestStreamSpec streamSpec;
    streamSpec.nFrames = 75; // 3 s at 25 per second
    const auto frames = EncodeTestStream(streamSpec);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = dir.filePath("killed.avi").toLocal8Bit();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CPlayLibrary own;
        PlayApi::OpenStream(own, kPort, 1 << 20);
        PlayApi::StartDataRecord(own, kPort, path.constData());
        for (const auto& f : frames)
            PlayApi::InputData(own, kPort, f.bytes.data(), uint32_t(f.bytes.size()));
        raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    const ProbeResult probe = Probe(QString::fromLocal8Bit(path));
    if (!probe.bRan)
        GTEST_SKIP() << "ffprobe missing";
    EXPECT_EQ(probe.codec, "h264");
    // At most about a second is lost, and what the file says it holds is there.
    EXPECT_GE(probe.fDuration, 3.0 - 1.1);
    EXPECT_LE(probe.fDuration, 3.0);
    EXPECT_NEAR(probe.nFrames / 25.0, probe.fDuration, 0.05);
}
