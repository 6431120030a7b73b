/*
 * Feeds encoded test streams and handmade bytes to CPrivateFrameSplitter and checks the frames,
 * offsets and skip counts that come out. Data go in through Input and are drained with Next until
 * it returns false, which is the loop SplitAll runs for most tests. The handmade bytes cover the
 * hard cases: false lengths, stray headers, header patterns inside a payload and a full buffer.
 * The last two tests read a key frame directly, one for its coding and one for its header fields.
 */
#include "PrivateFrameSplitter.h"
#include "TestStream.h"

#include <gtest/gtest.h>

namespace {

// Feeds `data` in pieces and drains every finished frame before the next Input, so the buffer
// holds only what is still incomplete. Callers compare `copies`, not the pointers in the returned
// frames, because later input may reuse the memory behind those. The last piece may be shorter: 10
// bytes in pieces of 7 go in as 7 and 3.
std::vector<CPrivateFrameSplitter::Frame> SplitAll(CPrivateFrameSplitter& s, const std::vector<uint8_t>& data,
                                                   std::size_t piece,
                                                   std::vector<std::vector<uint8_t>>& copies)
{
    std::vector<CPrivateFrameSplitter::Frame> frames;
    for (std::size_t at = 0; at < data.size(); at += piece) {
        EXPECT_TRUE(s.Input(data.data() + at, std::min(piece, data.size() - at)));
        CPrivateFrameSplitter::Frame f;
        while (s.Next(f)) {
            frames.push_back(f);
            // One range from the header to the end of the content: this relies on both lying in
            // one run of memory.
            copies.emplace_back(f.pHeader, f.pContent + f.nContentLen);
        }
    }
    return frames;
}

} // namespace

TEST(FrameSplitter, SplitsAStreamFedInAnyPiecesIntoItsFrames)
{
    TestStreamSpec streamSpec;
    streamSpec.nAudioBytes = 160;
    const auto frames = EncodeTestStream(streamSpec);
    const auto data = Concat(frames);
    // Pieces of 1 cut every header at each of its bytes, 7 makes the cuts drift through the
    // frames, and data.size() delivers all frames in one input.
    for (std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(1000), data.size()}) {
        CPrivateFrameSplitter splitter(1 << 20);
        std::vector<std::vector<uint8_t>> copies;
        const auto got = SplitAll(splitter, data, piece, copies);
        ASSERT_EQ(got.size(), frames.size()) << "piece " << piece;
        // Sum of the sizes of the frames before this one. nOffset must match it for every piece
        // size, so it counts from the start of the stream and not from the start of the buffer.
        uint64_t offset = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(copies[i], frames[i].bytes);
            EXPECT_EQ(got[i].nOffset, offset);
            EXPECT_EQ(got[i].nSkipped, 0u);
            const uint8_t marker = frames[i].bAudio ? 0xFA : frames[i].bKey ? 0xFC : 0xFD;
            EXPECT_EQ(got[i].nMarker, marker);
            offset += frames[i].bytes.size();
        }
    }
}

TEST(FrameSplitter, TellsAnInputThatIsExactlyOneWholeFrame)
{
    TestStreamSpec streamSpec;
    streamSpec.nAudioBytes = 160;
    const auto frames = EncodeTestStream(streamSpec);
    const std::vector<uint8_t>& key = frames[0].bytes;
    std::vector<uint8_t> two = key;
    two.insert(two.end(), frames[1].bytes.begin(), frames[1].bytes.end());
    // Without its first byte the data begin 0, 1, so the marker 0, 0, 1 is no longer at the front.
    std::vector<uint8_t> offset(key.begin() + 1, key.end());
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool whole;
    };
    const Case cases[] = {
        {"key frame", key, true},
        {"audio frame", frames[1].bAudio ? frames[1].bytes : frames[2].bytes, true},
        {"cut short", std::vector<uint8_t>(key.begin(), key.end() - 1), false},
        {"two frames", two, false},
        {"not at a marker", offset, false},
        {"header only", std::vector<uint8_t>(key.begin(), key.begin() + 8), false},
    };
    // Const and never fed: IsWholeFrame judges only the bytes passed to it and leaves no data
    // held.
    const CPrivateFrameSplitter splitter(1 << 20);
    for (const Case& c : cases) {
        CPrivateFrameSplitter::Frame f;
        EXPECT_EQ(splitter.IsWholeFrame(c.bytes.data(), c.bytes.size(), f), c.whole) << c.what;
        // The frame is looked at only after a true result. Its header pointer must be the caller's
        // own, so the bytes are not copied, and header and content together must cover the whole
        // input.
        if (c.whole) {
            EXPECT_EQ(f.pHeader, c.bytes.data()) << c.what;
            EXPECT_EQ(f.nHeaderLen + f.nContentLen, c.bytes.size()) << c.what;
        }
    }
}

TEST(FrameSplitter, SkipsGarbageAndImpossibleLengthsAndReportsTheSkip)
{
    const auto frames = EncodeTestStream(TestStreamSpec{});
    std::vector<uint8_t> data = {1, 2, 3, 4, 5};
    // A marker whose length no frame can have.
    const std::vector<uint8_t> bogus = {0, 0, 1, 0xFD, 0xFF, 0xFF, 0xFF, 0x7F, 9, 9};
    // The length bytes FF FF FF 7F read low byte first as 2,147,483,647, far above the splitter's
    // capacity of 1,048,576.
    data.insert(data.end(), bogus.begin(), bogus.end());
    data.insert(data.end(), frames[0].bytes.begin(), frames[0].bytes.end());
    data.insert(data.end(), {0xAB, 0xCD});
    data.insert(data.end(), frames[1].bytes.begin(), frames[1].bytes.end());
    CPrivateFrameSplitter splitter(1 << 20);
    std::vector<std::vector<uint8_t>> copies;
    const auto got = SplitAll(splitter, data, 3, copies);
    ASSERT_EQ(got.size(), 2u);
    // The count starts anew at each frame: 5 loose bytes and the 10 of `bogus` make 15 here, and
    // the next frame reports only its own 2, not 17.
    EXPECT_EQ(got[0].nSkipped, 5u + bogus.size());
    EXPECT_EQ(copies[0], frames[0].bytes);
    EXPECT_EQ(got[1].nSkipped, 2u);
    EXPECT_EQ(copies[1], frames[1].bytes);
}

// A header claiming far more than follows it: the whole frames behind it go on at once, and a marker at
// the very end of what is held, too short for a header, is waited for, not read past.
TEST(FrameSplitter, SkipsAStrayHeaderWhosePayloadHoldsWholeFrames)
{
    const auto frames = EncodeTestStream(TestStreamSpec{});
    const std::vector<uint8_t> stray = {0, 0, 1, 0xFD, 0x40, 0x42, 0x0F, 0x00}; // claims 1,000,000 bytes
    std::vector<uint8_t> data = frames[0].bytes;
    data.insert(data.end(), stray.begin(), stray.end());
    for (std::size_t i = 1; i < 4; ++i)
        data.insert(data.end(), frames[i].bytes.begin(), frames[i].bytes.end());
    for (const std::size_t piece : {std::size_t(1), std::size_t(7), data.size()}) {
        // Roomy enough for the claimed 1,000,008 bytes, so the stray header cannot be ruled out by
        // capacity alone.
        CPrivateFrameSplitter splitter(4 << 20);
        std::vector<std::vector<uint8_t>> copies;
        const auto got = SplitAll(splitter, data, piece, copies);
        ASSERT_EQ(got.size(), 4u) << "pieces of " << piece;
        // The 8 stray bytes are charged to the frame right behind them, which is the second one.
        EXPECT_EQ(got[1].nSkipped, stray.size());
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(copies[i], frames[i].bytes) << "frame " << i << ", pieces of " << piece;
    }

    // The full buffer ends four bytes into a marker, inside a frame still incomplete behind a whole one.
    constexpr std::size_t kCapacity = 64;
    // Bytes 0 to 15 are a whole frame, 8 of header and 8 of content. The header at 16 claims 56
    // more bytes, so its frame would end at 80, beyond the 64 that fit.
    std::vector<uint8_t> held = {0, 0, 1, 0xFD, 8, 0, 0, 0,    1,  2, 3, 4,
                                 5, 6, 7, 8,    0, 0, 1, 0xFD, 56, 0, 0, 0};
    held.resize(kCapacity - 4, 0x55);
    held.insert(held.end(), {0, 0, 1, 0xFD});
    CPrivateFrameSplitter small(kCapacity);
    ASSERT_TRUE(small.Input(held.data(), held.size()));
    CPrivateFrameSplitter::Frame f;
    ASSERT_TRUE(small.Next(f));
    EXPECT_EQ(f.nContentLen, 8u);
    EXPECT_FALSE(small.Next(f));
    // Only the 16 bytes of the returned frame are gone. The other 48 stay, since the second frame
    // may still be completed.
    EXPECT_EQ(small.Held(), kCapacity - 16);
}

// A frame whose payload holds the start of a shorter frame: fed a byte at a time, the data received
// end exactly where that inner frame would end, and only the bytes after it show it is no frame.
TEST(FrameSplitter, KeepsAFrameWhosePayloadHoldsAHeaderLikePattern)
{
    const auto stream = EncodeTestStream(TestStreamSpec{});
    constexpr std::size_t kPayload = 200;
    // Describes the inner pattern: lengthAt counts from the start of the pattern, patternAt from
    // the start of the outer payload, and patternLen includes the header.
    struct Case
    {
        const char* what;
        uint8_t marker;
        std::size_t headerLen;
        std::size_t lengthAt;
        std::size_t patternAt;
        std::size_t patternLen;
    };
    // The header shapes differ: audio has a two-byte length at 6, a key frame a 16-byte header
    // with its length at 12. The information pattern is a bare header with no content, directly
    // behind the outer header. The key pattern is 163 bytes long and ends at 191 of the frame's
    // 208.
    const Case cases[] = {
        {"video", 0xFD, 8, 4, 10, 50},
        {"information", 0xF9, 8, 4, 0, 8},
        {"audio", 0xFA, 8, 6, 30, 100},
        {"key", 0xFC, 16, 12, 20, kPayload - 20 - 16 - 1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> frame = {0, 0, 1, 0xFD};
        const auto putLe32 = [](std::vector<uint8_t>& bytes, std::size_t at, std::size_t value) {
            for (std::size_t i = 0; i < 4; ++i)
                bytes[at + i] = uint8_t(value >> (8 * i));
        };
        // The 0x55 filler can form no marker by itself, so the pattern written below is the only
        // one inside the payload.
        frame.resize(8 + kPayload, 0x55);
        putLe32(frame, 4, kPayload);
        const std::size_t pattern = 8 + c.patternAt;
        frame[pattern] = 0;
        frame[pattern + 1] = 0;
        frame[pattern + 2] = 1;
        frame[pattern + 3] = c.marker;
        // The length field counts content only: the audio pattern of 100 bytes stores 92, after
        // its 8 of header.
        const std::size_t contentLen = c.patternLen - c.headerLen;
        if (c.marker == 0xFA) {
            frame[pattern + c.lengthAt] = uint8_t(contentLen);
            frame[pattern + c.lengthAt + 1] = uint8_t(contentLen >> 8);
        } else {
            putLe32(frame, pattern + c.lengthAt, contentLen);
        }
        // Strictly less, so at least one byte of the outer frame follows the pattern; without it
        // nothing would show that the inner frame is false.
        ASSERT_LT(pattern + c.patternLen, frame.size()) << c.what;

        // Real frames stand on both sides, so a wrong cut in the middle one would also show in the
        // count or in its neighbours.
        std::vector<std::vector<uint8_t>> sent = {stream[0].bytes, frame, stream[1].bytes, stream[2].bytes};
        std::vector<uint8_t> data;
        for (const auto& bytes : sent)
            data.insert(data.end(), bytes.begin(), bytes.end());
        CPrivateFrameSplitter splitter(1 << 20);
        std::vector<std::vector<uint8_t>> copies;
        const auto got = SplitAll(splitter, data, 1, copies);
        ASSERT_EQ(got.size(), sent.size()) << c.what;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(copies[i], sent[i]) << c.what << ", frame " << i;
            EXPECT_EQ(got[i].nSkipped, 0u) << c.what << ", frame " << i;
        }
    }
}

// Input takes all or nothing: after 17 bytes are refused, a full 16 still fit, so the refused call
// left none behind. With the buffer full, even one more byte is refused.
TEST(FrameSplitter, RefusesInputBeyondItsCapacity)
{
    CPrivateFrameSplitter splitter(16);
    const std::vector<uint8_t> bytes(17, 0);
    EXPECT_FALSE(splitter.Input(bytes.data(), bytes.size()));
    EXPECT_TRUE(splitter.Input(bytes.data(), 16));
    EXPECT_FALSE(splitter.Input(bytes.data(), 1));
}

TEST(FrameSplitter, TellsTheCodingFromTheKeyFrameItself)
{
    for (bool h265 : {false, true}) {
        TestStreamSpec streamSpec;
        streamSpec.bH265 = h265;
        streamSpec.nFrames = 1;
        const auto frames = EncodeTestStream(streamSpec);
        ASSERT_FALSE(frames.empty());
        const auto& key = frames[0].bytes;
        // Skips the 16-byte key frame header, so the coding is told from the video data alone.
        EXPECT_EQ(DetectVideoCoding(key.data() + 16, key.size() - 16), h265 ? kCodingH265 : kCodingH264);
    }
    // Holds no 0, 0, 1 start code, so neither coding can be recognised and the result is -1.
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(DetectVideoCoding(junk, sizeof(junk)), -1);
}

TEST(FrameSplitter, ReadsTheKeyFrameHeaderFields)
{
    // 1920 x 1080 at 25 frames per second, 2016-03-05 14:07:09.
    const uint32_t packed = (16u << 26) | (3u << 22) | (5u << 17) | (14u << 12) | (7u << 6) | 9u;
    // The date is packed into 32 bits, low byte first at 8 to 11, with the year counted from 2000.
    // Byte 5 is the frame rate, 0x19 = 25. Bytes 6 and 7 hold the size in units of 8 pixels: 0xF0
    // = 240 gives 1920, and 0x87 = 135 gives 1080.
    const uint8_t header[16] = {0,
                                0,
                                1,
                                0xFC,
                                0x02,
                                0x19,
                                0xF0,
                                0x87,
                                uint8_t(packed),
                                uint8_t(packed >> 8),
                                uint8_t(packed >> 16),
                                uint8_t(packed >> 24),
                                0,
                                0,
                                0,
                                0};
    const KeyFrameInfo info = ReadKeyFrameHeader(header);
    EXPECT_EQ(info.nWidth, 1920);
    EXPECT_EQ(info.nHeight, 1080);
    EXPECT_EQ(info.nFrameRate, 25);
    EXPECT_EQ(info.nYear, 2016);
    EXPECT_EQ(info.nMonth, 3);
    EXPECT_EQ(info.nDay, 5);
    EXPECT_EQ(info.nHour, 14);
    EXPECT_EQ(info.nMinute, 7);
    EXPECT_EQ(info.nSecond, 9);
    // 3840 / 8 = 480 = 0x1E0 and 2160 / 8 = 270 = 0x10E no longer fit a byte each. Bytes 6 and 7
    // keep the low parts, and byte 4, now 0x52 instead of 0x02, carries the upper bits. The bytes
    // not listed are zero.
    uint8_t wide[16] = {0, 0, 1, 0xFC, 0x52, 0x19, 0xE0, 0x0E};
    EXPECT_EQ(ReadKeyFrameHeader(wide).nWidth, 3840);
    EXPECT_EQ(ReadKeyFrameHeader(wide).nHeight, 2160);
}
