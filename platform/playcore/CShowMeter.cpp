#include "CShowMeter.h"

namespace {

constexpr auto kSpan = std::chrono::seconds(1);

} // namespace

void CShowMeter::Decoded(Clock::time_point now, long long nSuperseded)
{
    DropOlderThanASecond(now);
    if (m_nCount == m_entries.size()) {
        m_nFirst = (m_nFirst + 1) % m_entries.size();
        --m_nCount;
    }
    m_entries[(m_nFirst + m_nCount) % m_entries.size()] = {now, nSuperseded};
    ++m_nCount;
}

bool CShowMeter::Behind(Clock::time_point now, int nFrameRate, long long nSuperseded)
{
    DropOlderThanASecond(now);
    // A burst of frames is no second of live video: a window may fall behind it and catch up unhurried.
    if (m_nCount == 0 || m_nCount * 4 < std::size_t(nFrameRate) * 3)
        return false;
    const long long superseded = nSuperseded - m_entries[m_nFirst].nSuperseded;
    return superseded * 3 > (long long)(m_nCount);
}

void CShowMeter::DropOlderThanASecond(Clock::time_point now)
{
    while (m_nCount > 0 && now - m_entries[m_nFirst].at > kSpan) {
        m_nFirst = (m_nFirst + 1) % m_entries.size();
        --m_nCount;
    }
}
