#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// A loop's stop flag that its pauses wait on: a stop wakes the pause at once, so an idle loop can sleep
// long and still end without delay.
class CStopSignal
{
public:
    void Reset()
    {
        std::lock_guard lock(m_mtx);
        m_bStopped = false;
    }

    void Stop()
    {
        {
            std::lock_guard lock(m_mtx);
            m_bStopped = true;
        }
        m_cv.notify_all();
    }

    bool Stopped() const
    {
        std::lock_guard lock(m_mtx);
        return m_bStopped;
    }

    // Pauses up to the given time; false when stopped before or meanwhile.
    bool SleepFor(int ms)
    {
        std::unique_lock lock(m_mtx);
        m_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_bStopped; });
        return !m_bStopped;
    }

private:
    mutable std::mutex m_mtx;
    std::condition_variable m_cv;
    bool m_bStopped = false;
};
