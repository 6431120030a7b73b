#pragma once

#include "qrcode/CCQR_Encode.h"

#include <QByteArray>

#include <string>

enum class EQrKind
{
    Numeric,
    Alphanumeric,
    Byte,
    Mixed
};

// Varied content of one kind; the byte kind holds no character of the other modes, the mixed kind runs
// of digits, upper-case and lower-case letters.
inline QByteArray QrContent(EQrKind kind, int nLength)
{
    static const QByteArray units[] = {
        "3141592653589793238462643383279502884197", "THE QUICK BROWN FOX $%*+-./: 42 JUMPS",
        "jumps_over#the(lazy)dog!&=?@[]^{}~;,<>|", "cam-07 Front DOOR 2026121704 id:ab12;"};
    const QByteArray& unit = units[static_cast<int>(kind)];
    QByteArray content;
    while (content.size() < nLength)
        content += unit;
    content.truncate(nLength);
    return content;
}

// Longest content of the kind that a symbol of exactly this version and level holds.
inline QByteArray QrLongestFitting(CCQR_Encode& qr, EQrKind kind, int nVersion, int nLevel)
{
    int nFits = 0;
    int nFails = CCQR_Encode::MAX_SOURCE + 1;
    while (nFails - nFits > 1) {
        const int nMiddle = (nFits + nFails) / 2;
        const QByteArray content = QrContent(kind, nMiddle);
        if (qr.EncodeData(nLevel, nVersion, false, 0, content.constData(), content.size()))
            nFits = nMiddle;
        else
            nFails = nMiddle;
    }
    return QrContent(kind, nFits);
}

// The modules column by column, as the encoder stores them.
inline std::string QrSymbol(const CCQR_Encode& qr)
{
    std::string modules;
    for (int x = 0; x < qr.m_nSymbleSize; ++x)
        modules.append(reinterpret_cast<const char*>(qr.m_byModuleData[x]), qr.m_nSymbleSize);
    return modules;
}
