#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

// A first-in first-out alarm queue that holds at most its limit: an alarm that finds it full is
// dropped and counted, so a flood costs bounded memory and what it lost reaches the error log.
template <typename T> class CAlarmQueue
{
public:
    // A minute of alarms at 1,000 a second fits even while nothing drains the queue.
    static constexpr std::size_t kLimit = 60000;
    static constexpr std::chrono::milliseconds kReportInterval{1000};

    explicit CAlarmQueue(const char* szName) : m_szName(szName) {}

    bool Push(const T& item)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_items.size() >= kLimit) {
                ++m_nDropped;
                return false;
            }
            m_items.push_back(item);
        }
        m_cv.notify_one();
        return true;
    }

    // Waits for an alarm or a wake without a time-out, but no longer than until the report of drops
    // not yet reported is due.
    void WaitForItem()
    {
        std::unique_lock lock(m_mutex);
        const auto ready = [this] { return m_bWake || !m_items.empty(); };
        if (m_nDropped == 0)
            m_cv.wait(lock, ready);
        else
            m_cv.wait_until(lock, m_lastReport + kReportInterval, ready);
        m_bWake = false;
    }

    void Wake()
    {
        {
            std::lock_guard lock(m_mutex);
            m_bWake = true;
        }
        m_cv.notify_all();
    }

    std::optional<T> Pop()
    {
        std::lock_guard lock(m_mutex);
        if (m_items.empty())
            return std::nullopt;
        T item = m_items.front();
        m_items.pop_front();
        return item;
    }

    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_items.clear();
    }

    // The report of the drops since the last one, at most once per interval; empty when there is
    // nothing to report yet.
    QString TakeDropReport()
    {
        std::lock_guard lock(m_mutex);
        const auto now = std::chrono::steady_clock::now();
        if (m_nDropped == 0 || now - m_lastReport < kReportInterval)
            return QString();
        m_lastReport = now;
        const QString report = QStringLiteral("%1 alarms dropped: the %2 alarm queue held its limit of %3")
                                   .arg(m_nDropped)
                                   .arg(QLatin1String(m_szName))
                                   .arg(kLimit);
        m_nDropped = 0;
        return report;
    }

private:
    const char* m_szName;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bWake = false;
    std::deque<T> m_items;
    uint64_t m_nDropped = 0;
    std::chrono::steady_clock::time_point m_lastReport{};
};
