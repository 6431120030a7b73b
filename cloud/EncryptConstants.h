#pragma once

#include <cstdint>

// The constants of the request protection transform. The answering side (the library) and the
// verifying side (the server) must share every one of them.

// Level 1: a value becomes a letter by its remainder, on the even or the odd base.
constexpr int32_t kL1Modulus = 26;
constexpr int32_t kL1EvenBase = 'a';
constexpr int32_t kL1OddBase = 'A';
constexpr int32_t kL1Factor = 3;
constexpr int32_t kL1Offset = 2;

// Level 2: per-position factors and addends, and one constant addend.
constexpr int32_t kL2Factors[8] = {3, 5, 7, 11, 13, 17, 19, 23};
constexpr int32_t kL2Addends[8] = {17, 29, 41, 53, 67, 79, 97, 101};
constexpr int32_t kL2Constant = 31;

// Level 3.
constexpr int32_t kL3Factor1 = 7;
constexpr int32_t kL3Addend1 = 0x2F6B1C35;
constexpr int32_t kL3Divisor1 = 3;
constexpr int32_t kL3Shift1 = 2;
constexpr int32_t kL3Factor2 = 5;
constexpr int32_t kL3Addend2 = 0x13572468;
constexpr int32_t kL3Addend3 = 0x0A1B2C3D;
constexpr int32_t kL3Factor3 = 9;
constexpr int32_t kL3Subtrahend3 = 12345;

// Level 4.
constexpr int32_t kL4Mask1 = 0x5A3C;
constexpr int32_t kL4Divisor1 = 7;
constexpr int32_t kL4Addend1 = 977;
constexpr int32_t kL4Addend1Wide = 0x1F2E3D4C;
constexpr int32_t kL4Constant2 = 0x3C4D5E6F;
constexpr int32_t kL4Mask2 = 0xA5C3;
constexpr int32_t kL4Factor2 = 3;
constexpr int32_t kL4Mask3 = 0x6E91;
constexpr int32_t kL4Addend3 = 4099;
constexpr int32_t kL4PowerOfTwo3 = 8;
constexpr int32_t kL4Subtrahend3 = 0x00ABCDEF;

// Level 5.
constexpr int32_t kL5Factor = 13;
constexpr int32_t kL5Subtrahend = 7;

// The level selector: a random part below kSelectorRandomRange, times 1 or 2, times the level count.
constexpr int32_t kSelectorRandomRange = 1000;
// The answer's reserve field: a random number below this.
constexpr int32_t kReserveRange = 100;
