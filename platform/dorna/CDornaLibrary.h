/*
 * Declares the single object that connects the exported calls with the sessions. A call finds its
 * session here by login id or by stream handle, and a session reports its events back through the
 * Notify methods. Login ids and stream handles come from the same NewHandle source.
 */
#pragma once

#include "CHandleTable.h"
#include "DornaNetSdk.h"

#include <memory>
#include <mutex>
#include <string>
#include <utility>

class CDornaSession;

// The library's process-wide state: the registered callbacks, the connect time-out, the logins and which
// login every stream handle belongs to.
class CDornaLibrary
{
public:
    static CDornaLibrary& Get();

    bool Init(fDisConnect cb, intptr_t user);
    void Cleanup();
    bool Inited() const;
    void SetMessCallback(fMessCallBack cb, intptr_t user);
    void SetSubDisconnectCallback(fSubDisConnectCallBack cb, intptr_t user);
    void SetConnectTime(int waitMs, int tries);
    int WaitMs() const;
    int Tries() const;

    int32_t NewHandle() { return m_table.NewHandle(); }
    void AddLogin(const std::shared_ptr<CDornaSession>& s);
    // Removes the login and hands it over, so of two logouts with the same id only one gets the
    // session to close.
    std::shared_ptr<CDornaSession> TakeLogin(int32_t loginId) { return m_table.TakeLogin(loginId); }
    std::shared_ptr<CDornaSession> Login(int32_t loginId) const { return m_table.Login(loginId); }
    void AddHandle(int32_t handle, const std::shared_ptr<CDornaSession>& s) { m_table.AddHandle(handle, s); }
    // Returns a shared pointer, so the session stays in memory for the running call even if
    // another thread logs it out meanwhile.
    std::shared_ptr<CDornaSession> ByHandle(int32_t handle) const { return m_table.ByHandle(handle); }
    void DropHandle(int32_t handle) { m_table.DropHandle(handle); }

    void NotifyDisconnect(int32_t loginId, const std::string& address, uint16_t port);
    void NotifyMessage(int32_t loginId, char* buf, uint32_t len);
    void NotifySubDisconnect(int32_t loginId, int32_t handle, int32_t channel);

private:
    // A copy of a registered callback and its user value, so it runs without the lock held.
    template <typename F> std::pair<F, intptr_t> Registered(const F& cb, const intptr_t& user) const
    {
        // The parameters are references to the members, so they are read here under the lock.
        // Passed by value they would be copied before the lock was taken, and a callback could be
        // paired with another registration's user value.
        std::lock_guard lock(m_mutex);
        return {cb, user};
    }

    // Guards the flag, the callbacks with their user values, and the connect settings, but not
    // m_table.
    mutable std::mutex m_mutex;
    bool m_inited = false;
    fDisConnect m_disconnect = nullptr;
    intptr_t m_disconnectUser = 0;
    fMessCallBack m_message = nullptr;
    intptr_t m_messageUser = 0;
    fSubDisConnectCallBack m_subDisconnect = nullptr;
    intptr_t m_subDisconnectUser = 0;
    int m_waitMs = 5000;
    int m_tries = 1;
    CHandleTable<CDornaSession> m_table;
};
