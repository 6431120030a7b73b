/*
 * Creates ports on demand under a lock, keeps a last error for each, and runs AVI conversions on
 * threads of their own. The errors are atomics outside that lock, with one extra slot shared by
 * all port numbers out of range.
 */
#include "CPlayLibrary.h"

#include "CAviRemuxer.h"

CPlayLibrary::~CPlayLibrary()
{
    // Waits for each conversion to run to its end, so its callback can still be called during
    // destruction.
    for (auto& t : m_converters)
        t.join();
    for (auto& port : m_ports) {
        if (port)
            port->Close();
    }
}

CPlayPort* CPlayLibrary::Port(int nPort)
{
    if (nPort < 0 || nPort >= kPortCount) {
        m_errors[kPortCount] = PlayError_BadPort;
        return nullptr;
    }
    std::lock_guard lock(m_mtx);
    auto& port = m_ports[std::size_t(nPort)];
    if (!port)
        port = std::make_unique<CPlayPort>(nPort);
    return port.get();
}

CPlayPort* CPlayLibrary::ExistingPort(int nPort)
{
    if (nPort < 0 || nPort >= kPortCount)
        return nullptr;
    std::lock_guard lock(m_mtx);
    return m_ports[std::size_t(nPort)].get();
}

int CPlayLibrary::Fail(int nPort, PlayLibraryError error)
{
    const std::size_t slot = nPort >= 0 && nPort < kPortCount ? std::size_t(nPort) : kPortCount;
    m_errors[slot] = error;
    return 0;
}

int CPlayLibrary::Ok(int nPort)
{
    // A number out of range leaves the shared slot's error standing.
    if (nPort >= 0 && nPort < kPortCount)
        m_errors[std::size_t(nPort)] = PlayError_None;
    return 1;
}

uint32_t CPlayLibrary::LastError(int nPort) const
{
    const std::size_t slot = nPort >= 0 && nPort < kPortCount ? std::size_t(nPort) : kPortCount;
    return m_errors[slot];
}

bool CPlayLibrary::ConvertToAvi(const char* pSource, const char* pTarget, ConvertProgressFun fun,
                                intptr_t nUser)
{
    if (!pSource || !pTarget)
        return false;
    // Opened on the caller's thread, so a failure is returned here; the lambda's shared pointer
    // then keeps the remuxer alive.
    auto remuxer = std::make_shared<CAviRemuxer>();
    if (!remuxer->Open(pSource, pTarget))
        return false;
    std::lock_guard lock(m_mtx);
    m_converters.emplace_back([remuxer, fun, nUser] { remuxer->Run(fun, nUser); });
    return true;
}
