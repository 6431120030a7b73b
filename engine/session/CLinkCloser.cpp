#include "CLinkCloser.h"

#include <condition_variable>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace {
class CCloseWorkers
{
public:
    void Add(int64_t nDevice, std::function<void()> job)
    {
        std::list<std::thread> ended;
        {
            std::lock_guard lock(m_mutex);
            ++m_nPending;
            std::deque<std::function<void()>>& queue = m_queues[nDevice];
            queue.push_back(std::move(job));
            // A device's queue is ready once; the worker that takes it runs it to its end.
            if (queue.size() == 1 && !m_busy.contains(nDevice))
                m_ready.push_back(nDevice);
            // Workers not on a device's queue take the ready ones; another starts while they are too few.
            const int free = m_nWorkers - int(m_busy.size());
            if (m_nWorkers < CLinkCloser::kMaxWorkers && free < int(m_ready.size())) {
                ++m_nWorkers;
                m_workers.emplace_back();
                auto self = std::prev(m_workers.end());
                *self = std::thread([this, self] { Work(self); });
            }
            ended.swap(m_ended);
        }
        for (std::thread& t : ended)
            t.join();
    }

    void WaitForAll()
    {
        std::list<std::thread> ended;
        {
            std::unique_lock lock(m_mutex);
            m_done.wait(lock, [this] { return m_nPending == 0 && m_nWorkers == 0; });
            ended.swap(m_ended);
        }
        for (std::thread& t : ended)
            t.join();
    }

private:
    void Work(std::list<std::thread>::iterator self)
    {
        std::unique_lock lock(m_mutex);
        while (!m_ready.empty()) {
            const int64_t device = m_ready.front();
            m_ready.pop_front();
            m_busy.insert(device);
            for (;;) {
                auto queue = m_queues.find(device);
                if (queue == m_queues.end() || queue->second.empty()) {
                    m_queues.erase(device);
                    break;
                }
                std::function<void()> job = std::move(queue->second.front());
                queue->second.pop_front();
                lock.unlock();
                job();
                job = nullptr;
                lock.lock();
                --m_nPending;
            }
            m_busy.erase(device);
        }
        // An idle worker ends; the next close or the engine's end joins it.
        m_ended.splice(m_ended.end(), m_workers, self);
        --m_nWorkers;
        m_done.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_done;
    std::map<int64_t, std::deque<std::function<void()>>> m_queues;
    std::deque<int64_t> m_ready;
    std::set<int64_t> m_busy;
    std::list<std::thread> m_workers;
    std::list<std::thread> m_ended;
    int m_nWorkers = 0;
    int m_nPending = 0;
};

// Never destroyed: a process may end while a close still runs, and its worker must not be torn down.
CCloseWorkers& Workers()
{
    static auto* workers = new CCloseWorkers;
    return *workers;
}
} // namespace

void CLinkCloser::Close(int64_t nDevice, std::function<void()> job)
{
    Workers().Add(nDevice, std::move(job));
}

void CLinkCloser::WaitForAll()
{
    Workers().WaitForAll();
}
