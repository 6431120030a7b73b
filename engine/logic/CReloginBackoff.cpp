/*
 * Keeps a growing relogin pause per device. A failed login, or a loss soon after login, lengthens
 * it through Grow, a loss after a stable connection clears it, and IsDue compares the given time
 * with the stored end of the pause.
 */
#include "CReloginBackoff.h"

#include <algorithm>

void CReloginBackoff::LoggedIn(int32_t lDevID, Clock::time_point now)
{
    // The delay is kept, so a connection that breaks early continues the growth instead of
    // starting over.
    m_states[lDevID].loggedInAt = now;
}

std::chrono::milliseconds CReloginBackoff::Lost(int32_t lDevID, Clock::time_point now)
{
    const auto found = m_states.find(lDevID);
    if (found == m_states.end())
        return std::chrono::milliseconds(0);
    SState& state = found->second;
    if (now - state.loggedInAt >= kStableConnection) {
        state.delay = std::chrono::milliseconds(0);
        state.notBefore = now;
        return state.delay;
    }
    return Grow(state, now);
}

std::chrono::milliseconds CReloginBackoff::Failed(int32_t lDevID, Clock::time_point now)
{
    return Grow(m_states[lDevID], now);
}

std::chrono::milliseconds CReloginBackoff::Grow(SState& state, Clock::time_point now)
{
    // Successive pauses run 1, 2, 4, 8 and 16 s, then stay at 30 s because 32 s exceeds the cap.
    state.delay = state.delay.count() == 0 ? kFirstDelay : std::min(state.delay * 2, kMaxDelay);
    state.notBefore = now + state.delay;
    return state.delay;
}

bool CReloginBackoff::IsDue(int32_t lDevID, Clock::time_point now) const
{
    return now >= DueAt(lDevID);
}

CReloginBackoff::Clock::time_point CReloginBackoff::DueAt(int32_t lDevID) const
{
    const auto found = m_states.find(lDevID);
    return found == m_states.end() ? Clock::time_point::min() : found->second.notBefore;
}

void CReloginBackoff::Forget(int32_t lDevID)
{
    m_states.erase(lDevID);
}
