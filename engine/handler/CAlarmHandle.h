#pragma once

#include "global/CAlarmQueue.h"
#include "global/IAppHandler.h"

#include <QThread>

#include <atomic>
#include <chrono>

// Takes the devices' alarms from the pump and, on its own thread and in arrival order, queues each
// for the pump again as the host's alarm event.
class CAlarmHandle : public QThread, public IAppHandler
{
public:
    // Created with the first alarm; registers itself with the pump.
    static CAlarmHandle* Instance();
    static void Uninstance();

    virtual void StartThread(QThread::Priority priority);
    // Drops what is queued and waits for the thread (-1: without a bound); false when it still runs.
    virtual bool StopThread(int timeoutMs);

    void PushInnerMsg(const Inner_Msg& msg);
    int PopInnerMsg(Inner_Msg& out);
    // One turn of the loop; -1 when nothing was queued.
    int Heartbeat();
    void DealWithOneAlarm(const Inner_Msg& alarm);
    void ClearAllMsg();

    void OnLogicMsgAck(const Inner_Msg& request, const Inner_Msg& response) override;
    void OnLogicMsgNotify(const Inner_Msg& msg) override;

protected:
    void run() override;

private:
    CAlarmHandle();
    ~CAlarmHandle() override;

    std::atomic<bool> m_bExitThread{false};
    CAlarmQueue<Inner_Msg> m_listMsg{"alarm handler"};
};
