#pragma once

#include <cstddef>
#include <cstdint>

struct MD5_CTX
{
    uint32_t state[4];
    uint32_t count[2]; // bits processed, low word first
    uint8_t buffer[64];
};

void MD5Init(MD5_CTX* pContext);
void MD5Update(MD5_CTX* pContext, const unsigned char* pInput, std::size_t nLen);
void MD5Final(unsigned char aDigest[16], MD5_CTX* pContext);

void md5_calc(unsigned char aDigest[16], const unsigned char* pData, std::size_t nLen);

// Hexadecimal digest of the zero-terminated text: style 0 digest bytes 4 to 11 in lower case, 1 the
// same in upper case, 2 all 16 bytes in lower case, 3 in upper case; any other style writes nothing.
// pOut holds 17 bytes for styles 0 and 1, 33 for 2 and 3.
void MD5EncryptV2(char* pOut, const char* pText, int nStyle);

// Eight characters of 0-9, A-Z, a-z; writes no terminator.
void MD5Base62(char aOut[8], const char* pText);
// nCount decimal digits derived from the text; no terminator. Null when pOut or pText is null.
char* MD5DigitCode(char* pOut, int nCount, const char* pText);
