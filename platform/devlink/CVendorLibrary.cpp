/*
 * Turns handle-based library calls into requests on the right link. Login opens a link and enters
 * it in the table; the other calls look it up there and hold their own reference while they work.
 * m_mutex guards only the settings and handlers, which are copied out, so no network wait or
 * callback happens under it. A stream is registered before the device is asked to start it, and
 * taken out locally before the device is asked to stop.
 */
#include "CVendorLibrary.h"

using devsim::Cmd;
using devsim::CWireReader;
using devsim::CWireWriter;

namespace {

constexpr int kStopWaitMs = 2000;

} // namespace

int32_t CVendorLibrary::ErrorOf(CDevLink::Status st, int32_t result, const LinkErrors& errors)
{
    switch (st) {
    case CDevLink::Status::Ok:
        return result;
    case CDevLink::Status::Timeout:
        return errors.timeout;
    case CDevLink::Status::Garbled:
        return errors.garbled;
    case CDevLink::Status::Down:
        break;
    }
    return errors.down;
}

// The handler reaches only links made by later logins, because Login gives each link its own copy.
void CVendorLibrary::Init(std::function<void(CVendorLink&)> onDisconnect)
{
    std::lock_guard lock(m_mutex);
    m_inited = true;
    m_onDisconnect = std::move(onDisconnect);
}

void CVendorLibrary::SetAlarmHandler(CVendorLink::AlarmHandler onAlarm)
{
    std::lock_guard lock(m_mutex);
    m_onAlarm = std::move(onAlarm);
}

void CVendorLibrary::Cleanup()
{
    {
        std::lock_guard lock(m_mutex);
        m_inited = false;
        m_onDisconnect = nullptr;
        m_onAlarm = nullptr;
    }
    // The links leave the table first and are closed with no lock held, as closing waits for
    // callbacks that may call back into this library.
    for (const auto& link : m_table.TakeAll())
        link->CloseAll();
}

bool CVendorLibrary::Inited() const
{
    std::lock_guard lock(m_mutex);
    return m_inited;
}

void CVendorLibrary::SetConnectTime(int waitMs, int tries)
{
    std::lock_guard lock(m_mutex);
    // Zero or negative values select the defaults: (0, 3) gives 5000 ms and 3 tries.
    m_waitMs = waitMs > 0 ? waitMs : 5000;
    m_tries = tries > 0 ? tries : 1;
}

int CVendorLibrary::WaitMs() const
{
    std::lock_guard lock(m_mutex);
    return m_waitMs;
}

CDevLink::Status CVendorLibrary::Login(const std::string& address, uint16_t port, const std::string& user,
                                       const std::string& password, int32_t& result,
                                       CDevLink::LoginInfo& info, int32_t& loginId)
{
    int waitMs;
    int tries;
    std::function<void(CVendorLink&)> onDisconnect;
    CVendorLink::AlarmHandler onAlarm;
    {
        std::lock_guard lock(m_mutex);
        waitMs = m_waitMs;
        tries = m_tries;
        onDisconnect = m_onDisconnect;
        onAlarm = m_onAlarm;
    }
    const int32_t id = m_table.NewHandle();
    auto link = std::make_shared<CVendorLink>(id, address, port, waitMs);
    link->SetDisconnectHandler(std::move(onDisconnect));
    link->SetAlarmHandler(std::move(onAlarm));
    const CDevLink::Status st = link->Open(tries, user, password, 0, result, info);
    // The result is read only when the status is Ok, since a failed connect leaves it unset. A
    // refused login returns Ok with the device's result and leaves loginId untouched.
    if (st != CDevLink::Status::Ok || result != devsim::code::kOk) {
        link->CloseAll();
        return st;
    }
    loginId = id;
    m_table.AddLogin(id, link);
    return st;
}

bool CVendorLibrary::Logout(int32_t loginId)
{
    // Taking the login out first means that of two simultaneous calls only one closes the link.
    auto link = m_table.TakeLogin(loginId);
    if (!link)
        return false;
    link->CloseAll();
    return true;
}

CDevLink::Status CVendorLibrary::Simple(int32_t loginId, Cmd cmd, const Fields& fields, int32_t& result)
{
    auto link = Session(loginId);
    if (!link)
        return CDevLink::Status::Down;
    CWireWriter w(cmd, 0, link->NextSeq());
    if (fields)
        fields(w);
    return link->Simple(w, WaitMs(), result);
}

int32_t CVendorLibrary::OpenStream(int32_t loginId, CVendorLink::Stream stream, Cmd cmd, const Fields& fields,
                                   CDevLink::Status& st, int32_t& result, std::vector<uint8_t>* rest)
{
    result = devsim::code::kOk;
    auto link = Session(loginId);
    if (!link) {
        // The stream's file belongs to this call from the start, so it is closed on failure: here
        // when there is no login, otherwise by RemoveStream.
        if (stream.file)
            std::fclose(stream.file);
        st = CDevLink::Status::Down;
        return -1;
    }
    const int32_t handle = m_table.NewHandle();
    // Added, and thereby held, before the request goes out, because the device may push data right
    // behind its reply.
    link->AddStream(handle, std::move(stream));
    m_table.AddHandle(handle, link);
    CWireWriter w(cmd, 0, link->NextSeq());
    w.U32(static_cast<uint32_t>(handle));
    fields(w);
    std::vector<uint8_t> reply;
    st = link->Request(w, WaitMs(), reply);
    if (st == CDevLink::Status::Ok) {
        CWireReader r(reply.data(), reply.size());
        result = r.I32();
        if (!r.ok()) {
            link->Garbled();
            st = CDevLink::Status::Garbled;
        } else if (rest) {
            // Skips the 4-byte result: a 12-byte reply leaves 8 bytes in rest.
            rest->assign(reply.begin() + 4, reply.end());
        }
    }
    if (st != CDevLink::Status::Ok || result != devsim::code::kOk) {
        link->RemoveStream(handle);
        m_table.DropHandle(handle);
        return -1;
    }
    link->Release(handle);
    return handle;
}

bool CVendorLibrary::StopStream(int32_t handle)
{
    auto link = m_table.ByHandle(handle);
    // RemoveStream decides between two simultaneous stops: the one that finds the stream gone
    // returns false.
    if (!link || !link->RemoveStream(handle))
        return false;
    m_table.DropHandle(handle);
    if (link->Alive()) {
        CWireWriter w(Cmd::StreamStop, 0, link->NextSeq());
        w.U32(static_cast<uint32_t>(handle));
        int32_t result = 0;
        // The answer is ignored: the stream is already gone on this side, so the stop counts as
        // done even if the device stays silent.
        link->Simple(w, kStopWaitMs, result);
    }
    return true;
}
