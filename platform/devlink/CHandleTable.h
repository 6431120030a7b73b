/*
 * Maps integer handles to shared links under one mutex. A login owns its link through a
 * shared_ptr, while a stream handle only refers to it weakly, so a forgotten stream handle cannot
 * keep a link alive. Taking logins out returns the links to the caller, who closes them after the
 * table's lock has been released.
 */
#pragma once

#include <climits>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

// A stand-in library's logins and the stream handles that belong to them. Logins and streams draw their
// handles from one counter, which starts at first and never hands out a negative value.
template <typename Link> class CHandleTable
{
public:
    explicit CHandleTable(int32_t first = 1) : m_first(first), m_next(first) {}

    int32_t NewHandle()
    {
        std::lock_guard lock(m_mutex);
        const int32_t handle = m_next;
        // Wraps before the addition could overflow: with first 1, the handle after 2147483647 is
        // 1.
        m_next = handle == INT32_MAX ? m_first : handle + 1;
        return handle;
    }

    void AddLogin(int32_t id, const std::shared_ptr<Link>& link)
    {
        std::lock_guard lock(m_mutex);
        m_logins[id] = link;
    }

    // Removes the login and every stream handle of it.
    std::shared_ptr<Link> TakeLogin(int32_t id)
    {
        std::lock_guard lock(m_mutex);
        auto it = m_logins.find(id);
        if (it == m_logins.end())
            return nullptr;
        auto link = it->second;
        m_logins.erase(it);
        // The iterator moves on through the result of erase or through next, since an erased one
        // is no longer valid. Handles whose link has already been destroyed are swept out too.
        for (auto h = m_handles.begin(); h != m_handles.end();) {
            auto owner = h->second.lock();
            h = (!owner || owner == link) ? m_handles.erase(h) : std::next(h);
        }
        return link;
    }

    std::vector<std::shared_ptr<Link>> TakeAll()
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::shared_ptr<Link>> all;
        for (auto& [id, link] : m_logins)
            all.push_back(link);
        m_logins.clear();
        m_handles.clear();
        return all;
    }

    std::shared_ptr<Link> Login(int32_t id) const
    {
        std::lock_guard lock(m_mutex);
        auto it = m_logins.find(id);
        return it == m_logins.end() ? nullptr : it->second;
    }

    void AddHandle(int32_t handle, const std::shared_ptr<Link>& link)
    {
        std::lock_guard lock(m_mutex);
        m_handles[handle] = link;
    }

    // Null for an unknown handle and also for one whose link is gone; otherwise the result keeps
    // the link alive while the caller uses it.
    std::shared_ptr<Link> ByHandle(int32_t handle) const
    {
        std::lock_guard lock(m_mutex);
        auto it = m_handles.find(handle);
        return it == m_handles.end() ? nullptr : it->second.lock();
    }

    void DropHandle(int32_t handle)
    {
        std::lock_guard lock(m_mutex);
        m_handles.erase(handle);
    }

private:
    mutable std::mutex m_mutex;
    const int32_t m_first;
    int32_t m_next;
    std::map<int32_t, std::shared_ptr<Link>> m_logins;
    std::map<int32_t, std::weak_ptr<Link>> m_handles;
};
