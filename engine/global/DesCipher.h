#pragma once

#include <cstddef>

// DES over whole 8-byte blocks (the length rounded up; both buffers hold that many bytes, and may be
// the same buffer). Keys of more than 8 bytes (at most 16 are used) select triple DES with two keys.
// Bits are numbered from the least significant bit of each byte and S-box results are unpacked the
// same way, so the output differs from standard DES. False when a pointer is null or the rounded
// length is 0.
bool DesEncrypt(unsigned char* pOut, const unsigned char* pIn, std::size_t nLen, const unsigned char* pKey,
                std::size_t nKeyLen);
bool DesDecrypt(unsigned char* pOut, const unsigned char* pIn, std::size_t nLen, const unsigned char* pKey,
                std::size_t nKeyLen);
