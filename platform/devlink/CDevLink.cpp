/*
 * Runs one TCP connection with two threads. The reader splits the stream into frames, hands
 * replies to the threads waiting in Request by sequence number, and turns pushed frames into
 * events, which the dispatcher delivers one by one; live data may skip the queue and be delivered
 * on the reader. Open needs the object to be owned by a shared_ptr, and Close is final, since
 * m_closing is never reset. A lost, silent or malformed connection ends in Fail, which wakes
 * waiting requests and queues one Disconnect.
 */
#include "CDevLink.h"

#include "CWireSocket.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <sys/socket.h>

using devsim::Cmd;
using devsim::CWireReader;
using devsim::CWireWriter;

namespace {

constexpr int kLogoutWaitMs = 1000;
// Live data beyond this backlog is dropped rather than queued without end behind a slow callback.
constexpr std::size_t kMaxQueuedBytes = 64u << 20;

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Alarm and Disconnect events keep id 0, which may also be a stream's handle, so they must bypass
// the hold lists. Release is excluded because it empties a list.
bool IsStreamEvent(CDevLink::EventType t)
{
    return t != CDevLink::EventType::Alarm && t != CDevLink::EventType::Disconnect &&
           t != CDevLink::EventType::Release;
}

} // namespace

CDevLink::CDevLink(std::string address, uint16_t port, int waitMs)
    : m_address(std::move(address)), m_port(port), m_waitMs(waitMs)
{}

CDevLink::~CDevLink()
{
    Close();
}

CDevLink::Status CDevLink::Open(int tries, const std::string& user, const std::string& password,
                                int32_t linkMode, int32_t& result, LoginInfo& info)
{
    for (int i = 0; i < std::max(1, tries) && m_fd < 0; ++i)
        m_fd = CWireSocket::ConnectTcp(m_address, m_port, m_waitMs);
    if (m_fd < 0)
        return Status::Down;
    m_alive = true;
    m_lastRx = NowMs();
    m_reader = std::thread(&CDevLink::ReadLoop, this);
    // The captured reference keeps the link alive until the loop ends, and only Close ends it, so
    // an opened link must be closed explicitly rather than left to its destructor.
    m_dispatcher = std::thread([self = shared_from_this()] { self->DispatchLoop(); });

    CWireWriter w(Cmd::Login, 0, NextSeq());
    w.Text(user).Text(password).I32(linkMode);
    std::vector<uint8_t> reply;
    const Status st = Request(w, m_waitMs, reply);
    if (st != Status::Ok)
        return st;
    CWireReader r(reply.data(), reply.size());
    result = r.I32();
    // A refusal carries only the result: the status is still Ok and info stays as it was, so
    // callers check both status and result.
    if (r.ok() && result != devsim::code::kOk && r.Done())
        return Status::Ok;
    info.serial = r.Text();
    info.softVersion = r.Text();
    info.hardVersion = r.Text();
    info.channels = r.I32();
    info.digitalChannels = r.I32();
    info.alarmIn = r.I32();
    info.alarmOut = r.I32();
    info.talkIn = r.I32();
    info.talkOut = r.I32();
    info.deviceType = r.I32();
    info.runSeconds = r.U32();
    if (!r.Done()) {
        Garbled();
        return Status::Garbled;
    }
    return Status::Ok;
}

// The order matters: the logout needs a running reader for its reply, the reader's end wakes every
// waiting request, and only then can workers and the dispatcher be joined. Events still queued are
// discarded. A second call returns at once, even while the first is still at work.
void CDevLink::Close()
{
    if (m_closing.exchange(true))
        return;
    if (m_alive) {
        CWireWriter w(Cmd::Logout, 0, NextSeq());
        std::vector<uint8_t> reply;
        Request(w, kLogoutWaitMs, reply);
    }
    m_alive = false;
    CWireSocket::Shutdown(m_fd);
    if (m_reader.joinable())
        m_reader.join();
    m_pendCv.notify_all();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_workerMutex);
        workers.swap(m_workers);
    }
    for (auto& t : workers)
        t.join();
    {
        std::lock_guard lock(m_queueMutex);
        m_dispatchStop = true;
    }
    m_queueCv.notify_all();
    if (m_dispatcher.joinable()) {
        // A callback that closes the link runs on the dispatcher, which cannot join itself.
        // Detached, it ends after the callback returns, its own reference keeping the object valid
        // until then.
        if (m_dispatcher.get_id() == std::this_thread::get_id())
            m_dispatcher.detach();
        else
            m_dispatcher.join();
    }
    CWireSocket::Close(m_fd);
}

// Sleeps until HandleFrame fills the entry, the link fails or the time is up. On anything but Ok,
// reply is left untouched.
CDevLink::Status CDevLink::Request(CWireWriter& w, int timeoutMs, std::vector<uint8_t>& reply)
{
    const std::vector<uint8_t>& frame = w.Finish();
    // The sequence number is read back from the finished frame, lowest byte first: 0x01 0x02 0x00
    // 0x00 gives 0x0201, or 513.
    const uint32_t seq = static_cast<uint32_t>(frame[8] | frame[9] << 8 | frame[10] << 16 | frame[11] << 24);
    if (!m_alive)
        return Status::Down;
    {
        // The entry must exist before the send, or a fast reply would find none and be thrown
        // away.
        std::lock_guard lock(m_pendMutex);
        m_pending[seq] = Pending{};
    }
    bool sent;
    {
        std::lock_guard lock(m_sendMutex);
        sent = CWireSocket::SendAll(m_fd, frame);
    }
    std::unique_lock lock(m_pendMutex);
    if (sent)
        m_pendCv.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)),
                          [&] { return m_pending[seq].done || !m_alive; });
    Pending p = std::move(m_pending[seq]);
    m_pending.erase(seq);
    if (!p.done)
        return sent && m_alive ? Status::Timeout : Status::Down;
    reply = std::move(p.payload);
    return Status::Ok;
}

CDevLink::Status CDevLink::Simple(CWireWriter& w, int timeoutMs, int32_t& result)
{
    std::vector<uint8_t> reply;
    const Status st = Request(w, timeoutMs, reply);
    if (st != Status::Ok)
        return st;
    CWireReader r(reply.data(), reply.size());
    result = r.I32();
    if (!r.Done()) {
        Garbled();
        return Status::Garbled;
    }
    return Status::Ok;
}

bool CDevLink::Post(CWireWriter& w)
{
    if (!m_alive)
        return false;
    std::lock_guard lock(m_sendMutex);
    return CWireSocket::SendAll(m_fd, w.Finish());
}

void CDevLink::Garbled()
{
    std::fprintf(stderr, "devlink: %s:%u sent a malformed frame; closing the connection\n", m_address.c_str(),
                 m_port);
    CWireSocket::Shutdown(m_fd);
}

// Reads each frame's header, then its payload straight into a buffer that the event takes over: no copy
// between the socket and the library's callback. A buffer whose event was delivered here is read into again.
void CDevLink::ReadLoop()
{
    uint8_t head[devsim::kHeaderSize];
    std::size_t headGot = 0;
    devsim::FrameHeader h;
    std::vector<uint8_t> payload;
    std::size_t payloadGot = 0;
    bool inPayload = false;
    while (true) {
        uint8_t* into = inPayload ? payload.data() + payloadGot : head + headGot;
        const std::size_t want = inPayload ? payload.size() - payloadGot : sizeof head - headGot;
        const ssize_t n = recv(m_fd, into, want, MSG_DONTWAIT);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                break;
            // A device that stops its heartbeat is gone even when the socket says nothing. Asleep until
            // data come, the link is shut or the heartbeat is overdue.
            const int64_t silentMs = NowMs() - m_lastRx;
            if (silentMs > m_waitMs)
                break;
            // With m_waitMs 5000 and 4200 ms of silence this waits up to 801 ms; the extra
            // millisecond takes the next check past the limit, not just up to it.
            CWireSocket::WaitReadable(m_fd, int(m_waitMs - silentMs) + 1);
            continue;
        }
        m_lastRx = NowMs();
        if (inPayload) {
            payloadGot += std::size_t(n);
            if (payloadGot < payload.size())
                continue;
            inPayload = false;
        } else {
            headGot += std::size_t(n);
            if (headGot < sizeof head)
                continue;
            headGot = 0;
            if (!devsim::DecodeHeader(head, h)) {
                Garbled();
                break;
            }
            payload.resize(h.length);
            payloadGot = 0;
            // An empty payload is handled right away: asking recv for 0 bytes would return 0 and
            // look like a closed connection.
            inPayload = h.length > 0;
            if (inPayload)
                continue;
        }
        if (!HandleFrame(h, payload)) {
            Garbled();
            break;
        }
    }
    Fail();
}

bool CDevLink::HandleFrame(const devsim::FrameHeader& h, std::vector<uint8_t>& payload)
{
    if (h.flags == devsim::kFlagReply) {
        std::lock_guard lock(m_pendMutex);
        auto it = m_pending.find(h.seq);
        if (it != m_pending.end()) {
            it->second.done = true;
            it->second.payload = std::move(payload);
            m_pendCv.notify_all();
        }
        return true;
    }
    if (h.flags != devsim::kFlagPush)
        return false;
    CWireReader r(payload.data(), payload.size());
    Event e;
    switch (h.cmd) {
    case Cmd::Heartbeat:
        return r.Done();
    case Cmd::MediaData:
    case Cmd::TalkData: {
        e.type = h.cmd == Cmd::MediaData ? EventType::Data : EventType::Talk;
        e.id = static_cast<int32_t>(r.U32());
        uint32_t size = 0;
        const uint8_t* p = r.Bytes(size);
        if (!r.Done())
            return false;
        e.nOffset = std::size_t(p - payload.data());
        e.bytes = std::move(payload);
        if (!DeliverNow(e)) {
            Enqueue(std::move(e));
            return true;
        }
        // Gives the reader its buffer back. If Dispatch put the event on a hold list, the vector
        // is empty here and the next resize allocates a new one.
        payload = std::move(e.bytes);
        return true;
    }
    case Cmd::MediaPos:
        e.type = EventType::Pos;
        e.id = static_cast<int32_t>(r.U32());
        e.v1 = static_cast<int32_t>(r.U32());
        e.v2 = static_cast<int32_t>(r.U32());
        break;
    case Cmd::MediaEnd:
        e.type = EventType::End;
        e.id = static_cast<int32_t>(r.U32());
        e.v1 = r.I32();
        break;
    case Cmd::Alarm:
        e.type = EventType::Alarm;
        e.v1 = r.I32();
        e.v2 = r.I32();
        e.v3 = r.I32();
        e.time = r.I64();
        e.text = r.Text();
        break;
    case Cmd::UpgradeState:
        e.type = EventType::Upgrade;
        e.id = static_cast<int32_t>(r.U32());
        e.v1 = r.I32();
        e.v2 = r.I32();
        e.v3 = r.I32();
        break;
    default:
        return false;
    }
    if (!r.Done())
        return false;
    Enqueue(std::move(e));
    return true;
}

void CDevLink::Fail()
{
    // The exchange lets only one call report the loss. m_alive is cleared before the lock is
    // taken, so a request about to wait either sees that or is woken by the notify.
    const bool wasAlive = m_alive.exchange(false);
    {
        std::lock_guard lock(m_pendMutex);
        m_pendCv.notify_all();
    }
    if (wasAlive && !m_closing) {
        Event e;
        e.type = EventType::Disconnect;
        Enqueue(std::move(e));
    }
}

void CDevLink::Enqueue(Event e)
{
    {
        std::lock_guard lock(m_queueMutex);
        if (m_dispatchStop)
            return;
        // The limit is compared before this event is added, so one more frame can pass it. Only
        // droppable data is refused. MayDrop runs under m_queueMutex, so an override must not take
        // a lock that is ever held while calling Enqueue.
        if (e.type == EventType::Data && m_queuedBytes > kMaxQueuedBytes && MayDrop(e.id))
            return;
        m_queuedBytes += e.bytes.size();
        m_queue.push_back(std::move(e));
    }
    m_queueCv.notify_one();
}

bool CDevLink::DeliverNow(Event& e)
{
    if (!MayDrop(e.id))
        return false;
    {
        std::lock_guard lock(m_queueMutex);
        // Tested and claimed under one lock, so a live frame cannot overtake an event that is
        // queued or being delivered.
        if (m_dispatchStop || m_bDelivering || !m_queue.empty())
            return false;
        m_bDelivering = true;
    }
    {
        std::lock_guard busy(m_dispatchMutex);
        Dispatch(e);
    }
    bool queued;
    {
        std::lock_guard lock(m_queueMutex);
        m_bDelivering = false;
        queued = !m_queue.empty();
    }
    // The dispatcher may have woken for a new event and gone back to sleep because m_bDelivering
    // was set, so it has to be told again.
    if (queued)
        m_queueCv.notify_one();
    return true;
}

void CDevLink::DispatchLoop()
{
    while (true) {
        Event e;
        {
            std::unique_lock lock(m_queueMutex);
            m_queueCv.wait(lock, [this] { return m_dispatchStop || (!m_queue.empty() && !m_bDelivering); });
            if (m_dispatchStop)
                return;
            e = std::move(m_queue.front());
            m_queue.pop_front();
            m_queuedBytes -= e.bytes.size();
            // Set under the same lock as the pop, or DeliverNow could find the queue empty and
            // overtake the event just taken.
            m_bDelivering = true;
        }
        {
            std::lock_guard busy(m_dispatchMutex);
            Dispatch(e);
        }
        std::lock_guard lock(m_queueMutex);
        m_bDelivering = false;
    }
}

// Release comes through the same queue as the data, which keeps the order. With Data A, Release,
// Data B on a held stream, A is put on the list, Release delivers it, and B goes straight out.
// m_holdMutex is free during Deliver, so a callback may call Hold or Forget.
void CDevLink::Dispatch(Event& e)
{
    std::vector<Event> held;
    {
        std::lock_guard lock(m_holdMutex);
        auto hold = m_held.find(e.id);
        if (e.type == EventType::Release) {
            if (hold == m_held.end())
                return;
            held = std::move(hold->second);
            m_held.erase(hold);
        } else if (IsStreamEvent(e.type) && hold != m_held.end()) {
            hold->second.push_back(std::move(e));
            return;
        }
    }
    if (e.type != EventType::Release) {
        Deliver(e);
        return;
    }
    for (Event& h : held)
        Deliver(h);
}

void CDevLink::Hold(int32_t id)
{
    std::lock_guard lock(m_holdMutex);
    m_held[id];
}

void CDevLink::Release(int32_t id)
{
    Event e;
    e.type = EventType::Release;
    e.id = id;
    Enqueue(std::move(e));
}

// Events still in the queue are not removed, so Deliver must ignore streams it no longer knows.
// The dispatcher and the reader skip the wait because they may already hold m_dispatchMutex and
// would block on themselves.
void CDevLink::Forget(int32_t id)
{
    {
        std::lock_guard lock(m_holdMutex);
        m_held.erase(id);
    }
    const std::thread::id self = std::this_thread::get_id();
    if (m_dispatcher.get_id() != self && m_reader.get_id() != self) {
        // Waits out a delivery that may be running right now.
        std::lock_guard barrier(m_dispatchMutex);
    }
}

void CDevLink::AddWorker(std::thread t)
{
    std::lock_guard lock(m_workerMutex);
    m_workers.push_back(std::move(t));
}
