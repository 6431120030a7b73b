/*
 * Checks, byte by byte, the private header put before a frame and the separate twelve-byte frame
 * header. Info builds one packet description with a fixed time and rate. The tests then write it
 * to memory or a temporary file and compare the bytes, the data behind them and the return codes.
 */
#include "PrivateHead.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

// The result only points at data, so the vector must outlive it.
STD_H264_PACKET_INFO Info(const std::vector<uint8_t>& data, uint16_t w, uint16_t h)
{
    STD_H264_PACKET_INFO info{};
    info.pPacketBuffer = data.data();
    info.nYear = 2016;
    info.nMonth = 3;
    info.nDay = 5;
    info.nHour = 14;
    info.nMinute = 7;
    info.nSecond = 9;
    info.dwFrameRate = 25;
    info.uWidth = w;
    info.uHeight = h;
    return info;
}

} // namespace

TEST(PrivateHead, KeyFrameCarriesSizeRateTimeAndLength)
{
    const std::vector<uint8_t> data(300, 0xAB);
    std::vector<uint8_t> out(16 + data.size());
    STD_H264_PACKET_INFO info = Info(data, 1920, 1080);
    ASSERT_EQ(AddPrivateHead1(&info, out.data(), PrivateFrame_Key, 300), 1);
    const std::vector<uint8_t> head(out.begin(), out.begin() + 8);
    // 0x19 is the rate 25; sizes are stored in eighths: 1920 / 8 = 0xF0 and 1080 / 8 = 0x87.
    EXPECT_EQ(head, (std::vector<uint8_t>{0, 0, 1, 0xFC, 0x02, 0x19, 0xF0, 0x87}));
    // The year counts from 2000, so 2016 is packed as 16; the word is stored low byte first.
    const uint32_t packed = (16u << 26) | (3u << 22) | (5u << 17) | (14u << 12) | (7u << 6) | 9u;
    EXPECT_EQ(out[8] | out[9] << 8 | out[10] << 16 | uint32_t(out[11]) << 24, packed);
    EXPECT_EQ(out[12] | out[13] << 8, 300);
    EXPECT_EQ(out[16], 0xAB);
    EXPECT_EQ(out.back(), 0xAB);

    info.uWidth = 3840;
    info.uHeight = 2160;
    AddPrivateHead1(&info, out.data(), PrivateFrame_Key, 300);
    // 3840 / 8 = 0x1E0 and 2160 / 8 = 0x10E need a ninth bit each, which byte 4 takes: 0x02
    // becomes 0x52.
    EXPECT_EQ(out[4], 0x52);
    EXPECT_EQ(out[6], 0xE0);
    EXPECT_EQ(out[7], 0x0E);
}

TEST(PrivateHead, VideoAudioAndHeaderlessFrames)
{
    const std::vector<uint8_t> data(320, 0x11);
    STD_H264_PACKET_INFO info = Info(data, 352, 288);
    struct Case
    {
        // The length 320 is 0x40 0x01, at byte 4 for video and byte 6 for audio. Type 3 gets no
        // header, so its data starts at byte 0.
        int type;
        std::vector<uint8_t> head;
    } cases[] = {{PrivateFrame_Video, {0, 0, 1, 0xFD, 0x40, 0x01, 0, 0}},
                 {PrivateFrame_Audio, {0, 0, 1, 0xFA, 0x0E, 0x02, 0x40, 0x01}},
                 {3, {}}};
    for (const Case& c : cases) {
        std::vector<uint8_t> out(8 + data.size(), 0xEE);
        ASSERT_EQ(AddPrivateHead1(&info, out.data(), c.type, 320), 1);
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + c.head.size()), c.head) << c.type;
        EXPECT_EQ(out[c.head.size()], 0x11) << c.type;
    }
}

TEST(PrivateHead, WritesToAFileAndRefusesMissingTargets)
{
    const std::vector<uint8_t> data(10, 0x22);
    STD_H264_PACKET_INFO info = Info(data, 352, 288);
    EXPECT_EQ(AddPrivateHead(&info, PrivateFrame_Key, 10, nullptr), -2);
    EXPECT_EQ(AddPrivateHead1(&info, nullptr, PrivateFrame_Key, 10), -2);
    FILE* f = std::tmpfile();
    ASSERT_TRUE(f);
    EXPECT_EQ(AddPrivateHead(&info, PrivateFrame_Key, 10, f), 1);
    EXPECT_EQ(AddPrivateHead(&info, 3, 10, f), 1);
    // The key frame takes a 16-byte header and 10 bytes of data, type 3 just its 10.
    EXPECT_EQ(std::ftell(f), 16 + 10 + 10);
    std::fclose(f);
}

TEST(PrivateHead, FrameHeaderWriterPutsTwelveBytesBeforeTheData)
{
    const std::vector<uint8_t> data = {0x11, 0x22, 0x33};
    FILE* f = std::tmpfile();
    ASSERT_TRUE(f);
    EXPECT_EQ(WriteFrameHeader(nullptr, 1, data.data(), 3), 0);
    EXPECT_EQ(WriteFrameHeader(f, 1, nullptr, 3), 0);
    EXPECT_EQ(WriteFrameHeader(f, 1, data.data(), -1), 0);
    EXPECT_EQ(std::ftell(f), 0);

    EXPECT_EQ(WriteFrameHeader(f, 0x0102, data.data(), 3), 1);
    std::rewind(f);
    std::vector<uint8_t> bytes(32);
    // Cut to what was read, so a byte too many or too few fails the comparison.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 0x02, 0x01, 0, 0, 3, 0, 0, 0, 0x11, 0x22, 0x33};
    EXPECT_EQ(bytes, expected);
}
