/*
 * Checks the MD5 routines against published digests, against Qt's own MD5 and against fixed short
 * codes. Several output buffers are filled with asterisks before the call, so a byte that a
 * routine leaves alone, or writes beyond its result, shows in the comparison.
 */
#include "global/Md5Digest.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// RFC 1321 appendix A.5.
const struct
{
    const char* text;
    const char* digest;
} kRfcVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// The buffer holds 32 hex digits and a terminator. Bounding the scan with strnlen keeps it inside
// the buffer, and a missing terminator would leave asterisks at the end of the returned text.
std::string Style(const char* text, int style)
{
    char out[33];
    std::memset(out, '*', sizeof(out));
    MD5EncryptV2(out, text, style);
    return std::string(out, strnlen(out, sizeof(out)));
}

} // namespace

TEST(Md5Digest, RfcVectorsInEveryStyle)
{
    for (const auto& v : kRfcVectors) {
        SCOPED_TRACE(v.text);
        unsigned char digest[16];
        md5_calc(digest, reinterpret_cast<const unsigned char*>(v.text), std::strlen(v.text));
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(digest), 16).toHex(), v.digest);

        const std::string full = v.digest;
        // The short styles are digits 8 to 23 of the full text, counted from 0: for "abc" that is
        // 3cd24fb0d6963f7d.
        const std::string middle = full.substr(8, 16);
        EXPECT_EQ(Style(v.text, 0), middle);
        EXPECT_EQ(Style(v.text, 1), QByteArray::fromStdString(middle).toUpper().toStdString());
        EXPECT_EQ(Style(v.text, 2), full);
        EXPECT_EQ(Style(v.text, 3), QByteArray::fromStdString(full).toUpper().toStdString());
    }
}

TEST(Md5Digest, UnknownStyleWritesNothing)
{
    for (int style : {-1, 4}) {
        char out[33];
        std::memset(out, '*', sizeof(out));
        MD5EncryptV2(out, "abc", style);
        // All 33 bytes are compared, so even a lone terminator written for a style outside 0 to 3
        // fails.
        EXPECT_EQ(std::string(out, sizeof(out)), std::string(33, '*'));
    }
}

TEST(Md5Digest, PiecewiseUpdateMatchesOneCall)
{
    // Lengths around the 64-byte block and the 56-byte padding boundary.
    for (std::size_t len : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
        std::string data;
        for (std::size_t i = 0; i < len; ++i)
            data += static_cast<char>(i * 31 + 7);
        const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
        unsigned char whole[16];
        md5_calc(whole, bytes, len);

        MD5_CTX ctx;
        MD5Init(&ctx);
        // Pieces of 1, 3, 7, 15, 31 and more bytes end at uneven offsets, so the context must
        // carry part-filled blocks between calls. The last piece is cut to what remains, as 29
        // bytes for a length of 55.
        for (std::size_t off = 0, step = 1; off < len; off += step, step = step * 2 + 1)
            MD5Update(&ctx, bytes + off, std::min(step, len - off));
        unsigned char pieces[16];
        MD5Final(pieces, &ctx);
        EXPECT_EQ(0, std::memcmp(whole, pieces, 16)) << len;
        // The two results above could agree and both be wrong, so Qt's digest decides.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(whole), 16).toHex().toStdString(),
                  QCryptographicHash::hash(QByteArray::fromStdString(data), QCryptographicHash::Md5)
                      .toHex()
                      .toStdString());
    }
}

TEST(Md5Digest, ShortCodes)
{
    char base62[9] = {};
    MD5Base62(base62, "abc");
    EXPECT_STREQ(base62, "LkM7s2Ht");

    char code[11];
    std::memset(code, '*', sizeof(code));
    EXPECT_EQ(MD5DigitCode(code, 6, "abc"), code);
    // The asterisk after the sixth digit shows that no terminator is written; the caller must know
    // the length.
    EXPECT_EQ(std::string(code, 7), "725930*");

    // Longer codes go on through the digests of the previous characters.
    EXPECT_EQ(MD5DigitCode(code, 10, "abc"), code);
    EXPECT_EQ(std::string(code, 11), "7259302701*");

    EXPECT_EQ(MD5DigitCode(nullptr, 6, "abc"), nullptr);
    EXPECT_EQ(MD5DigitCode(code, 6, nullptr), nullptr);
}
