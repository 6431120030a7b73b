#include "CDevCtrlHandle.h"

#include "global/LogicOperate.h"
#include "logic/CAppThread.h"
#include "store/CGlobalAppData.h"

#include <mutex>

namespace {

void PostRequest(int32_t nOperate, int32_t lDevID, int32_t nParam1 = 0)
{
    Inner_Msg msg{};
    msg.nOperate = nOperate;
    msg.nMsgType = LMT_Request;
    msg.llParam1 = uint32_t(lDevID);
    msg.nParam1 = nParam1;
    CAppThread::SendLogicMsg(msg);
}

} // namespace

CDevCtrlHandle* CDevCtrlHandle::Instance()
{
    static std::once_flag once;
    static CDevCtrlHandle* instance = nullptr;
    std::call_once(once, [] {
        instance = new CDevCtrlHandle();
        CAppThread::SetHandler(EAppHandler::DevCtrl, instance);
    });
    return instance;
}

void CDevCtrlHandle::StartTalk(int32_t lDevID)
{
    PostRequest(LOT_Start_Talk, lDevID, kTalkCodingAlaw);
}

void CDevCtrlHandle::StopTalk(int32_t lDevID)
{
    PostRequest(LOT_Stop_Talk, lDevID);
}

void CDevCtrlHandle::Reboot(int32_t lDevID)
{
    PostRequest(LOT_RebootDevice, lDevID);
}

void CDevCtrlHandle::SynTime(int32_t lDevID)
{
    PostRequest(LOT_SynDeviceTime, lDevID);
}

void CDevCtrlHandle::OnLogicMsgAck(const Inner_Msg&, const Inner_Msg&) {}

void CDevCtrlHandle::OnLogicMsgNotify(const Inner_Msg& msg)
{
    int32_t event;
    switch (msg.nOperate) {
    case LOT_Notify_RebootDevice:
        event = DeviceControlEvent_Reboot;
        break;
    case LOT_Notify_SynDeviceTime:
        event = DeviceControlEvent_SynSystemTime;
        break;
    case LOT_Notify_Upgrade:
        event = DeviceControlEvent_Upgrade;
        break;
    default:
        return;
    }
    CGlobalAppData::Instance()->sendAppMessage(Msg_DeviceControl, event, int32_t(msg.llParam1), 0,
                                               msg.nResult, nullptr, nullptr, 0);
}
