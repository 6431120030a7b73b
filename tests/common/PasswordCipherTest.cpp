/*
 * Tests the text forms in which passwords are stored. A text and its closing zero are padded with
 * zeros to whole eight-byte blocks, enciphered block by block and written as upper-case hex. There
 * are separate default keys for device, second and account texts, and Config.ini can replace them.
 * The EX forms, used for account texts, also check the deciphered padding and refuse text that has
 * been altered there; the others check only the shape of the hex, so a wrong key yields wrong text
 * and not an error.
 */
#include "PasswordCipher.h"
#include "CBlowFish.h"
#include "CIniSettings.h"
#include "TempHome.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The stored text of a text under each default key, worked out with an independent Blowfish.
struct SStored
{
    const char* text;
    const char* device;
    const char* second;
    const char* account;
};

// The closing zero counts as text: 12345678 fills one block, so its zero starts a second and the
// result has 32 digits. Those last 16 digits are what a block of eight zero bytes gives under the
// column's key.
const SStored kStored[] = {
    {"", "3429098E86640261", "EF3A56A786C6FEEC", "DDF1743EA9BF6380"},
    {"admin", "D8528A853477203D", "28A7646179EEF3FF", "AA724F3A09BA0465"},
    {"12345678", "0BDCB58BB60EE2223429098E86640261", "215B4C0DC511875EEF3A56A786C6FEEC",
     "611A7AD3636D50D8DDF1743EA9BF6380"},
    {"password123456", "9F1EA138600737062287A07880546777", "FB0F66A97D6A069FF492EFEAE7AFDF6D",
     "610FA1F11B34C084EF31CA0E7C464C6A"},
};

// Uses EXPECT because an ASSERT macro can only return from a void function; after a failure the
// caller compares whatever is in out.
QByteArray Encrypt(const char* text, bool deviceKey)
{
    QByteArray out;
    EXPECT_TRUE(EncryptString(text, out, deviceKey));
    return out;
}

std::string EncryptEx(const char* text)
{
    char buf[256] = {};
    EXPECT_TRUE(EncryptStringEX(text, buf, sizeof(buf)));
    return buf;
}

// The keys are read from Config.ini in the home folder, so tests that expect the default keys need
// a home without key settings.
class PasswordCipher : public TempHome
{};

} // namespace

TEST_F(PasswordCipher, StoredTextUnderEachDefaultKey)
{
    for (const SStored& s : kStored) {
        SCOPED_TRACE(s.text);
        EXPECT_EQ(Encrypt(s.text, true), s.device);
        EXPECT_EQ(Encrypt(s.text, false), s.second);
        EXPECT_EQ(EncryptEx(s.text), s.account);

        QByteArray plain;
        EXPECT_TRUE(DecryptString(s.device, plain, true));
        EXPECT_EQ(plain, s.text);
        char buf[64];
        ASSERT_TRUE(DecryptStringEX(s.account, buf, sizeof(buf)));
        EXPECT_STREQ(buf, s.text);
    }
}

TEST_F(PasswordCipher, DigitCountFollowsTextLength)
{
    static const QRegularExpression upperHex(QStringLiteral("^[0-9A-F]*$"));
    // The digit count is 16 * (length / 8 + 1) with whole-number division: 7 gives 16, 8 gives 32
    // and 95 gives 16 * 12 = 192.
    const struct
    {
        int length;
        int digits;
    } cases[] = {{0, 16}, {7, 16}, {8, 32}, {15, 32}, {16, 48}, {95, 192}};
    for (const auto& c : cases) {
        const std::string text(static_cast<std::size_t>(c.length), 'x');
        const QByteArray hex = Encrypt(text.c_str(), true);
        EXPECT_EQ(hex.size(), c.digits) << c.length;
        EXPECT_TRUE(upperHex.match(QString::fromLatin1(hex)).hasMatch());
        EXPECT_EQ(static_cast<int>(EncryptEx(text.c_str()).size()), c.digits) << c.length;
    }
}

TEST_F(PasswordCipher, EncryptStringAppends)
{
    QByteArray out = "prefix";
    ASSERT_TRUE(EncryptString("admin", out, true));
    EXPECT_EQ(out, QByteArray("prefix") + kStored[1].device);
}

TEST_F(PasswordCipher, HexCodec)
{
    const unsigned char bytes[] = {0x00, 0x0F, 0xA5, 0xFF};
    QByteArray hex = "#";
    SC_TO_DC(bytes, hex, 4);
    EXPECT_EQ(hex, "#000FA5FF");
    char buf[9];
    std::memset(buf, '*', sizeof(buf));
    SC_TO_DC(bytes, buf, 4);
    // The buffer form writes two digits a byte and no closing zero: the ninth character is still
    // the star, so a caller has to terminate the text itself.
    EXPECT_EQ(std::string(buf, 9), "000FA5FF*");

    QByteArray back = "#";
    EXPECT_TRUE(DC_TO_SC(QByteArray("000FA5FF"), back));
    EXPECT_EQ(back, QByteArray("#") + QByteArray(reinterpret_cast<const char*>(bytes), 4));
    QByteArray empty;
    EXPECT_TRUE(DC_TO_SC(QByteArray(), empty));
    EXPECT_TRUE(empty.isEmpty());

    // In turn: lower-case digits, an odd count, a letter outside hex, and a space within an even
    // count. A refusal must leave the output as it was.
    for (const char* bad : {"000fa5ff", "ABC", "0G", "12 4"}) {
        QByteArray out = "keep";
        EXPECT_FALSE(DC_TO_SC(QByteArray(bad), out)) << bad;
        EXPECT_EQ(out, "keep");
    }

    unsigned char small[2] = {0x11, 0x22};
    // Three bytes do not fit into two, and the first byte must not be written before that is
    // noticed.
    EXPECT_FALSE(DC_TO_SC("A5A5A5", small, sizeof(small)));
    EXPECT_EQ(small[0], 0x11);
    EXPECT_TRUE(DC_TO_SC("A5B6", small, sizeof(small)));
    EXPECT_EQ(small[1], 0xB6);
}

TEST_F(PasswordCipher, DecryptRefusesMalformedTextAndLeavesBufferAlone)
{
    const QByteArray lower = QByteArray(kStored[1].device).toLower();
    const QByteArray odd = QByteArray(kStored[1].device).left(15);
    // Thirty digits are valid hex for 15 bytes, but not whole blocks.
    const QByteArray thirty = QByteArray(kStored[2].device).left(30);
    for (const QByteArray& bad : {lower, odd, thirty}) {
        SCOPED_TRACE(bad.constData());
        QByteArray out = "keep";
        EXPECT_FALSE(DecryptString(bad, out, true));
        EXPECT_EQ(out, "keep");

        char buf[16] = "untouched";
        // BlowfishDecrypt returns true for malformed text and leaves the buffer alone, so its
        // result does not tell a caller that the buffer was filled. BlowfishDecryptDeviceKey
        // returns false for the same text.
        EXPECT_TRUE(BlowfishDecrypt(bad.constData(), buf, sizeof(buf), true));
        EXPECT_STREQ(buf, "untouched");
        EXPECT_FALSE(BlowfishDecryptDeviceKey(bad.constData(), buf, sizeof(buf)));
        EXPECT_STREQ(buf, "untouched");
    }
}

TEST_F(PasswordCipher, WrongKeyGivesMeaninglessTextNotFailure)
{
    QByteArray out;
    // The text was stored under the device key and is read with the second key. Nothing in this
    // format records which key was used.
    EXPECT_TRUE(DecryptString(kStored[3].device, out, false));
    EXPECT_NE(out, kStored[3].text);
}

TEST_F(PasswordCipher, BufferFormsTerminateAndRespectSize)
{
    char buf[33];
    std::memset(buf, '*', sizeof(buf));
    // 17 is the exact need: 16 digits and the closing zero. With 16, further down, the call is
    // refused.
    ASSERT_TRUE(BlowfishEncrypt("admin", buf, 17, true));
    EXPECT_STREQ(buf, kStored[1].device);
    EXPECT_TRUE(BlowfishEncryptDeviceKey("admin", buf, sizeof(buf)));
    EXPECT_STREQ(buf, kStored[1].device);
    EXPECT_FALSE(BlowfishEncrypt("admin", buf, 16, true));
    EXPECT_FALSE(BlowfishEncrypt(nullptr, buf, sizeof(buf), true));

    // A device password longer than 32 bytes comes back whole.
    const std::string longText(60, 'p');
    char hex[256] = {};
    ASSERT_TRUE(BlowfishEncrypt(longText.c_str(), hex, sizeof(hex), true));
    char plain[61];
    ASSERT_TRUE(BlowfishDecrypt(hex, plain, sizeof(plain), true));
    EXPECT_EQ(plain, longText);
    // The text has 60 characters and needs 61 bytes with its zero.
    EXPECT_FALSE(BlowfishDecrypt(hex, plain, 60, true));

    std::memset(buf, '*', sizeof(buf));
    EXPECT_FALSE(EncryptStringEX("admin", buf, 16));
    EXPECT_EQ(buf[0], '*');
}

TEST_F(PasswordCipher, AccountTextRoundTripsEveryLength)
{
    // Some texts give cipher bytes with zeros in them; the whole text still comes back.
    for (std::size_t len = 0; len <= kMaxAccountTextLen; ++len) {
        std::string text;
        // The characters run from 0x21 to 0x7E, so none is a zero that would end the text early.
        // Adding the length varies the texts: for length 3 the codes are 0x24, 0x2B and 0x32.
        for (std::size_t i = 0; i < len; ++i)
            text += static_cast<char>(0x21 + (i * 7 + len) % 94);
        char hex[256] = {};
        ASSERT_TRUE(EncryptStringEX(text.c_str(), hex, sizeof(hex))) << len;
        // Sized for the longest account text and its zero, with nothing to spare.
        char plain[kMaxAccountTextLen + 1];
        ASSERT_TRUE(DecryptStringEX(hex, plain, sizeof(plain))) << len;
        EXPECT_EQ(plain, text);
    }
    char hex[256] = {};
    EXPECT_FALSE(EncryptStringEX(std::string(kMaxAccountTextLen + 1, 'a').c_str(), hex, sizeof(hex)));
}

TEST_F(PasswordCipher, DecryptStringExRefusesTamperedAndOverlongText)
{
    const std::string good = EncryptEx("a fairly long secret 123");
    // The text has 24 characters, exactly three blocks, so a fourth block holds only zeros: 4 * 16
    // = 64 digits.
    ASSERT_EQ(good.size(), 64u);
    std::string lastBlock = good;
    // Digit 60 lies in the fourth block, digits 48 to 63. It is swapped for another valid digit,
    // so the shape stays right and only the padding check can object.
    lastBlock[60] = lastBlock[60] == 'A' ? 'B' : 'A';

    // Whole blocks under the default account key whose deciphered bytes have something after the zero.
    const auto enciphered = [](const std::string& plain) {
        const QByteArray key = QByteArray::fromHex("5a1377c42e910b68");
        const CBlowFish cipher(reinterpret_cast<const unsigned char*>(key.constData()),
                               std::size_t(key.size()));
        QByteArray bytes = QByteArray::fromStdString(plain);
        // The input has to be whole blocks already, since a partial one would stay unenciphered;
        // the literals therefore spell out their zeros.
        cipher.Encrypt(reinterpret_cast<unsigned char*>(bytes.data()), std::size_t(bytes.size()));
        return bytes.toHex().toUpper().toStdString();
    };
    // Shows that the helper matches the real stored form, so the refusals below come from the
    // padding and not from a different key or mode.
    ASSERT_EQ(enciphered(std::string("admin\0\0\0", 8)), kStored[1].account);

    const std::string cases[] = {
        "",                 // not a stored text
        good.substr(0, 63), // odd digit count
        good.substr(0, 60), // not whole blocks
        QByteArray::fromStdString(good).toLower().toStdString(),
        good.substr(0, 32),        // the text's last block is missing
        lastBlock,                 // a changed last block no longer ends in zero bytes
        good + good + good + good, // 256 digits: more than any stored account text
        std::string(400, 'A'),
        enciphered(std::string("ab\0c\0\0\0\0", 8)),    // a byte after the first zero
        enciphered(std::string("ab\0\0\0\0\0\x01", 8)), // padding that does not end in zero
        enciphered(std::string("12345678\0\0\0\0\0\0\0x", 16)),
    };
    for (const std::string& bad : cases) {
        SCOPED_TRACE(bad);
        char buf[128] = "untouched";
        EXPECT_FALSE(DecryptStringEX(bad.c_str(), buf, sizeof(buf)));
        EXPECT_STREQ(buf, "untouched");
    }

    char small[8] = "keep";
    // The text itself is good here; it is the eight-byte buffer that cannot hold 24 characters and
    // a zero.
    EXPECT_FALSE(DecryptStringEX(good.c_str(), small, sizeof(small)));
    EXPECT_STREQ(small, "keep");
    EXPECT_FALSE(DecryptStringEX(nullptr, small, sizeof(small)));
}

TEST_F(PasswordCipher, PairForm)
{
    // A null text is stored like an empty one. Each half takes 16 digits, 32 in all.
    const QByteArray pair = EncryptStringPair("user", nullptr);
    ASSERT_EQ(pair.size(), 32);
    EXPECT_EQ(pair.mid(16), kStored[0].second);

    QByteArray first = "x";
    QByteArray second = "y";
    EXPECT_TRUE(DecryptStringPair(pair.constData(), first, second));
    EXPECT_EQ(first, "user");
    EXPECT_EQ(second, "");

    first = "x";
    second = "y";
    const QByteArray halfBad = pair.left(16) + pair.mid(16).toLower();
    // The halves are read separately: the bad second half leaves its output alone, yet the call
    // still returns true.
    EXPECT_TRUE(DecryptStringPair(halfBad.constData(), first, second));
    EXPECT_EQ(first, "user");
    EXPECT_EQ(second, "y");

    EXPECT_FALSE(DecryptStringPair(pair.left(31).constData(), first, second));
    EXPECT_FALSE(DecryptStringPair(nullptr, first, second));
    // Sixteen characters need 48 digits, which do not fit a 16-digit half, so the whole pair comes
    // back empty.
    EXPECT_TRUE(EncryptStringPair("0123456789abcdef", "b").isEmpty());
}

TEST_F(PasswordCipher, KeysComeFromConfigIni)
{
    {
        CIniSettings ini(home() + QStringLiteral("/Config.ini"));
        // The name is all lower case here and mixed case in the next setting; the new device key
        // must take effect all the same.
        ini.setValue(QStringLiteral("security/blowfishkeydevice"), QStringLiteral("0011223344556677"));
        // A malformed key setting keeps its default.
        ini.setValue(QStringLiteral("Security/BlowfishKeySecond"), QStringLiteral("12345"));
        // The settings must be on disk before the calls below look for their keys.
        ASSERT_TRUE(ini.sync());
    }
    EXPECT_EQ(Encrypt("admin", true), "3EBF137CCFF5BD5C");
    // The other two keys must not change along with the device key.
    EXPECT_EQ(Encrypt("admin", false), kStored[1].second);
    EXPECT_EQ(EncryptEx("admin"), kStored[1].account);
}
