/*
 * Moves device alarms from the pump to a thread of its own, which turns each into a show-alarm
 * notice and queues it for the pump again. OnLogicMsgNotify only queues, so the pump is not held
 * up; run then pops and converts while the pump's backlog is low.
 */
#include "CAlarmHandle.h"

#include "global/CWriteLogThread.h"
#include "global/LogicOperate.h"
#include "global/msg/AlarmMsgs.h"
#include "handler/CAppThread.h"
#include "store/CGlobalAppData.h"

namespace {
std::mutex g_alarmHandleMutex;
CAlarmHandle* g_alarmHandle = nullptr;
} // namespace

CAlarmHandle* CAlarmHandle::Instance()
{
    std::lock_guard lock(g_alarmHandleMutex);
    if (!g_alarmHandle) {
        g_alarmHandle = new CAlarmHandle();
        CAppThread::SetHandler(EAppHandler::Alarm, g_alarmHandle);
    }
    return g_alarmHandle;
}

void CAlarmHandle::Uninstance()
{
    // The pointer is swapped out under the lock but deleted after it, because the destructor waits
    // for the thread and would otherwise block Instance() callers meanwhile.
    CAlarmHandle* old = nullptr;
    {
        std::lock_guard lock(g_alarmHandleMutex);
        std::swap(old, g_alarmHandle);
        if (old && CAppThread::Handler(EAppHandler::Alarm) == old)
            CAppThread::SetHandler(EAppHandler::Alarm, nullptr);
    }
    delete old;
}

CAlarmHandle::CAlarmHandle()
{
    StartThread(QThread::InheritPriority);
}

CAlarmHandle::~CAlarmHandle()
{
    // The thread uses this object's queue, so it must have ended before the members are destroyed.
    StopThread(-1);
    ClearAllMsg();
}

void CAlarmHandle::StartThread(QThread::Priority priority)
{
    // Without this reset, a start after StopThread would leave run() at once.
    m_bExitThread = false;
    start(priority);
}

bool CAlarmHandle::StopThread(int timeoutMs)
{
    ClearAllMsg();
    // Set before the wake, so that the woken loop finds the flag and ends.
    m_bExitThread = true;
    m_listMsg.Wake();
    return timeoutMs < 0 ? wait() : wait(QDeadlineTimer(timeoutMs));
}

void CAlarmHandle::PushInnerMsg(const Inner_Msg& msg)
{
    m_listMsg.Push(msg);
}

int CAlarmHandle::PopInnerMsg(Inner_Msg& out)
{
    std::optional<Inner_Msg> next = m_listMsg.Pop();
    if (!next)
        return -1;
    out = *next;
    return 0;
}

int CAlarmHandle::Heartbeat()
{
    Inner_Msg msg{};
    if (PopInnerMsg(msg) != 0)
        return -1;
    // Other operations are consumed without effect and still count as a turn.
    if (msg.nOperate == LOT_Notify_Dev_Alarm)
        DealWithOneAlarm(msg);
    return 0;
}

void CAlarmHandle::DealWithOneAlarm(const Inner_Msg& alarm)
{
    const auto from = DevAlarmMsg::fromInner(alarm);
    Inner_Msg show{};
    // The new operate code keeps the notice from being routed back here, and DealWithOneMsg
    // ignores a message that is neither a response nor a notify.
    show.nOperate = ShowAlarmMsg::kOperate;
    show.nMsgType = LMT_Notify;
    ShowAlarmMsg{.deviceId = from.deviceId,
                 .channel = from.channel,
                 .alarmType = from.alarmType,
                 .time = from.time,
                 .descriptionType = uint32_t(from.descriptionType)}
        .toInner(show);
    CGlobalAppData::Instance()->PushInnerMsg(show);
}

void CAlarmHandle::ClearAllMsg()
{
    m_listMsg.Clear();
}

void CAlarmHandle::OnLogicMsgAck(const Inner_Msg&, const Inner_Msg&) {}

void CAlarmHandle::OnLogicMsgNotify(const Inner_Msg& msg)
{
    PushInnerMsg(msg);
}

void CAlarmHandle::run()
{
    CGlobalAppData* registry = CGlobalAppData::Instance();
    while (!m_bExitThread) {
        if (const QString report = m_listMsg.TakeDropReport(); !report.isEmpty())
            CWriteLogThread::Instance()->AddErrorLog(report);
        // The pump's queue stays short; a flood then waits, bounded, in this queue instead.
        if (registry->InnerMsgCount() >= CGlobalAppData::kAlarmForwardBacklog) {
            // Sleeps rather than waits on m_listMsg, since a shrinking pump queue does not signal
            // that list.
            QThread::msleep(1);
            continue;
        }
        if (Heartbeat() != 0)
            m_listMsg.WaitForItem();
    }
}
