#pragma once

#include <QPoint>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>

class QSemaphore;
struct Inner_Msg;

// Paths and folders.

// Creates every missing folder of the path ('/' or '\' separated, local 8-bit); false when one cannot
// be created or the path is longer than kMaxCreatDirPath bytes. A leading separator is an absolute path.
constexpr std::size_t kMaxCreatDirPath = 498;
bool CreatDir(const char* pPath);
// The text before the first ':' (a drive letter); empty when there is none.
QString GerDriverPath(const QString& strPath);
// Splits after the last '/': the folder keeps its '/'; without one the folder is empty.
void SplitFilePath(const QString& strPath, QString& strFolder, QString& strFile);
// ".." followed by the path with the program folder's parent removed.
QString GetRelativeAppPath(const QString& strPath);
// -1 when the text has no ':' or begins with one; else 0 with the parts around the first ':'.
int SplitByColon(const QString& strText, QString& strLeft, QString& strRight);
// An absolute folder a user's files may go to: not "/" and not inside the system's own trees (/etc, /usr,
// /proc, ...), judged after "." and ".." and the links of the part that exists are resolved. False for an
// empty or relative path.
bool IsUserFolderPath(const QString& strPath);

// Text and code pages. The local 8-bit code page is UTF-8.

// Decodes one UTF-8 sequence into 16 bits: its length, 8 for a byte that cannot start one or a
// sequence cut short by a zero byte (nothing written), all bits set for a null pointer.
uint32_t Utf_Unicode(uint16_t* pOut, const unsigned char* pBytes);
// Re-encodes a zero-terminated UTF-8 text character by character, dropping bytes that start no
// sequence. Writes no terminator and never more than nOutSize - 1 bytes; the caller zero-fills.
void Change_Utf8_Unicode(const char* pUtf8, char* pOut, std::size_t nOutSize);
QString AnsiToUtf8QString(const char* pAnsi);
// 1 to 3 bytes into pOut (at least 3 bytes), or -1 for the character 0.
int UnicodeToUtf8Char(char* pOut, uint16_t wch);
// Exactly one two-byte character: 1, or EILSEQ when the bytes are not one.
int AnsiCharToWide(const char aBytes[2], wchar_t* pOut);
// One character into pOut (at least 4 bytes); the count of bytes. Non-characters become '?'.
int WideCharToAnsi(wchar_t wch, char* pOut);
// Copies the text, cut to nSize - 1 bytes without splitting a character, and a terminating zero. Returns
// the bytes copied when the text was cut, else its length in characters.
int CopyQStringToBuffer(const QString& strText, char* pOut, int nSize);
// Copies at most nOutSize bytes of the text, without its terminating zero.
void CopyTextNoTerminator(char* pOut, std::size_t nOutSize, const char* pText);
// Copies the text, cut to the field's size less one byte, and a terminating zero; nothing for none.
template <std::size_t N> void CopyTextToField(char (&dst)[N], const char* src)
{
    if (!src)
        return;
    const std::size_t len = strnlen(src, N - 1);
    std::memcpy(dst, src, len);
    dst[len] = '\0';
}

// Date and time records (fields year, month 1-12, day, wday, hour, minute, second, isdst); times are
// seconds since 1970. Written over the record's fields so that any record of that shape serves.

// The broken-down local time; false when the time has none.
bool LocalTimeOf(int64_t nTime, std::tm& oTm);
// The local time's seconds since 1970; daylight saving is worked out from the date itself.
int64_t TimeOfLocal(std::tm oTm);

// Fills year to second with the local time; wday and isdst are left as they were.
template <typename TSystemTime> void TimeToSystemTime(TSystemTime& oOut, int64_t nTime)
{
    std::tm tm{};
    if (!LocalTimeOf(nTime, tm))
        return;
    oOut.year = tm.tm_year + 1900;
    oOut.month = tm.tm_mon + 1;
    oOut.day = tm.tm_mday;
    oOut.hour = tm.tm_hour;
    oOut.minute = tm.tm_min;
    oOut.second = tm.tm_sec;
}

// The record read as local time; its wday and isdst are ignored.
template <typename TSystemTime> int64_t SystemTimeToTime(const TSystemTime& oTime)
{
    std::tm tm{};
    tm.tm_year = oTime.year - 1900;
    tm.tm_mon = oTime.month - 1;
    tm.tm_mday = oTime.day;
    tm.tm_hour = oTime.hour;
    tm.tm_min = oTime.minute;
    tm.tm_sec = oTime.second;
    return TimeOfLocal(tm);
}

// The moment 86 400 seconds after the record's time.
template <typename TSystemTime> int GetNextDayTime(const TSystemTime& oTime, TSystemTime& oOut)
{
    TimeToSystemTime(oOut, SystemTimeToTime(oTime) + 86400);
    return 0;
}

// Geometry of a round direction pad of radius r; y grows downward.

// The eight points around the centre (0, 0), from upper left clockwise; returns the first point's x.
int GetCirclePoints(int r, QPoint aPoints[8]);
// The pad's centre (r, r) and three of the eight points moved by (r, r); each returns r.
int GetTopSector(int r, QPoint aSector[4], const QPoint aPoints[8]);
int GetRightSector(int r, QPoint aSector[4], const QPoint aPoints[8]);
int GetBottomSector(int r, QPoint aSector[4], const QPoint aPoints[8]);
int GetLeftSector(int r, QPoint aSector[4], const QPoint aPoints[8]);

// Process commands and tips.

// Takes the permits available at the call, waiting at most kResetSemaphoreWaitMs for them.
constexpr int kResetSemaphoreWaitMs = 100;
void ResetSemaphore(QSemaphore& oSemaphore);
// Unknown codes and texts leave the output unchanged.
void ProcessCmdToText(int nCmd, QString& strText);
void TextToProcessCmd(const QString& strText, int& nCmd);
QString GetLogicErrorTip(const Inner_Msg& oMsg);
