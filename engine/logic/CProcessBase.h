#pragma once

#include "LogicMsg.h"
#include "global/IDGenerator.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

// A logic module: a thread that handles the messages of its pool one at a time, in arrival order.
// Modules talk only by messages; a module is never destroyed while its thread runs.
class CProcessBase : public QThread
{
public:
    static constexpr int kDefaultStopWaitMs = 5000;

    // A null receiver on a dispatcher means the dispatcher itself.
    CProcessBase(CProcessBase* receiver, bool dispatcher);
    ~CProcessBase() override;

    virtual void StartThread(QThread::Priority priority);
    // Asks the loop to end and waits up to the time-out (-1: the default wait). False when the thread
    // still runs afterwards; it is then joined before the module is destroyed.
    virtual bool StopThread(int timeoutMs);

    int PushMsg(const Logic_Msg& msg);
    // Delivers to the receiver (null: the default one); a request is numbered and remembered first.
    int SendMsg(Logic_Msg& msg, CProcessBase* receiver = nullptr);
    static void CreateMsgAck(const Logic_Msg& request, Logic_Msg& ack, int result);

    void PushRequestMsg(const Logic_Msg& msg);
    int PopRequestMsg(uint32_t nSequence, Logic_Msg& out);
    uint32_t PushOriginalMsg(const Logic_Msg& msg);
    int PopOriginalMsg(uint32_t id, Logic_Msg& out);

    // One turn of the loop; 1 when the pool was empty.
    int Heartbeat();

protected:
    void run() override;
    // Stops the loop and waits for the thread without a bound: the last step before a module's own
    // members go away.
    void StopAndJoin();
    // Sets the loop's end and wakes it from its idle wait.
    void RequestExit();
    // Handles one message by its kind, as every plain module does; a non-zero request result goes back
    // to the sender as the acknowledgement.
    void HandleByType(Logic_Msg& msg);

    virtual int DispatchMsg(Logic_Msg& msg);
    virtual int DealWithOneRequest(Logic_Msg& msg);
    virtual int DealWithOneNotify(Logic_Msg& msg);
    virtual int DealWithOneResponse(Logic_Msg& response, Logic_Msg& request);

    std::atomic<bool> m_bExitThread{false};
    CProcessBase* m_pReceiver;
    bool m_bDispatcher;

private:
    std::deque<Logic_Msg> m_lstMsgPool;
    std::mutex m_mtxMsgPool;
    std::condition_variable m_cvMsgPool;
    std::map<uint32_t, Logic_Msg> m_mapReqMsgs;
    std::mutex m_mtxReqMsgs;
    IDGenerator m_nReqIDGenerator;
    std::map<uint32_t, Logic_Msg> m_mapOriginalMsgs;
    std::mutex m_mtxOriginalMsgs;
    IDGenerator m_nOriginalIDGenerator;
};
