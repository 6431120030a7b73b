#pragma once

#include <cstdint>

// G.711 encoding of 16-bit linear talk audio, one code byte per sample. Both set *outLen to the
// number of codes (len / 2, a trailing odd byte ignored) and return 1.
int32_t g711a_Encode(const int16_t* samples, uint8_t* out, int32_t len, int32_t* outLen);
int32_t g711u_Encode(const int16_t* samples, uint8_t* out, int32_t len, int32_t* outLen);
