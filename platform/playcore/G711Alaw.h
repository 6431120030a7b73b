#pragma once

#include <cstdint>

// G.711 audio is sampled 8,000 times a second.
constexpr int kAlawRate = 8000;

// ITU-T G.711 A-law expansion of one byte to a 16-bit sample.
inline int16_t AlawToLinear(uint8_t a)
{
    a ^= 0x55;
    int t = (a & 0x0F) << 4;
    const int seg = (a & 0x70) >> 4;
    if (seg == 0)
        t += 8;
    else
        t = (t + 0x108) << (seg - 1);
    return static_cast<int16_t>((a & 0x80) ? t : -t);
}
