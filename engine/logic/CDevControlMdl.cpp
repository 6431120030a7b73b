/*
 * Carries out talk, reboot and clock requests by finding or making the device's session, running
 * the operation on it and telling the application side the outcome. The sessions are owned as
 * plain pointers by one map; the mutex guards that map, while the request handlers go on using a
 * session after the lock is released. A request handler that returns 0 has already acknowledged
 * through AckNow, and a positive return leaves the acknowledgement to the bus. The module's thread
 * therefore has to end before the sessions are deleted.
 */
#include "CDevControlMdl.h"

#include "global/LogicOperate.h"
#include "global/msg/DeviceMsgs.h"
#include "session/CDevControlSession.h"
#include "store/CDataCenter.h"
#include "store/CGlobalAppData.h"

CDevControlMdl::CDevControlMdl(CProcessBase* receiver) : CProcessBase(receiver, false) {}

CDevControlMdl::~CDevControlMdl()
{
    // Joining comes first because handlers on the module's thread hold plain session pointers that
    // the next call deletes.
    StopAndJoin();
    ClearRealSession();
}

int CDevControlMdl::DealWithOneRequest(Logic_Msg& msg)
{
    switch (msg.innerMsg.nOperate) {
    case LOT_Start_Talk:
        return HandleStartTalk(msg);
    case LOT_Stop_Talk:
        return HandleStopTalk(msg);
    case LOT_RebootDevice:
        return HandleRebootDevice(msg);
    case LOT_SynDeviceTime:
        return HandleSynDeviceTime(msg);
    default:
        return -1;
    }
}

int CDevControlMdl::DealWithOneNotify(Logic_Msg& msg)
{
    if (msg.innerMsg.nOperate == LOT_Stop_Talk)
        HandleStopTalk(msg);
    else if (msg.innerMsg.nOperate == LOT_Stop_All_Talk)
        HandleStopAllTalk();
    else if (msg.innerMsg.nOperate == LOT_Talk_CheckSession)
        HandleCheckSession(msg);
    return 0;
}

CDevControlSession* CDevControlMdl::DeclareSession(const QString& strKey, int32_t lDevID)
{
    // With an empty key the device number decides: device 7 is searched by number, whatever key
    // its session is stored under, and when absent gets a new session under the key "7". With a
    // key given, only the key is compared and lDevID matters just for a new session.
    CDevControlSession* session = strKey.isEmpty() ? FindSession(lDevID) : FindSession(strKey);
    if (session)
        return session;
    const QString key = strKey.isEmpty() ? QString::number(lDevID) : strKey;
    session = new CDevControlSession(key, lDevID);
    AddSession(key, session);
    return session;
}

CDevControlSession* CDevControlMdl::FindSession(const QString& strKey)
{
    std::lock_guard lock(m_sessionMutex);
    auto it = m_sessionMap.find(strKey);
    return it == m_sessionMap.end() ? nullptr : it->second;
}

CDevControlSession* CDevControlMdl::FindSession(int32_t lDevID)
{
    std::lock_guard lock(m_sessionMutex);
    for (const auto& [key, session] : m_sessionMap)
        if (session->GetLongKey() == lDevID)
            return session;
    return nullptr;
}

void CDevControlMdl::AddSession(const QString& strKey, CDevControlSession* pSession)
{
    std::lock_guard lock(m_sessionMutex);
    // The map takes ownership. A new key starts with a null slot, which delete accepts; a
    // different session under the same key is freed, and adding the same pointer again leaves it
    // alive.
    CDevControlSession*& slot = m_sessionMap[strKey];
    if (slot != pSession)
        delete slot;
    slot = pSession;
}

// Pointers handed out earlier by FindSession or DeclareSession are invalid after this.
void CDevControlMdl::ClearRealSession()
{
    std::lock_guard lock(m_sessionMutex);
    for (auto& [key, session] : m_sessionMap)
        delete session;
    m_sessionMap.clear();
}

void CDevControlMdl::AckNow(const Logic_Msg& request, int result)
{
    Logic_Msg ack{};
    CreateMsgAck(request, ack, result);
    SendMsg(ack);
}

void CDevControlMdl::EmitTalkEvent(int32_t event, int32_t lDevID)
{
    CGlobalAppData::Instance()->sendAppMessage(Msg_DeviceControl, event, lDevID, 0, 0, nullptr, nullptr, 0);
}

int CDevControlMdl::HandleStartTalk(Logic_Msg& msg)
{
    const auto talk = StartTalkMsg::fromInner(msg.innerMsg);
    const auto id = int32_t(talk.deviceId);
    CDevControlSession* session = DeclareSession(QString(), id);
    if (!CDataCenter::Instance()->HasDevcInfo(id))
        return -1;
    session->m_ncodingType = talk.codingType;
    if (!session->StartTalk())
        return OLVAR_CLIENT_ERROR_OFFLINE;
    EmitTalkEvent(DeviceControlEvent_StartTalk, id);
    AckNow(msg, 0);
    return 0;
}

int CDevControlMdl::HandleStopTalk(Logic_Msg& msg)
{
    const auto id = int32_t(StopTalkMsg::fromInner(msg.innerMsg).deviceId);
    // A stopped talk sends the event and returns 1; when StopTalk gives false there is no event,
    // only the acknowledgement with result 0.
    if (DeclareSession(QString(), id)->StopTalk()) {
        EmitTalkEvent(DeviceControlEvent_StopTalk, id);
        return 1;
    }
    AckNow(msg, 0);
    return 0;
}

void CDevControlMdl::HandleStopAllTalk()
{
    // The lock is held through each StopTalk, so this loop must not call FindSession or
    // DeclareSession, which take the same non-recursive mutex.
    std::lock_guard lock(m_sessionMutex);
    for (auto& [key, session] : m_sessionMap) {
        if (session->m_lTalkHandle != 0 && session->StopTalk())
            EmitTalkEvent(DeviceControlEvent_StopTalk, session->GetLongKey());
    }
}

void CDevControlMdl::HandleCheckSession(const Logic_Msg& msg)
{
    // CLogicMdl sends this check on a device-broken notification; the talk is stopped without an
    // event or an acknowledgement.
    DeclareSession(QString(), int32_t(TalkCheckSessionMsg::fromInner(msg.innerMsg).deviceId))->StopTalk();
}

template <typename TResultMsg>
int CDevControlMdl::AnswerDeviceCommand(Logic_Msg& msg, uint32_t lDevID, bool bDone)
{
    Logic_Msg notify{};
    notify.innerMsg.nOperate = TResultMsg::kOperate;
    notify.innerMsg.nMsgType = LMT_Notify;
    TResultMsg{lDevID}.toInner(notify.innerMsg);
    notify.innerMsg.nResult = bDone ? 1 : 0;
    notify.nSrcType = Proc_Type_Logic;
    notify.nDestType = Proc_Type_App;
    SendMsg(notify);
    if (bDone)
        return 1;
    AckNow(msg, 0);
    return 0;
}

int CDevControlMdl::HandleRebootDevice(Logic_Msg& msg)
{
    const auto id = int32_t(RebootDeviceMsg::fromInner(msg.innerMsg).deviceId);
    CDevControlSession* session = DeclareSession(QString(), id);
    // The session takes an unknown device's reboot for done; nothing was rebooted.
    const bool bDone = CDataCenter::Instance()->HasDevcInfo(id) && session->RebootDevice();
    return AnswerDeviceCommand<RebootDeviceResultMsg>(msg, uint32_t(id), bDone);
}

int CDevControlMdl::HandleSynDeviceTime(Logic_Msg& msg)
{
    const uint32_t id = SynDeviceTimeMsg::fromInner(msg.innerMsg).deviceId;
    CDevControlSession* session = DeclareSession(QString(), int32_t(id));
    return AnswerDeviceCommand<SynDeviceTimeResultMsg>(msg, id, session->SynDeviceTime());
}
