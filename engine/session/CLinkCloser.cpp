#include "CLinkCloser.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
struct SPending
{
    std::mutex mutex;
    std::condition_variable done;
    int count = 0;
};

SPending& Pending()
{
    static SPending pending;
    return pending;
}
} // namespace

void CLinkCloser::Close(std::function<void()> job)
{
    SPending& pending = Pending();
    {
        std::lock_guard lock(pending.mutex);
        ++pending.count;
    }
    std::thread([job = std::move(job)] {
        job();
        SPending& ended = Pending();
        // Told under the lock: a waiter that wakes may end the process, and nothing here runs after.
        std::lock_guard lock(ended.mutex);
        --ended.count;
        ended.done.notify_all();
    }).detach();
}

void CLinkCloser::WaitForAll()
{
    SPending& pending = Pending();
    std::unique_lock lock(pending.mutex);
    pending.done.wait(lock, [&] { return pending.count == 0; });
}
