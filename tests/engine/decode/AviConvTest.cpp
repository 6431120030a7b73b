/*
 * Writes AVI files from encoded or hand-made frames and checks them by their parsed layout and,
 * where ffprobe is installed, by what it reads. A writer runs from aviConv_init through
 * aviConv_addFrame to aviConv_free, which joins the index from the ".idx" side file into the AVI
 * and removes that file. If the process dies before the free, aviConv_recover does this from what
 * reached the disk. The A-law decoder behind the sound track is tested on its own first.
 */
#include "store/AviConv.h"
#include "DecodeTestSupport.h"
#include "TestStream.h"
#include "Tovrin.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Feeds every frame of the stream through the parser into the writer; the results of addFrame.
std::vector<int> Write(AviConvHandle avi, const std::vector<TestFrame>& frames)
{
    // Holds one result per frame the parser hands out, in order. The inner loop empties the parser
    // after each input, and each frame is written before the next is asked for, as info points at
    // the parser's data.
    std::vector<int> results;
    H264_PARSER_HANDLE parser = H264_PARSER_CreateEx(nullptr, 0, 1024000);
    for (const auto& f : frames) {
        H264_PARSER_InputData(parser, f.bytes.data(), uint32_t(f.bytes.size()));
        while (H264_FRAME_INFO* info = H264_PARSER_GetNextFrame(parser))
            results.push_back(aviConv_addFrame(avi, info->pHeader, int(info->nLength), info));
    }
    H264_PARSER_Destroy(parser);
    return results;
}

class AviConvTest : public ::testing::Test
{
protected:
    QString Path(const char* name) const { return dir.filePath(name); }
    // A new folder for each test, removed with the fixture.
    QTemporaryDir dir;
};

} // namespace

TEST(G711, ExpandsALawByTheItuTable)
{
    const uint8_t in[] = {0x00, 0x80, 0x55, 0xD5, 0x2A, 0xAA, 0x7F, 0x01};
    // A-law flips the bits of 0x55 and keeps the sign in the top bit, where clear means negative.
    // 0x01 becomes 0x54: segment 5, step 4, so (4 * 16 + 8 + 256) << 4 = 5248, negated.
    const int16_t want[] = {-5504, 5504, -8, 8, -32256, 32256, -848, -5248};
    int16_t out[8] = {};
    int len = 0;
    EXPECT_EQ(g711a_Decode(in, out, 8, &len), 1);
    // The length counts bytes, not samples: 8 codes give 8 samples of 2 bytes.
    EXPECT_EQ(len, 16);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out[i], want[i]) << i;
}

TEST_F(AviConvTest, WritesAValidFileFromTheFirstKeyFrameThatFfprobeReads)
{
    TestStreamSpec streamSpec;
    streamSpec.nFrames = 7;
    streamSpec.nAudioBytes = 161;
    auto frames = EncodeTestStream(streamSpec);
    // Start in the middle of a group: frames before the first key frame are left out.
    frames.erase(frames.begin(), frames.begin() + 2);
    AviConvHandle avi = aviConv_init(Path("a.avi").toLocal8Bit().constData());
    ASSERT_NE(avi, nullptr);
    const auto results = Write(avi, frames);
    // The stream now starts between key frames, so its first frame is refused.
    EXPECT_EQ(results.front(), -1);
    ASSERT_EQ(aviConv_free(avi), 0);
    EXPECT_FALSE(QFile::exists(Path("a.avi.idx")));

    const AviLayout layout = ParseAvi(Path("a.avi"));
    ASSERT_TRUE(layout.bValid);
    // Frames 3 to 6 from the key frame at 3, each followed by 161 bytes of audio (322 bytes PCM).
    EXPECT_EQ(layout.nTotalFrames, 4u);
    EXPECT_EQ(layout.nStreams, 2u);
    // Four pictures and four pieces of sound, taking turns from the picture at 0.
    ASSERT_EQ(layout.index.size(), 8u);
    ASSERT_EQ(layout.chunks.size(), layout.index.size());
    // Offsets count from the "movi" tag, whose own 4 bytes precede the first chunk; the flag 0x10
    // marks a key frame.
    EXPECT_EQ(layout.index[0].nOffset, 4u);
    EXPECT_EQ(layout.index[0].nFlags, 0x10u);
    for (std::size_t i = 0; i < layout.index.size(); ++i) {
        EXPECT_EQ(layout.index[i].id, i % 2 ? "01wb" : "00dc");
        EXPECT_EQ(layout.index[i].nOffset, layout.chunks[i].nOffset);
        EXPECT_EQ(layout.index[i].nSize, layout.chunks[i].nSize);
        if (i % 2) {
            EXPECT_EQ(layout.index[i].nSize, 322u);
        }
    }
    const ProbeResult probe = Probe(Path("a.avi"));
    // The layout checks above have already run, so a machine without ffprobe skips only the rest.
    if (!probe.bRan)
        GTEST_SKIP() << "ffprobe missing";
    EXPECT_EQ(probe.codec, "h264");
    EXPECT_EQ(probe.nWidth, 176);
    EXPECT_EQ(probe.nHeight, 144);
    EXPECT_EQ(probe.nFrames, 4);
}

TEST_F(AviConvTest, ARecordingKilledMidWayOpensWithItsLengthAndIsFinishedLater)
{
    TestStreamSpec streamSpec;
    streamSpec.nFrames = 60; // 2.4 s at 25 frames per second
    const auto frames = EncodeTestStream(streamSpec);
    const QByteArray path = Path("crash.avi").toLocal8Bit();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AviConvHandle avi = aviConv_init(path.constData());
        Write(avi, frames);
        // SIGKILL leaves no chance to finish the file. It also keeps the child from running the
        // fixture's destructor, which would delete the folder the parent still needs.
        raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    const ProbeResult cut = Probe(QString::fromLocal8Bit(path));
    if (!cut.bRan)
        GTEST_SKIP() << "ffprobe missing";
    EXPECT_EQ(cut.codec, "h264");
    EXPECT_EQ(cut.nWidth, 176);
    EXPECT_EQ(cut.nHeight, 144);
    // At most about a second is lost.
    EXPECT_GE(cut.fDuration, 2.4 - 1.0);
    EXPECT_LE(cut.fDuration, 2.4);

    // Finished: every whole chunk that reached the file is indexed and counted.
    ASSERT_EQ(aviConv_recover(path.constData()), 0);
    EXPECT_FALSE(QFile::exists(Path("crash.avi.idx")));
    const AviLayout layout = ParseAvi(Path("crash.avi"));
    ASSERT_TRUE(layout.bValid);
    // Recovery may find more pictures than the cut file showed, but not fewer: a duration of 1.4
    // s, say, demands at least 35.
    EXPECT_GE(layout.nTotalFrames, uint32_t(std::lround(cut.fDuration * 25)));
    EXPECT_LE(layout.nTotalFrames, 60u);
    // This stream has no sound, so there is one index entry per picture.
    ASSERT_EQ(layout.index.size(), layout.nTotalFrames);
    EXPECT_EQ(layout.index[0].nFlags, 0x10u);
    const ProbeResult finished = Probe(Path("crash.avi"));
    EXPECT_EQ(finished.nFrames, int(layout.nTotalFrames));
    // The tolerance is a little more than one picture, which lasts 0.04 s.
    EXPECT_NEAR(finished.fDuration, layout.nTotalFrames / 25.0, 0.05);
}

TEST_F(AviConvTest, RecoveryRefusesFilesItDidNotWrite)
{
    EXPECT_EQ(aviConv_recover(nullptr), -1);
    EXPECT_EQ(aviConv_recover(Path("missing.avi").toLocal8Bit().constData()), -1);
    // The placeholder of a writer that never saw a key frame.
    AviConvHandle avi = aviConv_init(Path("empty.avi").toLocal8Bit().constData());
    ASSERT_NE(avi, nullptr);
    // Without a key frame there is nothing to finish, so the free reports failure and recovery
    // refuses the file too.
    EXPECT_EQ(aviConv_free(avi), -1);
    EXPECT_EQ(aviConv_recover(Path("empty.avi").toLocal8Bit().constData()), -1);
    QFile other(Path("other.avi"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(QByteArray(4096, 'x'));
    other.close();
    EXPECT_EQ(aviConv_recover(Path("other.avi").toLocal8Bit().constData()), -1);
    EXPECT_EQ(QFile(Path("other.avi")).size(), 4096) << "left untouched";
}

TEST_F(AviConvTest, KeepsTheIndexInItsSideFileAtEachCheckpointAndJoinsItInOrder)
{
    AviConvHandle avi = aviConv_init(Path("long.avi").toLocal8Bit().constData());
    ASSERT_NE(avi, nullptr);
    H264_FRAME_INFO key{};
    key.nType = H264_FRAME_TYPE_VIDEO;
    key.nSubType = H264_FRAME_SUBTYPE_KEY;
    H264_FRAME_INFO other = key;
    other.nSubType = H264_FRAME_SUBTYPE_OTHER;
    const uint8_t keyFrame[17] = {0, 0, 1, 0xFC, 0x02, 0x19, 0x16, 0x12, 0, 0, 0, 0, 1, 0, 0, 0, 0x65};
    // Odd sizes: every chunk carries a pad byte that the offsets count.
    const uint8_t frame[17] = {0, 0, 1, 0xFD, 9, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_EQ(aviConv_addFrame(avi, keyFrame, sizeof(keyFrame), &key), 0);
    // Starts at 1 because the key frame is the first entry; the loop brings the count to exactly
    // kAviIndexSpillEntries.
    for (int i = 1; i < kAviIndexSpillEntries; ++i)
        ASSERT_EQ(aviConv_addFrame(avi, frame, sizeof(frame), &other), 0);
    // The key frame, then every 25 pictures (a second at 25 per second).
    EXPECT_EQ(QFile(Path("long.avi.idx")).size(), (1 + 25 * ((kAviIndexSpillEntries - 1) / 25)) * 16);
    // One entry beyond the limit, so the final index has to join entries from both sides of it
    // without a gap.
    ASSERT_EQ(aviConv_addFrame(avi, frame, sizeof(frame), &other), 0);
    ASSERT_EQ(aviConv_free(avi), 0);
    EXPECT_FALSE(QFile::exists(Path("long.avi.idx")));
    const AviLayout layout = ParseAvi(Path("long.avi"));
    ASSERT_TRUE(layout.bValid);
    ASSERT_EQ(layout.index.size(), 30001u);
    ASSERT_EQ(layout.chunks.size(), 30001u);
    for (std::size_t i = 0; i < layout.index.size(); ++i) {
        ASSERT_EQ(layout.index[i].nOffset, layout.chunks[i].nOffset) << i;
        // Eight bytes are cut from key frames and others alike, 17 - 8 = 9. With the chunk header
        // of 8 and one pad byte, offsets grow by 18.
        ASSERT_EQ(layout.index[i].nSize, 9u) << i;
    }
}

TEST_F(AviConvTest, PrefixesSmallInformationPacketsAndDropsLargeOnes)
{
    AviConvHandle avi = aviConv_init(Path("info.avi").toLocal8Bit().constData());
    H264_FRAME_INFO key{};
    key.nType = H264_FRAME_TYPE_VIDEO;
    H264_FRAME_INFO other = key;
    other.nSubType = H264_FRAME_SUBTYPE_OTHER;
    const uint8_t keyFrame[18] = {0, 0, 1, 0xFC, 0x02, 0x19, 0x16, 0x12, 0, 0, 0, 0, 2, 0, 0, 0, 0x65, 0};
    std::vector<uint8_t> info(60, 0xEE);
    info[0] = 0;
    info[1] = 0;
    info[2] = 1;
    info[3] = 0xF9;
    const uint8_t frame[18] = {0, 0, 1, 0xFD, 10, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The frame info calls this an ordinary picture, so only the bytes 0 0 1 0xF9 tell the writer
    // that it is an information packet. It is accepted even before the first key frame, where a
    // picture would be refused.
    EXPECT_EQ(aviConv_addFrame(avi, info.data(), int(info.size()), &other), 0);
    EXPECT_EQ(aviConv_addFrame(avi, keyFrame, sizeof(keyFrame), &key), 0);
    EXPECT_EQ(aviConv_addFrame(avi, frame, sizeof(frame), &other), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(aviConv_addFrame(avi, info.data(), int(info.size()), &other), 0);
    EXPECT_EQ(aviConv_addFrame(avi, frame, sizeof(frame), &other), 0);
    ASSERT_EQ(aviConv_free(avi), 0);
    const AviLayout layout = ParseAvi(Path("info.avi"));
    ASSERT_TRUE(layout.bValid);
    ASSERT_EQ(layout.index.size(), 3u);
    // The key frame's chunk is its own 18 - 8 bytes. The packet sent before it is held over and
    // goes, header included, in front of the next picture: 60 + 10.
    EXPECT_EQ(layout.index[0].nSize, 2u + 8u);
    EXPECT_EQ(layout.index[1].nSize, 60u + 10u);
    // A third packet would make 180 bytes: all information held is dropped.
    EXPECT_EQ(layout.index[2].nSize, 10u);
    EXPECT_EQ(aviConv_free(nullptr), -1);
}
