/*
 * Checks CBlowFish against fixed ciphertexts, in ECB and in the chained modes CBC and CFB. Make
 * builds a cipher object from a hex key and a starting chain, and Cipher runs one buffer through
 * it into a fresh buffer of the same size, so a test can compare whole results. The cipher objects
 * are const: a call leaves nothing behind for the next one, and the chained modes start again from
 * the chain given at construction. The later tests cover the edges, namely a length that is not a
 * multiple of eight, work in place, and keys that are too long or empty.
 */
#include "CBlowFish.h"

#include <QByteArray>
#include <QtEndian>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// The result points into the array's own storage, so the array must outlive the use and stay
// unchanged meanwhile. A temporary is fine only within the one full expression that makes it.
const unsigned char* U(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

QByteArray Cipher(const CBlowFish& fish, const QByteArray& in, int mode, bool encrypt)
{
    // The zero fill matters: the cipher leaves a partial last block unwritten, and a test tells
    // that from these zeros.
    QByteArray out(in.size(), '\0');
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    if (encrypt)
        fish.Encrypt(U(in), dst, static_cast<std::size_t>(in.size()), mode);
    else
        fish.Decrypt(U(in), dst, static_cast<std::size_t>(in.size()), mode);
    return out;
}

struct SVector
{
    const char* key;
    const char* plain;
    const char* cipher;
};

// Eric Young's published Blowfish ECB vectors.
const SVector kEcbVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
    {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
    {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
    {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
    {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
    {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
    {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
    {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
    {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
    {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
    {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
    {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
    {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
    {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
    {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
    {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
    {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
    {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
    {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
    {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
    {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
    {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
    {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
    {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
    {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
    // Keys of other lengths from the same set: prefixes of one long key.
    {"F0E1D2C3B4", "FEDCBA9876543210", "B39E44481BDB1E6E"},
    {"F0E1D2C3B4A5968778695A4B3C2D1E0F", "FEDCBA9876543210", "93142887EE3BE15C"},
    {"F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", "FEDCBA9876543210", "05044B62FA52D080"},
};

// The same set's chained-mode vector: a 16-byte key, the chain FEDCBA9876543210 and the text
// "7654321 Now is the time for " with its zero, padded to 32 bytes.
const char kChainKey[] = "0123456789ABCDEFF0E1D2C3B4A59687";
// The text is 28 characters and its zero makes 29 bytes, so the last three bytes are pure padding.
// The partial-block test cuts at 29 for the same text without them.
const char kChainPlain[] = "37363534333231204E6F77206973207468652074696D6520666F722000000000";
const CBlowFish::SBlock kChainIv{0xFEDCBA98, 0x76543210};

CBlowFish Make(const char* keyHex, const CBlowFish::SBlock& chain = CBlowFish::SBlock{0, 0})
{
    // The key bytes die when this returns while the cipher object lives on, so the constructor
    // must keep no pointer into them.
    const QByteArray key = Hex(keyHex);
    return CBlowFish(U(key), static_cast<std::size_t>(key.size()), chain);
}

} // namespace

TEST(BlowFish, EcbKnownAnswersBothWays)
{
    for (const SVector& v : kEcbVectors) {
        SCOPED_TRACE(v.key);
        const CBlowFish fish = Make(v.key);
        // toHex gives lower-case digits and the table holds upper-case ones, hence toUpper.
        EXPECT_EQ(Cipher(fish, Hex(v.plain), CBlowFish::ECB, true).toHex().toUpper(), v.cipher);
        EXPECT_EQ(Cipher(fish, Hex(v.cipher), CBlowFish::ECB, false).toHex().toUpper(), v.plain);

        // The block form reads the halves big-endian.
        const QByteArray plain = Hex(v.plain);
        const QByteArray cipher = Hex(v.cipher);
        // The first four bytes become the left half and the next four the right: 0123456789ABCDEF
        // gives 0x01234567 and 0x89ABCDEF, whatever the byte order of the machine.
        CBlowFish::SBlock block{qFromBigEndian<quint32>(plain.constData()),
                                qFromBigEndian<quint32>(plain.constData() + 4)};
        fish.Encrypt(block);
        EXPECT_EQ(block.m_uil, qFromBigEndian<quint32>(cipher.constData()));
        EXPECT_EQ(block.m_uir, qFromBigEndian<quint32>(cipher.constData() + 4));
        // The block form works in place, so this undoes the result of the Encrypt call above
        // rather than starting from the table's ciphertext.
        fish.Decrypt(block);
        EXPECT_EQ(block.m_uil, qFromBigEndian<quint32>(plain.constData()));
    }
}

TEST(BlowFish, ChainedModesKnownAnswers)
{
    const CBlowFish fish = Make(kChainKey, kChainIv);
    const QByteArray plain = Hex(kChainPlain);
    const struct
    {
        int mode;
        const char* cipher;
    } cases[] = {
        {CBlowFish::CBC, "6B77B4D63006DEE605B156E27403979358DEB9E7154616D959F1652BD5FF92CC"},
        {CBlowFish::CFB, "E73214A2822139CAF26ECF6D2EB9E76E3DA3DE04D1517200519D57A6C3384ECE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const QByteArray cipher = Cipher(fish, plain, c.mode, true);
        EXPECT_EQ(cipher.toHex().toUpper(), c.cipher);
        // The chain starts afresh on every call.
        EXPECT_EQ(Cipher(fish, plain, c.mode, true), cipher);
        EXPECT_EQ(Cipher(fish, cipher, c.mode, false), plain);
    }
}

TEST(BlowFish, UnknownModeActsAsEcbAndPartialBlockIsUntouched)
{
    const CBlowFish fish = Make(kChainKey, kChainIv);
    // 29 bytes are three whole blocks, 24 bytes, and a tail of five.
    QByteArray plain = Hex(kChainPlain).left(29);
    const QByteArray ecb = Cipher(fish, plain, CBlowFish::ECB, true);
    EXPECT_EQ(Cipher(fish, plain, 7, true), ecb);
    // The tail of the input is "for " and a zero, so a cipher that copied it across would fail
    // here; only untouched output still holds five zeros.
    EXPECT_EQ(ecb.mid(24), QByteArray(5, '\0'));

    // In place, over the same buffer.
    fish.Encrypt(reinterpret_cast<unsigned char*>(plain.data()), 29, CBlowFish::CBC);
    // A CBC block depends on itself and the blocks before it, so the first 24 bytes match those of
    // the full 32-byte text.
    EXPECT_EQ(plain.left(24), Cipher(fish, Hex(kChainPlain), CBlowFish::CBC, true).left(24));
    // In place, an untouched tail means the plain text is still there, where a separate output
    // buffer shows zeros.
    EXPECT_EQ(plain.mid(24), Hex(kChainPlain).mid(24, 5));
    fish.Decrypt(reinterpret_cast<unsigned char*>(plain.data()), 29, CBlowFish::CBC);
    EXPECT_EQ(plain, Hex(kChainPlain).left(29));
}

TEST(BlowFish, LongKeysAreCutAndEmptyKeysRefused)
{
    // The hex string is 24 bytes; three copies make 72, cut to 56, the 448-bit upper limit of a
    // Blowfish key.
    const QByteArray key56 = Hex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677").repeated(3).left(56);
    const QByteArray key60 = key56 + "tail";
    const CBlowFish a(U(key56), 56);
    const CBlowFish b(U(key60), 60);
    const QByteArray block = Hex("0123456789ABCDEF");
    // The keys differ only after byte 56, so equal output shows that the four extra bytes are
    // ignored.
    EXPECT_EQ(Cipher(a, block, CBlowFish::ECB, true), Cipher(b, block, CBlowFish::ECB, true));
    // The pointer is valid here, so it is the zero length alone that must be refused.
    EXPECT_THROW(CBlowFish(U(key56), 0), std::invalid_argument);
}
