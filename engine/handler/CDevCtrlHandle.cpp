/*
 * Posts one request for each talk, reboot or clock call and translates three kinds of notification
 * into device control events. The calls return nothing: an outcome reaches the host only through
 * OnLogicMsgNotify, and acknowledgements are ignored.
 */
#include "CDevCtrlHandle.h"

#include "global/LogicOperate.h"
#include "global/msg/DeviceMsgs.h"
#include "global/msg/MsgCodec.h"
#include "handler/CAppThread.h"
#include "store/CGlobalAppData.h"

#include <mutex>

namespace {

template <typename TMsg> void PostRequest(const TMsg& fields)
{
    // A named message, since SendLogicMsg writes the sequence into it.
    Inner_Msg msg = MakeInnerRequest(fields);
    CAppThread::SendLogicMsg(msg);
}

} // namespace

CDevCtrlHandle* CDevCtrlHandle::Instance()
{
    static std::once_flag once;
    static CDevCtrlHandle* instance = nullptr;
    // Creation and registration happen together exactly once, and other threads wait here until
    // both are done.
    std::call_once(once, [] {
        instance = new CDevCtrlHandle();
        CAppThread::SetHandler(EAppHandler::DevCtrl, instance);
    });
    return instance;
}

void CDevCtrlHandle::StartTalk(int32_t lDevID)
{
    PostRequest(StartTalkMsg{.deviceId = uint32_t(lDevID), .codingType = kTalkCodingAlaw});
}

void CDevCtrlHandle::StopTalk(int32_t lDevID)
{
    PostRequest(StopTalkMsg{uint32_t(lDevID)});
}

void CDevCtrlHandle::Reboot(int32_t lDevID)
{
    PostRequest(RebootDeviceMsg{uint32_t(lDevID)});
}

void CDevCtrlHandle::SynTime(int32_t lDevID)
{
    PostRequest(SynDeviceTimeMsg{uint32_t(lDevID)});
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
        // Leaves before event is read, so an operation not listed sends nothing.
        return;
    }
    // The three results carry their device alike.
    const uint32_t device = RebootDeviceResultMsg::fromInner(msg).deviceId;
    // The result is taken from the message head, not from the decoded fields.
    CGlobalAppData::Instance()->sendAppMessage(Msg_DeviceControl, event, int32_t(device), 0, msg.nResult,
                                               nullptr, nullptr, 0);
}
