/*
 * Checks the A-law and mu-law encoders against fixed codes, against a plain reference for all
 * 65,536 sample values, and for how they treat block lengths. Both encoders share one signature,
 * which lets the tests pass either as a function pointer. The length they take is in bytes, two
 * per sample, and the number of codes written comes back through the last argument.
 */
#include "session/G711Encoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {
uint8_t encodeOne(int32_t (*encode)(const int16_t*, uint8_t*, int32_t, int32_t*), int16_t sample)
{
    uint8_t code = 0;
    int32_t count = -1;
    EXPECT_EQ(encode(&sample, &code, 2, &count), 1);
    EXPECT_EQ(count, 1);
    return code;
}

// The textbook per-sample encoders, written out directly, as the reference for every 16-bit value.
uint8_t referenceALaw(int16_t x)
{
    // Widened to int first, because the magnitude of -32768 does not fit in 16 bits. Example: 1000
    // >> 3 is 125, which lies in segment 2 (64 to 127); the low bits are (125 >> 2) & 15 = 15, so
    // the code is 0x2F, and 0xFA after the XOR. For -1000 the top bit is cleared, giving 0x7A.
    int v = std::abs(static_cast<int>(x)) >> 3;
    int segment = 0;
    while (segment < 8 && v >= (32 << segment))
        ++segment;
    uint8_t code;
    if (segment >= 8)
        code = 0x7F;
    else if (segment == 0)
        code = static_cast<uint8_t>((v >> 1) & 0x0F);
    else
        code = static_cast<uint8_t>((segment << 4) | ((v >> segment) & 0x0F));
    code ^= 0xD5;
    return x < 0 ? code & 0x7F : code;
}

uint8_t referenceMuLaw(int16_t x)
{
    // The cap makes the largest sum 8159 + 33 = 8192, which lands in segment 8 and gives 0x7F.
    // Example: 1000 >> 2 is 250, plus 33 is 283, in segment 3 (256 to 511); the low bits are (283
    // >> 4) & 15 = 1, so 0x31 becomes 0xCE.
    int v = std::min(std::abs(static_cast<int>(x)) >> 2, 8159) + 33;
    int segment = 0;
    while (segment < 8 && v >= (64 << segment))
        ++segment;
    uint8_t code = segment >= 8 ? 0x7F : static_cast<uint8_t>((segment << 4) | ((v >> (segment + 1)) & 0x0F));
    code ^= 0xFF;
    return x < 0 ? code & 0x7F : code;
}
} // namespace

TEST(G711Encoder, KnownCodes)
{
    const std::vector<std::pair<int16_t, uint8_t>> aLaw = {
        {0, 0xD5}, {-1, 0x55}, {16, 0xD4}, {-16, 0x54}, {32767, 0xAA}, {-32767, 0x2A}, {-32768, 0x2A}};
    for (const auto& [sample, code] : aLaw)
        EXPECT_EQ(encodeOne(&g711a_Encode, sample), code) << sample;

    const std::vector<std::pair<int16_t, uint8_t>> muLaw = {
        {0, 0xFF},  {1, 0xFF}, {2, 0xFF},  {3, 0xFF},     {-1, 0x7F},     {-2, 0x7F},
        {-3, 0x7F}, {4, 0xFE}, {-4, 0x7E}, {32767, 0x80}, {-32767, 0x00}, {-32768, 0x00}};
    for (const auto& [sample, code] : muLaw)
        EXPECT_EQ(encodeOne(&g711u_Encode, sample), code) << sample;
}

TEST(G711Encoder, EveryValueMatchesTheTextbookEncoder)
{
    std::vector<int16_t> samples;
    // The counter is an int because an int16_t could never exceed 32767 and the loop would not
    // end.
    for (int x = -32768; x <= 32767; ++x)
        samples.push_back(static_cast<int16_t>(x));
    std::vector<uint8_t> aLaw(samples.size()), muLaw(samples.size());
    int32_t count = 0;
    const int32_t bytes = static_cast<int32_t>(samples.size() * 2);
    g711a_Encode(samples.data(), aLaw.data(), bytes, &count);
    ASSERT_EQ(count, 65536);
    g711u_Encode(samples.data(), muLaw.data(), bytes, &count);
    ASSERT_EQ(count, 65536);
    for (size_t i = 0; i < samples.size(); ++i) {
        ASSERT_EQ(aLaw[i], referenceALaw(samples[i])) << samples[i];
        ASSERT_EQ(muLaw[i], referenceMuLaw(samples[i])) << samples[i];
    }
}

TEST(G711Encoder, BlockLengthsGiveHalfAsManyCodes)
{
    std::vector<int16_t> block(321, 100);
    std::vector<uint8_t> out(400, 0xEE);
    for (auto encode : {&g711a_Encode, &g711u_Encode}) {
        // An odd length drops its last byte: 641 bytes give 320 codes, and 1 byte gives none.
        const std::vector<std::pair<int32_t, int32_t>> cases = {{640, 320}, {641, 320}, {1, 0}, {0, 0}};
        for (const auto& [bytes, codes] : cases) {
            std::fill(out.begin(), out.end(), 0xEE);
            int32_t count = -1;
            EXPECT_EQ(encode(block.data(), out.data(), bytes, &count), 1);
            EXPECT_EQ(count, codes) << bytes;
            // The buffer was filled with 0xEE, so the byte just after the last code shows whether
            // the encoder wrote too far.
            EXPECT_EQ(out[static_cast<size_t>(codes)], 0xEE) << "wrote past the codes for " << bytes;
        }
    }
}
