#include "global/DesCipher.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

const unsigned char* U(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

QByteArray Des(const QByteArray& in, const QByteArray& key, bool encrypt)
{
    QByteArray padded = in;
    padded.resize((in.size() + 7) / 8 * 8, '\0');
    QByteArray out(padded.size(), '\0');
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    const auto len = static_cast<std::size_t>(in.size());
    const bool ok = encrypt ? DesEncrypt(dst, U(padded), len, U(key), static_cast<std::size_t>(key.size()))
                            : DesDecrypt(dst, U(padded), len, U(key), static_cast<std::size_t>(key.size()));
    EXPECT_TRUE(ok);
    return out;
}

// Worked out with a separate model of the routine whose standard bit order reproduces the FIPS 46-3
// example (133457799BBCDFF1, 0123456789ABCDEF -> 85E813540F0AB405).
const struct
{
    const char* plain;
    const char* key;
    const char* cipher;
} kVectors[] = {
    {"0123456789ABCDEF", "133457799BBCDFF1", "E2B15123A7ECC76B"},
    {"0000000000000000", "0000000000000000", "5CDC63E65BC03C64"},
    {"4E6F772069732074", "0123456789ABCDEF", "8813CFFE31734BF3"},
    {"0123456789ABCDEF0011223344556677", "0123456789ABCDEFFEDCBA9876543210",
     "7FD7138C0F40A420BF62024FC84E2CF0"},
    {"0123456789ABCDEF", "0123456789ABCDEF0102", "ACFF750E7E3A1D35"},
};

} // namespace

TEST(DesCipher, KnownAnswersSingleAndTriple)
{
    for (const auto& v : kVectors) {
        SCOPED_TRACE(v.key);
        EXPECT_EQ(Des(Hex(v.plain), Hex(v.key), true).toHex().toUpper(), v.cipher);
        EXPECT_EQ(Des(Hex(v.cipher), Hex(v.key), false).toHex().toUpper(), v.plain);
    }
}

TEST(DesCipher, KeyLengthChoosesMode)
{
    const QByteArray plain = Hex("0123456789ABCDEF");
    const QByteArray key = Hex("133457799BBCDFF1");
    // Triple DES with both halves equal is single DES; a 9th key byte switches to triple mode.
    EXPECT_EQ(Des(plain, key + key, true), Des(plain, key, true));
    EXPECT_NE(Des(plain, key + Hex("01"), true), Des(plain, key, true));
    // Only 16 key bytes count.
    EXPECT_EQ(Des(plain, Hex("0123456789ABCDEFFEDCBA9876543210FF"), true),
              Des(plain, Hex("0123456789ABCDEFFEDCBA9876543210"), true));
    // The unused key bits are the top bit of each byte in this bit order.
    EXPECT_EQ(Des(plain, Hex("B3B4D7F99BBCDFF1"), true), Des(plain, Hex("333457799BBCDFF1"), true));
    // The unused ends of a short text are taken as zero bytes.
    EXPECT_EQ(Des(Hex("0123456789"), key, true), Des(Hex("0123456789000000"), key, true));
}

TEST(DesCipher, InPlaceAndRefusals)
{
    const QByteArray key = Hex("0123456789ABCDEF");
    QByteArray buf = Hex("4E6F7720697320744E6F772069732074");
    auto* p = reinterpret_cast<unsigned char*>(buf.data());
    ASSERT_TRUE(DesEncrypt(p, p, 16, U(key), 8));
    EXPECT_EQ(buf.toHex().toUpper(), "8813CFFE31734BF38813CFFE31734BF3");
    ASSERT_TRUE(DesDecrypt(p, p, 16, U(key), 8));
    EXPECT_EQ(buf, Hex("4E6F7720697320744E6F772069732074"));

    EXPECT_FALSE(DesEncrypt(p, p, 0, U(key), 8));
    EXPECT_FALSE(DesEncrypt(nullptr, p, 8, U(key), 8));
    EXPECT_FALSE(DesEncrypt(p, nullptr, 8, U(key), 8));
    EXPECT_FALSE(DesDecrypt(p, p, 8, nullptr, 8));
}
