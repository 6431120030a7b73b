#include "FfProbe.h"
#include "PlayApi.h"
#include "TestStream.h"
#include "WaitFor.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <utility>
#include <vector>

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

    // Plays the file from its start, counting its pictures anew and its ends into `ends`.
    void PlayFile(const QByteArray& path, std::atomic<int>& ends)
    {
        ASSERT_NE(PlayApi::OpenFile(lib, kPort, path.constData()), 0);
        PlayApi::SetDisplayCallBack(lib, kPort, OnPicture, &seen);
        PlayApi::SetFileEndCallBack(
            lib, kPort, [](int, void* user) { ++*static_cast<std::atomic<int>*>(user); }, &ends);
        seen.nPictures = 0;
        ASSERT_NE(PlayApi::Play(lib, kPort, 0), 0);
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
    // Every piece fed at once stays within what a window may hold, so none is dropped as behind.
    ASSERT_NE(PlayApi::SetDisplayBuf(lib, kPort, uint32_t(pieces.size())), 0);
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

namespace {

// Decoded pictures by stamp and body luma; the first one holds the decode thread until it is let go,
// so frames pile up as behind a window that cannot keep up.
struct HeldFirst
{
    std::mutex mtx;
    std::condition_variable cv;
    bool bHolding = false;
    bool bLetGo = false;
    std::vector<std::pair<uint32_t, int>> pictures;
};

void OnPictureHeld(int, const uint8_t* buf, int, int w, int h, uint32_t stamp, int, void* user)
{
    auto* held = static_cast<HeldFirst*>(user);
    std::unique_lock lock(held->mtx);
    held->pictures.emplace_back(stamp, buf[(h / 2) * w + w / 2]);
    if (held->pictures.size() == 1) {
        held->bHolding = true;
        held->cv.wait(lock, [held] { return held->bLetGo; });
    }
}

// Plays the stream with its first picture holding the decode thread until the rest is queued behind it.
void PlayHeldBehind(CPlayLibrary& lib, int nPort, const std::vector<TestFrame>& frames, HeldFirst& held)
{
    ASSERT_NE(PlayApi::OpenStream(lib, nPort, 1 << 20), 0);
    PlayApi::SetDisplayCallBack(lib, nPort, OnPictureHeld, &held);
    ASSERT_NE(PlayApi::Play(lib, nPort, 0), 0);
    const auto feed = [&](const TestFrame& f) {
        ASSERT_NE(PlayApi::InputData(lib, nPort, f.bytes.data(), uint32_t(f.bytes.size())), 0);
    };
    feed(frames.front());
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(held.mtx);
        return held.bHolding;
    }));
    for (auto f = frames.begin() + 1; f != frames.end(); ++f)
        feed(*f);
    {
        std::lock_guard lock(held.mtx);
        held.bLetGo = true;
    }
    held.cv.notify_all();
}

} // namespace

TEST_F(PlayPortTest, AWindowBehindDropsToTheNextKeyFrameAndShowsEveryGroup)
{
    TestStreamSpec streamSpec;
    constexpr int kGroups = 4;
    streamSpec.nGop = 10;
    streamSpec.nFrames = kGroups * streamSpec.nGop;
    // One frame a second: the stamp counts the frames since the key frame.
    streamSpec.nFrameRate = 1;
    const auto frames = EncodeTestStream(streamSpec);
    for (int i = 0; i < streamSpec.nFrames; ++i)
        ASSERT_EQ(frames[std::size_t(i)].bKey, i % streamSpec.nGop == 0) << i;
    HeldFirst held;
    PlayHeldBehind(lib, kPort, frames, held);
    const int last = streamSpec.nFrames - 1;
    const auto caughtUp = [&] {
        std::lock_guard lock(held.mtx);
        const auto& [stamp, luma] = held.pictures.back();
        return stamp - held.pictures.front().first == uint32_t(last % streamSpec.nGop) &&
               std::abs(luma - LumaOf(last)) <= 4;
    };
    ASSERT_TRUE(WaitFor(caughtUp));
    EXPECT_NE(PlayApi::Stop(lib, kPort), 0);
    EXPECT_NE(PlayApi::CloseStream(lib, kPort), 0);

    // The place in its group comes from the stamp, the group from the luma.
    std::vector<int> decoded;
    for (const auto& [stamp, luma] : held.pictures) {
        const int place = int(stamp - held.pictures.front().first);
        ASSERT_LT(place, streamSpec.nGop);
        int found = -1;
        for (int g = 0; g < kGroups; ++g) {
            if (std::abs(luma - LumaOf(g * streamSpec.nGop + place)) <= 4)
                found = g * streamSpec.nGop + place;
        }
        ASSERT_GE(found, 0) << "stamp " << stamp << " luma " << luma;
        decoded.push_back(found);
    }
    EXPECT_LT(int(decoded.size()), streamSpec.nFrames) << "every frame was decoded";
    std::vector<bool> groupShown(kGroups, false);
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        groupShown[std::size_t(decoded[i] / streamSpec.nGop)] = true;
        if (i > 0) {
            EXPECT_GT(decoded[i], decoded[i - 1]);
        }
        // A frame after a dropped one would lack its reference: only a key frame may follow a gap.
        if (decoded[i] % streamSpec.nGop != 0) {
            EXPECT_TRUE(i > 0 && decoded[i - 1] == decoded[i] - 1) << "frame " << decoded[i];
        }
    }
    for (int g = 0; g < kGroups; ++g)
        EXPECT_TRUE(groupShown[std::size_t(g)]) << "group " << g << " never shown";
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
        ASSERT_NO_FATAL_FAILURE(PlayFile(path, ends));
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

// An idle port sleeps without a time-out: data, a command and the stop each wake it.
TEST_F(PlayPortTest, AnIdlePortWakesForDataACommandAndItsStop)
{
    // Fewer frames than the display buffer holds: none is dropped as late.
    const TestStreamSpec streamSpec;
    const auto frames = EncodeTestStream(streamSpec);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = dir.filePath("rec.avi").toLocal8Bit();

    // A stream that waits for data: it is recorded, so the file below can play it back.
    ASSERT_NE(PlayApi::OpenStream(lib, kPort, 1 << 20), 0);
    PlayApi::SetDisplayCallBack(lib, kPort, OnPicture, &seen);
    ASSERT_NE(PlayApi::Play(lib, kPort, 0), 0);
    ASSERT_NE(PlayApi::StartDataRecord(lib, kPort, path.constData()), 0);
    Feed(frames);
    ASSERT_TRUE(WaitFor([&] { return seen.nPictures == streamSpec.nFrames; })) << seen.nPictures;
    EXPECT_NE(PlayApi::StopDataRecord(lib, kPort), 0);
    // Asleep again with nothing left: the stop still ends it.
    EXPECT_NE(PlayApi::Stop(lib, kPort), 0);
    EXPECT_NE(PlayApi::CloseStream(lib, kPort), 0);

    std::atomic<int> ends{0};
    ASSERT_NO_FATAL_FAILURE(PlayFile(path, ends));
    ASSERT_TRUE(WaitFor([&] { return ends == 1; }));
    // At its end the port sleeps; a new position wakes it to play the file again.
    ASSERT_NE(PlayApi::SetPlayPos(lib, kPort, 0.0f), 0);
    ASSERT_TRUE(WaitFor([&] { return ends == 2; }));
    EXPECT_EQ(seen.nPictures, 2 * streamSpec.nFrames);
    // Paused, it sleeps until a step.
    ASSERT_NE(PlayApi::Pause(lib, kPort, 1), 0);
    ASSERT_NE(PlayApi::SetPlayPos(lib, kPort, 0.0f), 0);
    const int shown = seen.nPictures;
    ASSERT_NE(PlayApi::NextFrame(lib, kPort), 0);
    ASSERT_TRUE(WaitFor([&] { return seen.nPictures > shown; }));
    EXPECT_NE(PlayApi::Stop(lib, kPort), 0);
    EXPECT_NE(PlayApi::CloseFile(lib, kPort), 0);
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

// Under overload the groups a grid drops go round its windows: one that dropped the end of its last group
// decodes the next one whole while its queue stays within twice what a window may hold.
TEST_F(PlayPortTest, AWindowThatDroppedAGroupDecodesTheNextWhileLessThanTwiceAsFarBehind)
{
    TestStreamSpec streamSpec;
    // Twelve frames a group against the eight a window holds: the second group's frames queue up
    // between once and twice that many.
    streamSpec.nGop = 12;
    streamSpec.nFrames = 2 * streamSpec.nGop;
    streamSpec.nFrameRate = 1;
    const auto frames = EncodeTestStream(streamSpec);
    HeldFirst held;
    PlayHeldBehind(lib, kPort, frames, held);
    const std::size_t expected = 1 + std::size_t(streamSpec.nGop);
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(held.mtx);
        return held.pictures.size() >= expected;
    })) << "the second group was not decoded whole";
    ASSERT_TRUE(WaitFor([&] { return PlayApi::GetSourceBufferRemain(lib, kPort) == 0; }));
    EXPECT_NE(PlayApi::Stop(lib, kPort), 0);
    EXPECT_NE(PlayApi::CloseStream(lib, kPort), 0);
    std::lock_guard lock(held.mtx);
    // The first group's key frame, then the whole second group in order.
    ASSERT_EQ(held.pictures.size(), expected);
    for (std::size_t i = 1; i < expected; ++i) {
        const int frame = streamSpec.nGop + int(i) - 1;
        EXPECT_NEAR(held.pictures[i].second, LumaOf(frame), 4) << "picture " << i;
    }
}
