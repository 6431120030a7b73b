/*
 * Feeds encoded test streams, stray bytes and oversized input to the H264_PARSER calls and checks
 * what comes back. Bytes enter through H264_PARSER_InputData, and H264_PARSER_GetNextFrame then
 * hands out one described frame per call until it returns null. Parser ties a handle to a scope
 * for the first two tests; the last makes its own, as it needs a far smaller buffer.
 */
#include "Tovrin.h"
#include "TestStream.h"

#include <gtest/gtest.h>

namespace {

struct Parser
{
    Parser() : h(H264_PARSER_CreateEx(nullptr, 0, 1024000)) {}
    ~Parser() { H264_PARSER_Destroy(h); }
    H264_PARSER_HANDLE h;
};

} // namespace

TEST(Tovrin, DescribesEveryFrameKindAndTheCoding)
{
    for (bool h265 : {false, true}) {
        TestStreamSpec streamSpec;
        streamSpec.bH265 = h265;
        streamSpec.nWidth = 320;
        streamSpec.nHeight = 240;
        streamSpec.nAudioBytes = 320;
        const auto frames = EncodeTestStream(streamSpec);
        Parser p;
        const auto bytes = Concat(frames);
        // The whole stream goes in with one call, so it has to fit the 1024000 given to the
        // parser.
        ASSERT_NE(H264_PARSER_InputData(p.h, bytes.data(), uint32_t(bytes.size())), 0);
        std::size_t i = 0;
        while (H264_FRAME_INFO* f = H264_PARSER_GetNextFrame(p.h)) {
            // Stops before frames[i] is read out of range, should the parser return more frames
            // than were encoded.
            ASSERT_LT(i, frames.size());
            const TestFrame& want = frames[i++];
            EXPECT_EQ(f->nLength, want.bytes.size());
            EXPECT_EQ(std::vector<uint8_t>(f->pHeader, f->pHeader + f->nLength), want.bytes);
            if (want.bAudio) {
                EXPECT_EQ(f->nType, H264_FRAME_TYPE_AUDIO);
                EXPECT_EQ(f->nFrameLength, 320u);
                EXPECT_EQ(f->nSamplesPerSecond, 8000u);
                EXPECT_EQ(f->nBitsPerSample, 16u);
                continue;
            }
            EXPECT_EQ(f->nType, H264_FRAME_TYPE_VIDEO);
            EXPECT_EQ(f->nSubType, want.bKey ? H264_FRAME_SUBTYPE_KEY : H264_FRAME_SUBTYPE_OTHER);
            EXPECT_EQ(f->nEncodeType, h265 ? H264_ENCODE_H265 : H264_ENCODE_H264);
            EXPECT_EQ(f->nWidth, 320);
            EXPECT_EQ(f->nHeight, 240);
            EXPECT_EQ(f->nFrameRate, 25u);
            // The content starts after the frame's own header, 16 bytes long on a key frame and 8
            // on others.
            EXPECT_EQ(f->pContent - f->pHeader, want.bKey ? 16 : 8);
        }
        // Catches frames that never came out, which the loop alone would not notice.
        EXPECT_EQ(i, frames.size());
    }
}

TEST(Tovrin, ReportsSkippedBytesAsAnEmptyFrameBeforeTheNext)
{
    const auto frames = EncodeTestStream(TestStreamSpec{});
    Parser p;
    const uint8_t junk[] = {9, 9, 9, 9, 9, 9, 9};
    ASSERT_NE(H264_PARSER_InputData(p.h, junk, sizeof(junk)), 0);
    ASSERT_NE(H264_PARSER_InputData(p.h, frames[0].bytes.data(), uint32_t(frames[0].bytes.size())), 0);
    H264_FRAME_INFO* empty = H264_PARSER_GetNextFrame(p.h);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->nFrameLength, 0u);
    // The seven stray bytes count in nLength, while nFrameLength stays 0 because they hold no
    // content.
    EXPECT_EQ(empty->nLength, sizeof(junk));
    H264_FRAME_INFO* key = H264_PARSER_GetNextFrame(p.h);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->nSubType, H264_FRAME_SUBTYPE_KEY);
    EXPECT_EQ(key->nLength, frames[0].bytes.size());
    EXPECT_EQ(H264_PARSER_GetNextFrame(p.h), nullptr);
}

TEST(Tovrin, RefusesWhatDoesNotFitAndBadHandles)
{
    H264_PARSER_HANDLE h = H264_PARSER_CreateEx(nullptr, 0, 100);
    // One byte more than the 100 the parser was created with.
    const std::vector<uint8_t> big(101, 0);
    EXPECT_EQ(H264_PARSER_InputData(h, big.data(), uint32_t(big.size())), 0);
    H264_PARSER_Destroy(h);
    EXPECT_EQ(H264_PARSER_CreateEx(nullptr, 0, 10), nullptr);
    EXPECT_EQ(H264_PARSER_InputData(nullptr, big.data(), 1), 0);
    EXPECT_EQ(H264_PARSER_GetNextFrame(nullptr), nullptr);
}
