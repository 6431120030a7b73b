/*
 * Fills the fixed-size records handed back to the caller: text is cut to fit, records are copied
 * as raw bytes, and times become local calendar fields.
 */
#pragma once

#include "Talpin.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

// Filling the caller's records.
namespace talpin {

template <std::size_t N> void CopyText(char (&dst)[N], const std::string& src)
{
    // One byte stays free for the terminator, so a 32-byte field takes 31 bytes of text.
    const std::size_t n = std::min(src.size(), N - 1);
    std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
}

// Hands the caller at most size bytes of the record.
template <typename T> int32_t Give(const T& record, void* pBuf, int32_t nSize, int32_t* pReturned)
{
    // A size of 0 succeeds with nothing copied, while a null buffer fails even then.
    if (!pBuf || nSize < 0)
        return -1;
    const std::size_t n = std::min(sizeof record, static_cast<std::size_t>(nSize));
    std::memcpy(pBuf, &record, n);
    if (pReturned)
        *pReturned = static_cast<int32_t>(n);
    return 0;
}

inline EZ_SDK_SYSTEM_TIME LocalTimeOf(int64_t utc)
{
    const std::time_t t = static_cast<std::time_t>(utc);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

} // namespace talpin
