/*
 * Turns passwords and account texts into hexadecimal Blowfish text and back. A text is padded with
 * zeros to whole eight-byte blocks, enciphered with one of three keys and written as two digits a
 * byte; reading goes the other way and cuts at the first zero. The keys come from the config file
 * on first use and stay for the life of the process. The plain functions choose between two keys
 * by a flag, and the EX functions use the account key and check the padding as well.
 */
#include "PasswordCipher.h"

#include "CBlowFish.h"
#include "CIniSettings.h"
#include "CKorviPaths.h"

#include <QRegularExpression>

#include <cstring>
#include <optional>

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";
constexpr qsizetype kKeyLen = 8;
constexpr std::size_t kMaxPairTextLen = 15;
constexpr std::size_t kPairHalfDigits = 16;
// Every account text is enciphered as at most twelve blocks.
constexpr std::size_t kMaxAccountDigits = 2 * (kMaxAccountTextLen / 8 * 8 + 8);

// The key schedule costs far more than enciphering a password, so each key setting gets its cipher once.
struct SKeys
{
    CBlowFish oDevice;
    CBlowFish oSecond;
    CBlowFish oAccount;
};

QByteArray ReadKey(const CIniSettings& ini, const QString& name, const QString& defaultHex)
{
    // Sixteen digits make exactly the eight bytes of a key.
    static const QRegularExpression validKey(QStringLiteral("^[0-9A-Fa-f]{16}$"));
    QString hex = ini.value(QStringLiteral("Security/") + name, defaultHex).toString().trimmed();
    // A malformed setting must not silently become a different key.
    if (!validKey.match(hex).hasMatch())
        hex = defaultHex;
    // fromHex skips characters that are no hexadecimal digits, so without the check above a bad
    // setting would give a shorter key.
    return QByteArray::fromHex(hex.toLatin1());
}

CBlowFish MakeCipher(const QByteArray& key)
{
    return CBlowFish(reinterpret_cast<const unsigned char*>(key.constData()),
                     static_cast<std::size_t>(key.size()));
}

const SKeys& Keys()
{
    // A local static is set up once even when several threads call at the same time. A key changed
    // in the file later has no effect until the program restarts.
    static const SKeys keys = [] {
        const CIniSettings ini(CKorviPaths::DataRoot() + QStringLiteral("/config.ini"));
        return SKeys{
            MakeCipher(ReadKey(ini, QStringLiteral("BlowfishKeyDevice"), QStringLiteral("C4E8B27DA05F936B"))),
            MakeCipher(ReadKey(ini, QStringLiteral("BlowfishKeySecond"), QStringLiteral("5D2AF38C7E61B94A"))),
            MakeCipher(
                ReadKey(ini, QStringLiteral("BlowfishKeyAccount"), QStringLiteral("5a1377c42e910b68")))};
    }();
    return keys;
}

// A text must be deciphered with the same flag it was enciphered with, as nothing in the stored
// text tells the key.
const CBlowFish& FlagKey(bool bDeviceKey)
{
    return bDeviceKey ? Keys().oDevice : Keys().oSecond;
}

unsigned char* Bytes(QByteArray& a)
{
    return reinterpret_cast<unsigned char*>(a.data());
}

// The text and 1 to 8 zero bytes, enciphered.
QByteArray EncipherText(const char* pText, const CBlowFish& cipher)
{
    const std::size_t len = std::strlen(pText);
    // Rounds down to whole blocks and adds one: 5 bytes give 8, and 8 give 16. So at least one
    // zero always follows the text and marks its end.
    QByteArray block(static_cast<qsizetype>(len / 8 * 8 + 8), '\0');
    std::memcpy(block.data(), pText, len);
    cipher.Encrypt(Bytes(block), static_cast<std::size_t>(block.size()));
    return block;
}

QByteArray UpToZero(const QByteArray& bytes)
{
    // Drops the padding; bytes without a zero are kept whole.
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

// The deciphered bytes of a hexadecimal text of whole blocks.
std::optional<QByteArray> DecipherHex(const QByteArray& strHex, const CBlowFish& cipher)
{
    QByteArray bytes;
    // Blowfish works on eight-byte blocks, so the digits must come in sixteens. An empty text
    // passes as zero blocks and gives empty bytes, which DecryptStringEX refuses for itself.
    if (!DC_TO_SC(strHex, bytes) || bytes.size() % 8 != 0)
        return std::nullopt;
    cipher.Decrypt(Bytes(bytes), static_cast<std::size_t>(bytes.size()));
    return bytes;
}

bool CopyTerminated(const QByteArray& text, char* pOut, std::size_t nOutSize)
{
    // The terminating zero needs room as well: 16 digits take a buffer of 17. A text that does not
    // fit is refused, not cut, and the buffer stays as it was.
    if (pOut == nullptr || static_cast<std::size_t>(text.size()) >= nOutSize)
        return false;
    std::memcpy(pOut, text.constData(), static_cast<std::size_t>(text.size()));
    pOut[text.size()] = '\0';
    return true;
}

// Only the upper-case digits that SC_TO_DC writes are accepted; -1 marks any other character,
// lower-case ones included.
int Nibble(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Deciphers into the buffer; nullopt when the text is not a stored password text.
std::optional<bool> DecryptToBuffer(const char* pHex, char* pOut, std::size_t nOutSize, bool bDeviceKey)
{
    QByteArray plain;
    // Keeps two failures apart: nullopt for a text that cannot be deciphered, false for a result
    // that does not fit the buffer. The callers treat the first one differently.
    if (pHex == nullptr || !DecryptString(QByteArray(pHex), plain, bDeviceKey))
        return std::nullopt;
    return CopyTerminated(plain, pOut, nOutSize);
}

} // namespace

void SC_TO_DC(const unsigned char* pBytes, QByteArray& strOut, std::size_t nCount)
{
    // Appends to what strOut already holds; EncryptStringPair relies on this to join its two
    // texts.
    const qsizetype start = strOut.size();
    strOut.resize(start + static_cast<qsizetype>(2 * nCount));
    SC_TO_DC(pBytes, strOut.data() + start, nCount);
}

void SC_TO_DC(const unsigned char* pBytes, char* pOut, std::size_t nCount)
{
    for (std::size_t i = 0; i < nCount; ++i) {
        // High half first, so 0x3F becomes "3F". No terminating zero is written, and pOut must
        // have room for 2 * nCount characters.
        pOut[2 * i] = kDigits[pBytes[i] >> 4];
        pOut[2 * i + 1] = kDigits[pBytes[i] & 0x0F];
    }
}

bool DC_TO_SC(const QByteArray& strHex, QByteArray& strOut)
{
    // An odd number of digits is rounded down here and then refused by the overload below.
    QByteArray bytes(strHex.size() / 2, '\0');
    if (!DC_TO_SC(strHex.constData(), Bytes(bytes), static_cast<std::size_t>(bytes.size())))
        return false;
    // Appended only once the whole text has proved valid, so a failure leaves strOut unchanged.
    strOut.append(bytes);
    return true;
}

bool DC_TO_SC(const char* pHex, unsigned char* pOut, std::size_t nOutSize)
{
    if (pHex == nullptr)
        return false;
    const std::size_t len = std::strlen(pHex);
    if (len % 2 != 0 || len / 2 > nOutSize)
        return false;
    // All digits are checked before the first byte is written, so a bad text leaves pOut
    // untouched.
    for (std::size_t i = 0; i < len; ++i) {
        if (Nibble(pHex[i]) < 0)
            return false;
    }
    // For "3F" this is 3 * 16 + 15 = 63.
    for (std::size_t i = 0; i < len / 2; ++i)
        pOut[i] = static_cast<unsigned char>(Nibble(pHex[2 * i]) << 4 | Nibble(pHex[2 * i + 1]));
    return true;
}

bool EncryptString(const char* pText, QByteArray& strOut, bool bDeviceKey)
{
    if (pText == nullptr)
        return false;
    const QByteArray cipher = EncipherText(pText, FlagKey(bDeviceKey));
    SC_TO_DC(reinterpret_cast<const unsigned char*>(cipher.constData()), strOut,
             static_cast<std::size_t>(cipher.size()));
    return true;
}

bool DecryptString(const QByteArray& strHex, QByteArray& strOut, bool bDeviceKey)
{
    const std::optional<QByteArray> plain = DecipherHex(strHex, FlagKey(bDeviceKey));
    if (!plain)
        return false;
    // Replaces the contents of strOut, unlike EncryptString, which appends; on failure strOut
    // keeps what it had.
    strOut = UpToZero(*plain);
    return true;
}

bool BlowfishEncrypt(const char* pText, char* pOut, std::size_t nOutSize, bool bDeviceKey)
{
    QByteArray hex;
    // The buffer must hold two digits for each padded byte and a zero: a text of 8 bytes needs 33.
    return EncryptString(pText, hex, bDeviceKey) && CopyTerminated(hex, pOut, nOutSize);
}

bool BlowfishDecrypt(const char* pHex, char* pOut, std::size_t nOutSize, bool bDeviceKey)
{
    // A null or undecipherable text gives true here and leaves the buffer untouched; false means
    // only that the result did not fit. BlowfishDecryptDeviceKey answers false in both cases.
    return DecryptToBuffer(pHex, pOut, nOutSize, bDeviceKey).value_or(true);
}

bool BlowfishEncryptDeviceKey(const char* pText, char* pOut, std::size_t nOutSize)
{
    return BlowfishEncrypt(pText, pOut, nOutSize, true);
}

bool BlowfishDecryptDeviceKey(const char* pHex, char* pOut, std::size_t nOutSize)
{
    return DecryptToBuffer(pHex, pOut, nOutSize, true).value_or(false);
}

bool EncryptStringEX(const char* pText, char* pOut, std::size_t nOutSize)
{
    // The same length limit gives kMaxAccountDigits, so what is written here is never too long for
    // DecryptStringEX.
    if (pText == nullptr || std::strlen(pText) > kMaxAccountTextLen)
        return false;
    const QByteArray cipher = EncipherText(pText, Keys().oAccount);
    const std::size_t digits = 2 * static_cast<std::size_t>(cipher.size());
    // The digits go straight into the caller's buffer, so the room for them and the zero must be
    // checked first.
    if (pOut == nullptr || digits >= nOutSize)
        return false;
    SC_TO_DC(reinterpret_cast<const unsigned char*>(cipher.constData()), pOut,
             static_cast<std::size_t>(cipher.size()));
    pOut[digits] = '\0';
    return true;
}

bool DecryptStringEX(const char* pHex, char* pOut, std::size_t nOutSize)
{
    if (pHex == nullptr || std::strlen(pHex) > kMaxAccountDigits)
        return false;
    const std::optional<QByteArray> plain = DecipherHex(QByteArray(pHex), Keys().oAccount);
    if (!plain || plain->isEmpty())
        return false;
    // A text written by EncryptStringEX ends in 1 to 8 zero bytes and has none before them.
    const qsizetype textLen = plain->indexOf('\0');
    // With a text of 5 bytes in one block, textLen is 5 and the 3 zeros reach the end, so it
    // passes. Without any zero textLen is -1, which is below size - 8 for any whole number of
    // blocks. A zero followed by other bytes fails the count.
    if (textLen < plain->size() - 8 || plain->count('\0') != plain->size() - textLen)
        return false;
    return CopyTerminated(plain->left(textLen), pOut, nOutSize);
}

QByteArray EncryptStringPair(const char* pFirst, const char* pSecond)
{
    // A null text is enciphered like an empty one, which still fills a block.
    const char* first = pFirst != nullptr ? pFirst : "";
    const char* second = pSecond != nullptr ? pSecond : "";
    // An empty result can only mean a text that is too long, since even two empty texts give 32
    // digits.
    if (std::strlen(first) > kMaxPairTextLen || std::strlen(second) > kMaxPairTextLen)
        return {};
    QByteArray out;
    EncryptString(first, out, true);
    EncryptString(second, out, false);
    return out;
}

bool DecryptStringPair(const char* pHex, QByteArray& strFirst, QByteArray& strSecond)
{
    if (pHex == nullptr || std::strlen(pHex) < 2 * kPairHalfDigits)
        return false;
    DecryptString(QByteArray(pHex, kPairHalfDigits), strFirst, true);
    DecryptString(QByteArray(pHex + kPairHalfDigits, kPairHalfDigits), strSecond, false);
    return true;
}
