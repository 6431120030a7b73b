#pragma once

#include <QByteArray>

#include <cstddef>

// Stored password text: Blowfish (ECB) over the text followed by 1 to 8 zero bytes, written as
// upper-case hexadecimal. Each of the three key settings reads back only what it wrote.

// Two upper-case digits per byte, high nibble first; the buffer form writes no terminating zero.
void SC_TO_DC(const unsigned char* pBytes, QByteArray& strOut, std::size_t nCount);
void SC_TO_DC(const unsigned char* pBytes, char* pOut, std::size_t nCount);
// Only "0"-"9" and "A"-"F" count as digits; false on an odd count or any other character. The
// buffer form also fails when the bytes would not fit nOutSize, and writes no terminator.
bool DC_TO_SC(const QByteArray& strHex, QByteArray& strOut);
bool DC_TO_SC(const char* pHex, unsigned char* pOut, std::size_t nOutSize);

// bDeviceKey chooses BlowfishKeyDevice (true) or BlowfishKeySecond (false).
bool EncryptString(const char* pText, QByteArray& strOut, bool bDeviceKey);
bool DecryptString(const QByteArray& strHex, QByteArray& strOut, bool bDeviceKey);

// Buffer forms write a terminated text and fail when it would not fit nOutSize. BlowfishDecrypt
// returns true and leaves the buffer alone when the text is not a stored password text.
bool BlowfishEncrypt(const char* pText, char* pOut, std::size_t nOutSize, bool bDeviceKey);
bool BlowfishDecrypt(const char* pHex, char* pOut, std::size_t nOutSize, bool bDeviceKey);
bool BlowfishEncryptDeviceKey(const char* pText, char* pOut, std::size_t nOutSize);
bool BlowfishDecryptDeviceKey(const char* pHex, char* pOut, std::size_t nOutSize);

// Account passwords (BlowfishKeyAccount), at most kMaxAccountTextLen bytes so that every stored
// text reads back. DecryptStringEX refuses any text EncryptStringEX cannot have written.
constexpr std::size_t kMaxAccountTextLen = 95;
bool EncryptStringEX(const char* pText, char* pOut, std::size_t nOutSize);
bool DecryptStringEX(const char* pHex, char* pOut, std::size_t nOutSize);

// The first text under the device key followed by the second under the second key; each at most 15
// bytes (a null text counts as empty), else the result is empty.
QByteArray EncryptStringPair(const char* pFirst, const char* pSecond);
// Digits 1-16 under the device key, 17-32 under the second key; false when the text is null or shorter
// than 32 characters. A half that does not decipher leaves its output as it was.
bool DecryptStringPair(const char* pHex, QByteArray& strFirst, QByteArray& strSecond);
