/*
 * Gathers helpers that keep no state between calls: folder creation and path checks, text
 * conversion between UTF-8, UTF-16 and the local 8-bit encoding, local time, the geometry of a
 * round pad, and command and error texts. Some build on each other: Change_Utf8_Unicode decodes
 * with Utf_Unicode and encodes with UnicodeToUtf8Char, and the sector functions need the points
 * that GetCirclePoints fills in. Output buffers belong to the caller, and several functions write
 * no terminator.
 */
#include "ToolFunctions.h"

#include "CKorviPaths.h"
#include "FixedText.h"
#include "InnerMsg.h"
#include "LogicOperate.h"

#include <QDir>
#include <QFileInfo>
#include <QSemaphore>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Returned where a length is expected; real lengths run from 1 to 6, so 8 cannot be mistaken for
// one.
constexpr uint32_t kInvalidLead = 8;

// The position is the command number, so the order matters. Texts are compared whole, with
// spelling and newline, so whoever sends or reads them must use them exactly as they stand.
const char* const kProcessCmdTexts[] = {"qprocess::start\n", "qprocess::pause\n", "qprocess::resum\n",
                                        "qprocess::quite\n", "qprocess::restart\n"};

// The length of the sequence a lead byte starts and the bits it carries; 0 when it starts none.
int SequenceLength(unsigned char lead, uint32_t& bits)
{
    if (lead < 0x80) {
        bits = lead;
        return 1;
    }
    static const struct
    {
        unsigned char first;
        unsigned char last;
        int length;
    } leads[] = {{0xC0, 0xDF, 2}, {0xE0, 0xEF, 3}, {0xF0, 0xF7, 4}, {0xF8, 0xFB, 5}, {0xFC, 0xFD, 6}};
    for (const auto& l : leads) {
        if (lead >= l.first && lead <= l.last) {
            // The mask keeps the payload bits of the lead byte: for a length of 2 it is 0x1F, so
            // 0xC3 yields 3.
            bits = lead & (0x7Fu >> l.length);
            return l.length;
        }
    }
    return 0;
}

QPoint Moved(int r, const QPoint& p)
{
    return p + QPoint(r, r);
}

// Points are counted from 1, as on the pad's drawing.
int Sector(int r, QPoint aSector[4], const QPoint aPoints[8], int first)
{
    // The circle's points lie around the origin; adding r to both coordinates moves the centre to
    // (r, r). Three neighbouring points follow the centre, and the modulo lets the last sector
    // wrap from point 8 to point 1.
    aSector[0] = QPoint(r, r);
    for (int i = 0; i < 3; ++i)
        aSector[i + 1] = Moved(r, aPoints[(first - 1 + i) % 8]);
    return r;
}

// Trees that belong to the system: nothing of a user's goes there.
const char* const kSystemTrees[] = {"/bin",    "/boot", "/dev", "/etc",  "/lib", "/lib32", "/lib64",
                                    "/libx32", "/proc", "/run", "/sbin", "/sys", "/usr",   "/var"};

// The path with its longest existing part replaced by that part's canonical form.
QString ResolvedPath(const QString& strClean)
{
    QString existing = strClean;
    QString rest;
    // Moves trailing parts into rest until something exists: with only "/home/u" present,
    // "/home/u/a/b" splits into "/home/u" and "/a/b". The path must be absolute, so that the walk
    // ends at the root.
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        const qsizetype slash = existing.lastIndexOf('/');
        rest = existing.mid(slash) + rest;
        existing = slash > 0 ? existing.left(slash) : QStringLiteral("/");
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    // Cleaning also removes the double slash that appears when the existing part is the root.
    return QDir::cleanPath((canonical.isEmpty() ? existing : canonical) + rest);
}
} // namespace

bool CreatDir(const char* pPath)
{
    if (pPath == nullptr)
        return false;
    std::string path(pPath);
    if (path.size() > kMaxCreatDirPath)
        return false;
    // The added separator makes the loop treat the last folder like the ones before it.
    if (path.empty() || (path.back() != '/' && path.back() != '\\'))
        path += '/';
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '/' && path[i] != '\\')
            continue;
        path[i] = '/';
        // The empty prefix of an absolute path is the root, which exists.
        if (i == 0)
            continue;
        const QString prefix = QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(i));
        // Creates one level at a time, so "/data/rec" makes "/data" first. On failure the levels
        // already made stay.
        if (!QFileInfo::exists(prefix) && !QDir().mkdir(prefix))
            return false;
    }
    return true;
}

QString GerDriverPath(const QString& strPath)
{
    const qsizetype colon = strPath.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : strPath.left(colon);
}

void SplitFilePath(const QString& strPath, QString& strFolder, QString& strFile)
{
    const qsizetype slash = strPath.lastIndexOf(QLatin1Char('/'));
    // The folder keeps its slash: "/a/b.txt" gives "/a/" and "b.txt". Without a slash the folder
    // is empty and the whole text is the file.
    strFolder = strPath.left(slash + 1);
    strFile = strPath.mid(slash + 1);
}

QString GetRelativeAppPath(const QString& strPath)
{
    // Paths are expressed from the parent of the program folder: if that is "/opt/app", then
    // "/opt/app/img/a.png" becomes "../img/a.png".
    QDir parent(CKorviPaths::ProgramDir());
    parent.cdUp();
    QString prefix = parent.absolutePath();
    // The root as parent leaves the path whole, which is already right below "..".
    if (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    QString path = strPath;
    if (!prefix.isEmpty())
        path.remove(prefix);
    return QStringLiteral("..") + path;
}

int SplitByColon(const QString& strText, QString& strLeft, QString& strRight)
{
    const qsizetype colon = strText.indexOf(QLatin1Char(':'));
    // Splits at the first colon, so "a:b:c" gives "a" and "b:c". With no colon or an empty left
    // part it returns -1 and leaves both outputs untouched.
    if (colon <= 0)
        return -1;
    strLeft = strText.left(colon);
    strRight = strText.mid(colon + 1);
    return 0;
}

uint32_t Utf_Unicode(uint16_t* pOut, const unsigned char* pBytes)
{
    if (pOut == nullptr || pBytes == nullptr)
        return UINT32_MAX;
    uint32_t value = 0;
    const int length = SequenceLength(pBytes[0], value);
    if (length == 0)
        return kInvalidLead;
    for (int i = 1; i < length; ++i) {
        // Stops at the terminator, so a cut-off sequence is not read past its end; pOut is then
        // left as it was.
        if (pBytes[i] == 0)
            return kInvalidLead;
        // Each following byte adds six bits: E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
        value = value << 6 | (pBytes[i] & 0x3F);
    }
    *pOut = static_cast<uint16_t>(value);
    return static_cast<uint32_t>(length);
}

void Change_Utf8_Unicode(const char* pUtf8, char* pOut, std::size_t nOutSize)
{
    if (pUtf8 == nullptr || pOut == nullptr || nOutSize == 0)
        return;
    const auto* in = reinterpret_cast<const unsigned char*>(pUtf8);
    std::size_t written = 0;
    while (*in != 0) {
        uint32_t bits = 0;
        const int length = SequenceLength(*in, bits);
        if (length == 0) {
            ++in;
            continue;
        }
        // A sequence cut off by the end of the text ends the conversion; stepping over its full
        // length would jump past the terminator.
        if (std::memchr(in, 0, static_cast<std::size_t>(length)) != nullptr)
            return;
        uint16_t wch = 0;
        Utf_Unicode(&wch, in);
        in += length;
        char bytes[3] = {'?'};
        // A lone surrogate has no form in the code page; like any unmappable character it becomes '?'.
        const int count = QChar::isSurrogate(wch) ? 1 : UnicodeToUtf8Char(bytes, wch);
        if (count < 0)
            continue;
        // Stops before a character that would not fit whole and keeps one byte free. No terminator
        // is written, so the buffer must be zeroed beforehand to be read as a string.
        if (written + static_cast<std::size_t>(count) > nOutSize - 1)
            return;
        std::memcpy(pOut + written, bytes, static_cast<std::size_t>(count));
        written += static_cast<std::size_t>(count);
    }
}

QString AnsiToUtf8QString(const char* pAnsi)
{
    return QString::fromLocal8Bit(pAnsi);
}

int UnicodeToUtf8Char(char* pOut, uint16_t wch)
{
    // Zero is refused, so no terminator slips into the middle of a text.
    if (wch == 0)
        return -1;
    if (wch < 0x80) {
        pOut[0] = static_cast<char>(wch);
        return 1;
    }
    if (wch < 0x800) {
        // Two bytes carry 5 and 6 bits: 0xE9 becomes C3 A9. The caller's buffer needs room for
        // three bytes, the longest form.
        pOut[0] = static_cast<char>(0xC0 | wch >> 6);
        pOut[1] = static_cast<char>(0x80 | (wch & 0x3F));
        return 2;
    }
    pOut[0] = static_cast<char>(0xE0 | wch >> 12);
    pOut[1] = static_cast<char>(0x80 | ((wch >> 6) & 0x3F));
    pOut[2] = static_cast<char>(0x80 | (wch & 0x3F));
    return 3;
}

int AnsiCharToWide(const char aBytes[2], wchar_t* pOut)
{
    const QString text = QString::fromLocal8Bit(aBytes, 2);
    // The two bytes must form exactly one character, so two single-byte characters fail as well.
    // Success is 1, not 0.
    if (text.size() != 1 || text.at(0) == QChar::ReplacementCharacter || text.at(0).isSurrogate())
        return EILSEQ;
    *pOut = static_cast<wchar_t>(text.at(0).unicode());
    return 1;
}

int WideCharToAnsi(wchar_t wch, char* pOut)
{
    const auto code = static_cast<char32_t>(wch);
    const bool valid = code <= 0x10FFFF && !QChar::isSurrogate(code);
    const QByteArray bytes = valid ? QString::fromUcs4(&code, 1).toLocal8Bit() : QByteArray("?");
    // No terminator is added; the buffer must hold the longest character of the local encoding.
    std::memcpy(pOut, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return static_cast<int>(bytes.size());
}

int CopyQStringToBuffer(const QString& strText, char* pOut, int nSize)
{
    if (pOut == nullptr || nSize <= 0)
        return 0;
    const QByteArray bytes = strText.toLocal8Bit();
    CopyFixedText(pOut, static_cast<std::size_t>(nSize), bytes);
    if (!FitsFixedText(static_cast<std::size_t>(nSize), bytes))
        return static_cast<int>(std::strlen(pOut));
    // Text that fits is counted in UTF-16 units, cut text in the bytes stored. In a UTF-8 locale
    // "é" takes two bytes but returns 1.
    return static_cast<int>(strText.size());
}

void CopyTextNoTerminator(char* pOut, std::size_t nOutSize, const char* pText)
{
    if (pOut == nullptr || pText == nullptr)
        return;
    // A shorter text leaves the rest of the buffer as it was.
    std::memcpy(pOut, pText, std::min(std::strlen(pText), nOutSize));
}

bool LocalTimeOf(int64_t nTime, std::tm& oTm)
{
    const auto t = static_cast<std::time_t>(nTime);
    // localtime_r fills the caller's struct rather than a shared one, so threads do not overwrite
    // each other's result.
    return localtime_r(&t, &oTm) != nullptr;
}

int64_t TimeOfLocal(std::tm oTm)
{
    // Letting mktime decide keeps a summer time from coming back an hour late.
    oTm.tm_isdst = -1;
    // mktime normalises its argument, which here is a copy, so the caller's fields stay unchanged.
    // It returns -1 for a time it cannot represent.
    return static_cast<int64_t>(std::mktime(&oTm));
}

int GetCirclePoints(int r, QPoint aPoints[8])
{
    const double s = r / 1.5;
    // Chosen so that s and t satisfy the circle's equation. For r = 150, s is 100 and t is 111.8,
    // cut to 111, so the first point is (-100, -111). With y pointing down, the points run
    // clockwise from the upper left.
    const int t = static_cast<int>(std::sqrt(static_cast<double>(r) * r - s * s));
    const int si = static_cast<int>(s);
    aPoints[0] = QPoint(-si, -t);
    aPoints[1] = QPoint(0, -r);
    aPoints[2] = QPoint(si, -t);
    aPoints[3] = QPoint(r, 0);
    aPoints[4] = QPoint(si, t);
    aPoints[5] = QPoint(0, r);
    aPoints[6] = QPoint(-si, t);
    aPoints[7] = QPoint(-r, 0);
    return aPoints[0].x();
}

int GetTopSector(int r, QPoint aSector[4], const QPoint aPoints[8])
{
    // The sectors start at points 1, 3, 5 and 7 and span three points each, so neighbours share a
    // corner and leave no gap.
    return Sector(r, aSector, aPoints, 1);
}

int GetRightSector(int r, QPoint aSector[4], const QPoint aPoints[8])
{
    return Sector(r, aSector, aPoints, 3);
}

int GetBottomSector(int r, QPoint aSector[4], const QPoint aPoints[8])
{
    return Sector(r, aSector, aPoints, 5);
}

int GetLeftSector(int r, QPoint aSector[4], const QPoint aPoints[8])
{
    return Sector(r, aSector, aPoints, 7);
}

void ResetSemaphore(QSemaphore& oSemaphore)
{
    // Takes what is available at this moment. If another thread takes some of it in between, the
    // call waits for the shortfall up to the limit, then gives up without taking any.
    oSemaphore.tryAcquire(oSemaphore.available(), kResetSemaphoreWaitMs);
}

void ProcessCmdToText(int nCmd, QString& strText)
{
    // An unknown number leaves strText as it was.
    if (nCmd >= 0 && nCmd < static_cast<int>(std::size(kProcessCmdTexts)))
        strText = QString::fromLatin1(kProcessCmdTexts[nCmd]);
}

void TextToProcessCmd(const QString& strText, int& nCmd)
{
    for (int i = 0; i < static_cast<int>(std::size(kProcessCmdTexts)); ++i) {
        // Without a match nCmd keeps its value, so the caller must preset one that means no
        // command.
        if (strText == QLatin1String(kProcessCmdTexts[i]))
            nCmd = i;
    }
}

QString GetLogicErrorTip(const Inner_Msg& oMsg)
{
    if (oMsg.nOperate == LOT_Notify_Playback_Status)
        return QStringLiteral("Tip.Playback or download error!");
    if (oMsg.nOperate != LOT_Start_Playback)
        return QString();
    // Meant for failed requests: success has no case of its own and would get the default text.
    switch (oMsg.nResult) {
    case ELR_Camera_Playback_Opened:
        return QStringLiteral("Tip.The channel is opened!");
    case ELR_Open_File_Failed:
        return QStringLiteral("Tip.Open file failed!");
    case ELR_No_Right:
        return QStringLiteral("Tip.No power!");
    case ELR_No_Device:
        return QStringLiteral("Tip.The device is removed!");
    default:
        return QStringLiteral("Tip.Unknown error!");
    }
}

bool IsUserFolderPath(const QString& strPath)
{
    if (strPath.isEmpty() || !QDir::isAbsolutePath(strPath))
        return false;
    // Links and ".." are resolved before the comparison, so a link that leads into "/etc" is
    // judged by its target, even when the last folders do not exist yet.
    const QString path = ResolvedPath(QDir::cleanPath(strPath));
    if (path == QLatin1String("/"))
        return false;
    for (const char* tree : kSystemTrees) {
        const QLatin1String root(tree);
        // The added slash limits the match to whole names: "/usr/x" is refused, while "/usrdata"
        // passes.
        if (path == root || path.startsWith(root + QLatin1Char('/')))
            return false;
    }
    return true;
}
