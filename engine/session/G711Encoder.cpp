/*
 * Encodes 16-bit PCM to A-law and mu-law by table lookup. Both tables are computed at compile time
 * for non-negative input only; an encoder turns the sample's magnitude into an index and withSign
 * then puts the sign into the code. Nothing is kept between calls.
 */
#include "G711Encoder.h"

#include <array>
#include <cstdlib>

namespace {
constexpr int kALawEntries = 2048;
constexpr int kMuLawEntries = 4096;
constexpr int kMuLawClip = 8159;
constexpr int kMuLawBias = 33;

// The G.711 code of a non-negative 13-bit A-law input.
constexpr uint8_t aLawCode(int v)
{
    constexpr int segmentEnds[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
    int segment = 0;
    while (segment < 8 && v > segmentEnds[segment])
        ++segment;
    if (segment >= 8)
        return 0x7F ^ 0xD5;
    // The first two segments share one step size, and it doubles with each later one: v = 100
    // falls in segment 2 with step 9, so 0x29 ^ 0xD5 gives 0xFC.
    const int step = segment < 2 ? (v >> 1) & 0x0F : (v >> segment) & 0x0F;
    return static_cast<uint8_t>(((segment << 4) | step) ^ 0xD5);
}

// The G.711 code of a non-negative 14-bit mu-law input.
constexpr uint8_t muLawCode(int v)
{
    constexpr int segmentEnds[8] = {0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF};
    v = (v > kMuLawClip ? kMuLawClip : v) + kMuLawBias;
    int segment = 0;
    while (segment < 8 && v > segmentEnds[segment])
        ++segment;
    if (segment >= 8)
        return 0x7F ^ 0xFF;
    return static_cast<uint8_t>(((segment << 4) | ((v >> (segment + 1)) & 0x0F)) ^ 0xFF);
}

// A-law codes depend only on the magnitude >> 4.
constexpr std::array<uint8_t, kALawEntries> makeALawTable()
{
    std::array<uint8_t, kALawEntries> table{};
    for (int i = 0; i < kALawEntries; ++i)
        table[static_cast<size_t>(i)] = aLawCode(i << 1);
    return table;
}

// Mu-law codes of magnitudes from 4 on depend only on (magnitude - 4) >> 3.
constexpr std::array<uint8_t, kMuLawEntries> makeMuLawTable()
{
    std::array<uint8_t, kMuLawEntries> table{};
    for (int i = 0; i < kMuLawEntries; ++i)
        table[static_cast<size_t>(i)] = muLawCode((4 + (i << 3)) >> 2);
    return table;
}

constexpr auto kALaw = makeALawTable();
constexpr auto kMuLaw = makeMuLawTable();

unsigned magnitude(int16_t x)
{
    // Widening to int first lets -32768 become 32768; its A-law index is then 2048, which the
    // encoder clamps to 2047.
    return static_cast<unsigned>(std::abs(static_cast<int>(x)));
}

uint8_t withSign(uint8_t code, int16_t x)
{
    // Table codes have the top bit set, meaning positive, so a negative sample only clears it.
    return x < 0 ? static_cast<uint8_t>(code & 0x7F) : code;
}
} // namespace

int32_t g711a_Encode(const int16_t* samples, uint8_t* out, int32_t len, int32_t* outLen)
{
    *outLen = 0;
    const int32_t n = len / 2;
    for (int32_t i = 0; i < n; ++i) {
        const unsigned index = magnitude(samples[i]) >> 4;
        out[i] = withSign(kALaw[index < kALawEntries ? index : kALawEntries - 1], samples[i]);
    }
    *outLen = n;
    return 1;
}

int32_t g711u_Encode(const int16_t* samples, uint8_t* out, int32_t len, int32_t* outLen)
{
    *outLen = 0;
    const int32_t n = len / 2;
    for (int32_t i = 0; i < n; ++i) {
        const unsigned m = magnitude(samples[i]);
        const unsigned index = m < 4 ? 0 : (m - 4) >> 3;
        // Magnitudes 0 to 3 lie below the first table step: 3 gives 0xFF and -3 gives 0x7F, while
        // 4 to 11 share index 0.
        const uint8_t code = m < 4 ? 0xFF : kMuLaw[index < kMuLawEntries ? index : kMuLawEntries - 1];
        out[i] = withSign(code, samples[i]);
    }
    *outLen = n;
    return 1;
}
