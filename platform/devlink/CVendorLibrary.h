#pragma once

#include "CHandleTable.h"
#include "CVendorLink.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

// The process-wide state of one of the other vendors' stand-in libraries: whether it is set up, its
// connect time-out, its logins and streams, and its disconnect handler.
class CVendorLibrary
{
public:
    using Fields = std::function<void(devsim::CWireWriter&)>;

    // A library's own error numbers for a request that got no usable answer.
    struct LinkErrors
    {
        int32_t timeout;
        int32_t garbled;
        int32_t down;
    };

    // The device's result when the request went through, else the library's number for what failed.
    static int32_t ErrorOf(CDevLink::Status st, int32_t result, const LinkErrors& errors);

    explicit CVendorLibrary(int32_t firstHandle) : m_table(firstHandle) {}

    void Init(std::function<void(CVendorLink&)> onDisconnect);
    // Alarms the devices of later logins push.
    void SetAlarmHandler(CVendorLink::AlarmHandler onAlarm);
    // Logs every login out.
    void Cleanup();
    bool Inited() const;
    void SetConnectTime(int waitMs, int tries);
    int WaitMs() const;

    // Connects and logs in. Ok with the device's answer in result; on success the new login's handle in
    // loginId and what the device told in info.
    CDevLink::Status Login(const std::string& address, uint16_t port, const std::string& user,
                           const std::string& password, int32_t& result, CDevLink::LoginInfo& info,
                           int32_t& loginId);
    bool Logout(int32_t loginId);
    std::shared_ptr<CVendorLink> Session(int32_t loginId) const { return m_table.Login(loginId); }
    std::shared_ptr<CVendorLink> StreamOwner(int32_t handle) const { return m_table.ByHandle(handle); }

    // A request on the login whose reply is a bare result; Ok with the device's result.
    CDevLink::Status Simple(int32_t loginId, devsim::Cmd cmd, const Fields& fields, int32_t& result);
    // Registers a stream under a new handle and asks the device to start it (the request carries the
    // handle, then what fields writes); the reply's payload after the result goes to rest. The handle, or
    // -1 with st and result telling why.
    int32_t OpenStream(int32_t loginId, CVendorLink::Stream stream, devsim::Cmd cmd, const Fields& fields,
                       CDevLink::Status& st, int32_t& result, std::vector<uint8_t>* rest = nullptr);
    bool StopStream(int32_t handle);

private:
    mutable std::mutex m_mutex;
    bool m_inited = false;
    int m_waitMs = 5000;
    int m_tries = 1;
    std::function<void(CVendorLink&)> m_onDisconnect;
    CVendorLink::AlarmHandler m_onAlarm;
    CHandleTable<CVendorLink> m_table;
};
