/*
 * Runs one thread that takes messages from a locked pool and hands each, with the lock released,
 * to the dispatcher's hook or to the handler for its kind. A sender numbers each request and keeps
 * a copy, so the response carrying the same number can be matched with it. A second map parks
 * messages under ids of its own until a module asks for them back. The pool and both maps have
 * separate locks, and none is held while a handler runs.
 */
#include "CProcessBase.h"

CProcessBase::CProcessBase(CProcessBase* receiver, bool dispatcher)
    : m_pReceiver(receiver ? receiver : (dispatcher ? this : nullptr)), m_bDispatcher(dispatcher)
{}

CProcessBase::~CProcessBase()
{
    // Derived parts are already gone here, so a derived class must join its thread in its own
    // destructor, before a handler could use its members.
    StopAndJoin();
}

void CProcessBase::StartThread(QThread::Priority priority)
{
    // Cleared before the start, or a module that was stopped earlier would leave its loop at once.
    m_bExitThread = false;
    start(priority);
}

bool CProcessBase::StopThread(int timeoutMs)
{
    RequestExit();
    if (wait(QDeadlineTimer(timeoutMs < 0 ? kDefaultStopWaitMs : timeoutMs)))
        return true;
    exit(0);
    return false;
}

void CProcessBase::StopAndJoin()
{
    RequestExit();
    wait();
}

void CProcessBase::RequestExit()
{
    {
        // Under the pool's lock, so the loop cannot miss it between its check and its wait.
        std::lock_guard lock(m_mtxMsgPool);
        m_bExitThread = true;
    }
    m_cvMsgPool.notify_all();
}

int CProcessBase::PushMsg(const Logic_Msg& msg)
{
    {
        std::lock_guard lock(m_mtxMsgPool);
        m_lstMsgPool.push_back(msg);
    }
    m_cvMsgPool.notify_one();
    return 0;
}

int CProcessBase::SendMsg(Logic_Msg& msg, CProcessBase* receiver)
{
    CProcessBase* target = receiver ? receiver : m_pReceiver;
    if (!target)
        return -1;
    if (msg.innerMsg.nMsgType == LMT_Request) {
        // The copy is stored before delivery, because the receiver's thread may answer before this
        // call returns. The caller's message keeps the new number.
        msg.innerMsg.nSequence = static_cast<int32_t>(m_nReqIDGenerator.getId());
        PushRequestMsg(msg);
    }
    return target->PushMsg(msg);
}

void CProcessBase::CreateMsgAck(const Logic_Msg& request, Logic_Msg& ack, int result)
{
    // Copying the whole inner message carries the sequence number back, which the requester needs
    // to find its request.
    ack.innerMsg = request.innerMsg;
    ack.innerMsg.nMsgType = LMT_Response;
    ack.innerMsg.nResult = result;
    ack.nSrcType = request.nDestType;
    ack.nDestType = request.nSrcType;
}

void CProcessBase::PushRequestMsg(const Logic_Msg& msg)
{
    std::lock_guard lock(m_mtxReqMsgs);
    m_mapReqMsgs[static_cast<uint32_t>(msg.innerMsg.nSequence)] = msg;
}

int CProcessBase::PopRequestMsg(uint32_t nSequence, Logic_Msg& out)
{
    std::lock_guard lock(m_mtxReqMsgs);
    auto it = m_mapReqMsgs.find(nSequence);
    if (it == m_mapReqMsgs.end())
        return -1;
    out = it->second;
    m_mapReqMsgs.erase(it);
    return 0;
}

uint32_t CProcessBase::PushOriginalMsg(const Logic_Msg& msg)
{
    const uint32_t id = m_nOriginalIDGenerator.getId();
    std::lock_guard lock(m_mtxOriginalMsgs);
    m_mapOriginalMsgs[id] = msg;
    return id;
}

int CProcessBase::PopOriginalMsg(uint32_t id, Logic_Msg& out)
{
    std::lock_guard lock(m_mtxOriginalMsgs);
    auto it = m_mapOriginalMsgs.find(id);
    if (it == m_mapOriginalMsgs.end())
        return -1;
    out = it->second;
    m_mapOriginalMsgs.erase(it);
    return 0;
}

int CProcessBase::Heartbeat()
{
    // The message is copied out so that its handler can push to this same pool without a deadlock.
    Logic_Msg msg;
    {
        std::lock_guard lock(m_mtxMsgPool);
        if (m_lstMsgPool.empty())
            return 1;
        msg = m_lstMsgPool.front();
        m_lstMsgPool.pop_front();
    }

    if (m_bDispatcher) {
        DispatchMsg(msg);
        return 0;
    }

    HandleByType(msg);
    return 0;
}

void CProcessBase::HandleByType(Logic_Msg& msg)
{
    switch (msg.innerMsg.nMsgType) {
    case LMT_Request: {
        const int result = DealWithOneRequest(msg);
        // A handler that returns 0 has to answer by itself, now or later.
        if (result != 0 && m_pReceiver) {
            Logic_Msg ack{};
            CreateMsgAck(msg, ack, result);
            m_pReceiver->PushMsg(ack);
        }
        break;
    }
    case LMT_Response: {
        Logic_Msg request{};
        // The lookup also removes the request, so a second response with the same number is
        // dropped.
        if (PopRequestMsg(static_cast<uint32_t>(msg.innerMsg.nSequence), request) == 0)
            DealWithOneResponse(msg, request);
        break;
    }
    case LMT_Notify:
        DealWithOneNotify(msg);
        break;
    default:
        break;
    }
}

void CProcessBase::run()
{
    while (!m_bExitThread) {
        if (Heartbeat() == 0)
            continue;
        // An idle module sleeps until a message or its stop comes.
        std::unique_lock lock(m_mtxMsgPool);
        m_cvMsgPool.wait(lock, [this] { return m_bExitThread || !m_lstMsgPool.empty(); });
    }
}

int CProcessBase::DispatchMsg(Logic_Msg&)
{
    return 0;
}

int CProcessBase::DealWithOneRequest(Logic_Msg&)
{
    return 0;
}

int CProcessBase::DealWithOneNotify(Logic_Msg&)
{
    return 0;
}

int CProcessBase::DealWithOneResponse(Logic_Msg&, Logic_Msg&)
{
    return 0;
}
