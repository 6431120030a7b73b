/*
 * Keeps the callbacks and connect settings under one mutex and passes session events on to the
 * program. Sessions call the Notify methods, which copy the registered callback under the lock and
 * run it after the lock is released, so a callback may call back into the library. Logins and
 * stream handles live in the handle table, which is used without that mutex.
 */
#include "CDornaLibrary.h"

#include "CDornaSession.h"

#include <vector>

CDornaLibrary& CDornaLibrary::Get()
{
    static CDornaLibrary lib;
    return lib;
}

bool CDornaLibrary::Init(fDisConnect cb, intptr_t user)
{
    std::lock_guard lock(m_mutex);
    m_inited = true;
    m_disconnect = cb;
    m_disconnectUser = user;
    return true;
}

void CDornaLibrary::Cleanup()
{
    // Taking the logins out first means that no new call can find them while they are being
    // closed.
    const auto logins = m_table.TakeAll();
    {
        std::lock_guard lock(m_mutex);
        m_inited = false;
        m_disconnect = nullptr;
        m_message = nullptr;
        m_subDisconnect = nullptr;
    }
    // Close stops the session's threads, and one of them may be in a Notify method waiting for
    // m_mutex, so the lock must not be held here.
    for (const auto& s : logins)
        s->Close();
}

bool CDornaLibrary::Inited() const
{
    std::lock_guard lock(m_mutex);
    return m_inited;
}

void CDornaLibrary::SetMessCallback(fMessCallBack cb, intptr_t user)
{
    std::lock_guard lock(m_mutex);
    m_message = cb;
    m_messageUser = user;
}

void CDornaLibrary::SetSubDisconnectCallback(fSubDisConnectCallBack cb, intptr_t user)
{
    std::lock_guard lock(m_mutex);
    m_subDisconnect = cb;
    m_subDisconnectUser = user;
}

void CDornaLibrary::SetConnectTime(int waitMs, int tries)
{
    std::lock_guard lock(m_mutex);
    // Zero or negative values fall back to 5000 ms and one try, so a login has a positive wait and
    // makes at least one attempt.
    m_waitMs = waitMs > 0 ? waitMs : 5000;
    m_tries = tries > 0 ? tries : 1;
}

int CDornaLibrary::WaitMs() const
{
    std::lock_guard lock(m_mutex);
    return m_waitMs;
}

int CDornaLibrary::Tries() const
{
    std::lock_guard lock(m_mutex);
    return m_tries;
}

void CDornaLibrary::AddLogin(const std::shared_ptr<CDornaSession>& s)
{
    m_table.AddLogin(s->LoginId(), s);
}

void CDornaLibrary::NotifyDisconnect(int32_t loginId, const std::string& address, uint16_t port)
{
    auto [cb, user] = Registered(m_disconnect, m_disconnectUser);
    if (!cb)
        return;
    // The callback takes a writable char pointer, so it gets its own terminated copy of the
    // address. The copy lives only until the callback returns.
    std::vector<char> ip(address.begin(), address.end());
    ip.push_back('\0');
    cb(loginId, ip.data(), port, user);
}

void CDornaLibrary::NotifyMessage(int32_t loginId, char* buf, uint32_t len)
{
    auto [cb, user] = Registered(m_message, m_messageUser);
    if (cb)
        cb(loginId, buf, len, user);
}

void CDornaLibrary::NotifySubDisconnect(int32_t loginId, int32_t handle, int32_t channel)
{
    auto [cb, user] = Registered(m_subDisconnect, m_subDisconnectUser);
    if (cb)
        cb(loginId, handle, channel, user);
}
