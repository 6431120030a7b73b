/*
 * Computes MD5 digests piece by piece and spells them as text. A context goes through MD5Init,
 * then MD5Update as often as needed, then MD5Final; md5_calc runs the three over one buffer. The
 * text functions hash a zero-terminated string and write the digest as hexadecimal, as base 62
 * characters, or as the decimal digits picked out of repeated base 62 codes.
 */
#include "Md5Digest.h"

#include <cstring>

namespace {

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// One row per round of 16 steps; the column is the step number modulo 4.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n must lie between 1 and 31, since a shift by 32 is undefined; kShift stays within 4 to 23.
uint32_t RotateLeft(uint32_t x, int n)
{
    return x << n | x >> (32 - n);
}

void MD5Transform(uint32_t state[4], const uint8_t block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        // Building each word from bytes gives the little-endian order MD5 prescribes on any host
        // and lets the block start at an unaligned address.
        x[i] = static_cast<uint32_t>(block[4 * i]) | static_cast<uint32_t>(block[4 * i + 1]) << 8 |
               static_cast<uint32_t>(block[4 * i + 2]) << 16 | static_cast<uint32_t>(block[4 * i + 3]) << 24;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        uint32_t f = 0;
        int k = 0;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            k = i;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            k = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            k = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            k = (7 * i) % 16;
            break;
        }
        const uint32_t next = b + RotateLeft(a + f + kSine[i] + x[k], kShift[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // Adding the block's result to the previous state chains the blocks, so the digest depends on
    // their order.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

constexpr char kLowerDigits[] = "0123456789abcdef";
constexpr char kUpperDigits[] = "0123456789ABCDEF";

void WriteHex(char* pOut, const unsigned char* pBytes, int nCount, const char* digits)
{
    for (int i = 0; i < nCount; ++i) {
        pOut[2 * i] = digits[pBytes[i] >> 4];
        pOut[2 * i + 1] = digits[pBytes[i] & 0x0F];
    }
    pOut[2 * nCount] = '\0';
}

void TextDigest(unsigned char aDigest[16], const char* pText)
{
    md5_calc(aDigest, reinterpret_cast<const unsigned char*>(pText), std::strlen(pText));
}

} // namespace

void MD5Init(MD5_CTX* pContext)
{
    pContext->state[0] = 0x67452301;
    pContext->state[1] = 0xefcdab89;
    pContext->state[2] = 0x98badcfe;
    pContext->state[3] = 0x10325476;
    pContext->count[0] = 0;
    pContext->count[1] = 0;
}

void MD5Update(MD5_CTX* pContext, const unsigned char* pInput, std::size_t nLen)
{
    // Bytes already waiting in the buffer: after 70 bytes count[0] is 560, which gives 70, and the
    // mask leaves 6.
    std::size_t index = (pContext->count[0] >> 3) & 0x3F;
    // The two halves are joined for the addition so that a carry out of the low word reaches the
    // high one.
    const uint64_t bits = (static_cast<uint64_t>(pContext->count[1]) << 32 | pContext->count[0]) +
                          (static_cast<uint64_t>(nLen) << 3);
    pContext->count[0] = static_cast<uint32_t>(bits);
    pContext->count[1] = static_cast<uint32_t>(bits >> 32);

    std::size_t done = 0;
    const std::size_t room = 64 - index;
    // A waiting partial block is completed first, then whole blocks are hashed straight from the
    // input. With 10 bytes waiting and 70 arriving, 54 fill the block and 16 stay in the buffer
    // for the next call.
    if (nLen >= room) {
        std::memcpy(pContext->buffer + index, pInput, room);
        MD5Transform(pContext->state, pContext->buffer);
        for (done = room; done + 64 <= nLen; done += 64)
            MD5Transform(pContext->state, pInput + done);
        index = 0;
    }
    std::memcpy(pContext->buffer + index, pInput + done, nLen - done);
}

void MD5Final(unsigned char aDigest[16], MD5_CTX* pContext)
{
    unsigned char length[8];
    // The length is saved before padding, because MD5Update counts the padding bytes too.
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<unsigned char>(pContext->count[i / 4] >> (8 * (i % 4)));
    static const unsigned char padding[64] = {0x80};
    const std::size_t index = (pContext->count[0] >> 3) & 0x3F;
    // Pads to 56 bytes modulo 64, leaving room for the 8 length bytes. With 3 bytes waiting it
    // adds 53; with 60 waiting it adds 60 and runs into a second block.
    MD5Update(pContext, padding, index < 56 ? 56 - index : 120 - index);
    MD5Update(pContext, length, 8);
    for (int i = 0; i < 16; ++i)
        aDigest[i] = static_cast<unsigned char>(pContext->state[i / 4] >> (8 * (i % 4)));
    // The wiped context needs MD5Init before it can be used again.
    std::memset(pContext, 0, sizeof(*pContext));
}

void md5_calc(unsigned char aDigest[16], const unsigned char* pData, std::size_t nLen)
{
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, pData, nLen);
    MD5Final(aDigest, &context);
}

void MD5EncryptV2(char* pOut, const char* pText, int nStyle)
{
    if (pOut == nullptr || pText == nullptr || nStyle < 0 || nStyle > 3)
        return;
    unsigned char digest[16];
    TextDigest(digest, pText);
    const char* digits = nStyle % 2 == 0 ? kLowerDigits : kUpperDigits;
    if (nStyle < 2)
        WriteHex(pOut, digest + 4, 8, digits);
    else
        WriteHex(pOut, digest, 16, digits);
}

void MD5Base62(char aOut[8], const char* pText)
{
    if (aOut == nullptr || pText == nullptr)
        return;
    unsigned char digest[16];
    TextDigest(digest, pText);
    for (int k = 0; k < 8; ++k) {
        // Each output character comes from the sum of two digest bytes: 200 and 100 give 300,
        // modulo 62 that is 52, written as 'q'.
        const int v = (digest[2 * k] + digest[2 * k + 1]) % 62;
        if (v < 10)
            aOut[k] = static_cast<char>('0' + v);
        else if (v < 36)
            aOut[k] = static_cast<char>('A' + v - 10);
        else
            aOut[k] = static_cast<char>('a' + v - 36);
    }
}

char* MD5DigitCode(char* pOut, int nCount, const char* pText)
{
    if (pOut == nullptr || pText == nullptr)
        return nullptr;
    // The ninth byte stays zero and ends the text, which lets the code itself be hashed again
    // below.
    char code[9] = {};
    MD5Base62(code, pText);
    int i = 0;
    while (i < nCount) {
        for (int k = 0; k < 8 && i < nCount; ++k) {
            if (code[k] >= '0' && code[k] <= '9')
                pOut[i++] = code[k];
        }
        // Hashing in place works because the digest is complete before the output is written. Each
        // new code supplies further digits until nCount are found; one without digits just leads
        // to another round.
        MD5Base62(code, code);
    }
    return pOut;
}
