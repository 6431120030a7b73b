/*
 * Routes messages between the application side and the worker modules, and owns those modules.
 * PushAppMsg picks a destination from the operation code, and DispatchMsg then hands the message
 * to that module, to the application callback or to this object's own handling. Login and
 * recording are also reachable by direct calls through two service pointers, which are set during
 * construction and cleared before the modules are deleted. Destruction depends on order: the
 * dispatcher stops first, then the modules, and the messages left over are delivered last.
 */
#include "CLogicMdl.h"

#include "CConfigureMdl.h"
#include "CDevControlMdl.h"
#include "CLoginDeviceMdl.h"
#include "CMonitorMdl.h"
#include "CPlayBackMdl.h"
#include "CRecordMdl.h"
#include "global/LogicOperate.h"
#include "global/msg/DeviceMsgs.h"
#include "global/msg/LiveViewMsgs.h"
#include "store/CGlobalAppData.h"

namespace {
// Bounds what the dispatcher still delivers after its modules are gone.
constexpr int kLeftMsgLimit = 1024;

void deleteModule(CProcessBase*& module)
{
    delete module;
    module = nullptr;
}
} // namespace

void CLogicMdl::Provide()
{
    CGlobalAppData::SetLogicMaker([]() -> ILogicModule* { return new CLogicMdl(); });
}

CLogicMdl* CLogicMdl::Shared()
{
    // The maker is registered before Logic() is asked for the module, and the cast relies on the
    // object coming from that maker.
    Provide();
    return static_cast<CLogicMdl*>(CGlobalAppData::Instance()->Logic());
}

CLogicMdl::CLogicMdl() : CProcessBase(nullptr, true)
{
    m_monitorMdl = new CMonitorMdl(this);
    auto* login = new CLoginDeviceMdl(this);
    m_logDevMdl = login;
    SetLoginService(login);
    m_cfgMdl = new CConfigureMdl(this);
    m_devCtrlMdl = new CDevControlMdl(this);
    auto* record = new CRecordMdl(this);
    m_recordMdl = record;
    SetRecordService(record);
    m_playbackMdl = new CPlayBackMdl(this);

    // Threads start only after all the modules exist, so no running thread meets a module pointer
    // that is not set yet. The record module is not in this list: it gets no thread here and
    // Module() routes nothing to it.
    for (CProcessBase* module : {m_monitorMdl, m_logDevMdl, m_cfgMdl, m_devCtrlMdl, m_playbackMdl})
        module->StartThread(QThread::InheritPriority);
    StartThread(QThread::InheritPriority);
}

CLogicMdl::~CLogicMdl()
{
    // The dispatcher's own thread ends first, so it cannot push to a module while that module is
    // being deleted below.
    StopThread(-1);
    StopAndJoin();
    StopAllThread();
    SetLoginService(nullptr);
    SetRecordService(nullptr);
    // Each module's destructor joins its thread before its members go away.
    deleteModule(m_recordMdl);
    deleteModule(m_monitorMdl);
    deleteModule(m_logDevMdl);
    deleteModule(m_cfgMdl);
    deleteModule(m_devCtrlMdl);
    deleteModule(m_playbackMdl);
    // What the modules reported while they stopped, a recording's end among them, still reaches the
    // application side.
    for (int n = 0; n < kLeftMsgLimit; ++n)
        if (Heartbeat() != 0)
            break;
}

int CLogicMdl::DestinationOf(int nOperate)
{
    // Both markers are excluded, so a code equal to a Begin or End value matches no range and
    // falls through to Proc_Type_Logic.
    if (nOperate > LOT_RealPlay_Begin && nOperate < LOT_RealPlay_End)
        return Proc_Type_Monitor;
    if (nOperate > LOT_LoginMdl_Begin && nOperate < LOT_LoginMdl_End)
        return Proc_Type_Login;
    if (nOperate > LOT_ConfigureMdl_Begin && nOperate < LOT_ConfigureMdl_End)
        return Proc_Type_Config;
    if (nOperate > LOT_DevCtrl_Begin && nOperate < LOT_DevCtrl_End)
        return Proc_Type_DeviceControl;
    if (nOperate > LOT_Playback_Begin && nOperate < LOT_Playback_End)
        return Proc_Type_Playback;
    return Proc_Type_Logic;
}

int CLogicMdl::PushAppMsg(const Inner_Msg& msg)
{
    Logic_Msg logicMsg{};
    logicMsg.innerMsg = msg;
    logicMsg.nSrcType = Proc_Type_App;
    logicMsg.nDestType = DestinationOf(msg.nOperate);
    return PushMsg(logicMsg);
}

void CLogicMdl::SetLogicCallback(LogicCallback callback, void* user)
{
    // DispatchMsg calls the callback under this same lock, so a change waits for a delivery in
    // progress on another thread, and function and user value always change together.
    std::lock_guard lock(m_mtxLogicCB);
    m_logicCB = callback;
    m_cbParam = user;
}

bool CLogicMdl::StopAllThread()
{
    bool allStopped = true;
    for (CProcessBase* module : {m_monitorMdl, m_logDevMdl, m_cfgMdl, m_devCtrlMdl, m_playbackMdl}) {
        // StopThread stands before the && on purpose: with the operands swapped, one module that
        // failed to stop would keep the later ones from being asked at all.
        if (module)
            allStopped = module->StopThread(-1) && allStopped;
    }
    return allStopped;
}

CProcessBase* CLogicMdl::Module(int nProcType) const
{
    switch (nProcType) {
    case Proc_Type_Monitor:
        return m_monitorMdl;
    case Proc_Type_DeviceControl:
        return m_devCtrlMdl;
    case Proc_Type_Playback:
        return m_playbackMdl;
    case Proc_Type_Config:
        return m_cfgMdl;
    case Proc_Type_Login:
        return m_logDevMdl;
    default:
        return nullptr;
    }
}

CConfigureMdl* CLogicMdl::Configure() const
{
    // The constructor puts only a CConfigureMdl in this slot, which makes the cast valid; the
    // result is null once the destructor has deleted the module.
    return static_cast<CConfigureMdl*>(m_cfgMdl);
}

int CLogicMdl::DispatchMsg(Logic_Msg& msg)
{
    // Module() gives null for the application side, for this object itself and for a module
    // already deleted, so the tests below have to tell these three apart.
    if (CProcessBase* module = Module(msg.nDestType)) {
        module->PushMsg(msg);
        return 0;
    }
    if (msg.nDestType == Proc_Type_App) {
        std::lock_guard lock(m_mtxLogicCB);
        if (m_logicCB)
            m_logicCB(msg.innerMsg, m_cbParam);
        return 0;
    }
    // Without the modules only the application side is left to serve.
    if (!m_monitorMdl)
        return 0;

    HandleByType(msg);
    return 0;
}

int CLogicMdl::DealWithOneNotify(Logic_Msg& msg)
{
    if (msg.innerMsg.nOperate == LOT_Logic_DevBroken) {
        const uint32_t device = DevBrokenMsg::fromInner(msg.innerMsg).deviceId;
        // One broken device leads to two checks, one for live view and one for talk. Operation,
        // fields and destination are set again for the second, while type and source stay as they
        // are.
        Logic_Msg check{};
        check.innerMsg.nMsgType = LMT_Notify;
        check.nSrcType = Proc_Type_Logic;

        check.innerMsg.nOperate = RealCheckSessionMsg::kOperate;
        RealCheckSessionMsg{device}.toInner(check.innerMsg);
        check.nDestType = Proc_Type_Monitor;
        m_monitorMdl->PushMsg(check);

        check.innerMsg.nOperate = TalkCheckSessionMsg::kOperate;
        TalkCheckSessionMsg{device}.toInner(check.innerMsg);
        check.nDestType = Proc_Type_DeviceControl;
        m_devCtrlMdl->PushMsg(check);
    } else if (msg.innerMsg.nOperate == LOT_SDK_Device_Status) {
        // The pointer is read once into a local, so the null test and the call use the same value;
        // the forwarding methods below do likewise.
        if (ILoginService* login = m_loginService) {
            const auto status = SdkDeviceStatusMsg::fromInner(msg.innerMsg);
            login->DealWithDevDisConnect(status.vendorType, status.loginHandle);
        }
    }
    return 0;
}

void CLogicMdl::SetLoginService(ILoginService* service)
{
    m_loginService = service;
}

void CLogicMdl::SetRecordService(IRecordService* service)
{
    m_recordService = service;
}

// This and the other forwarding methods run on the caller's thread, not through the message queue,
// and do nothing when the service is not set.
void CLogicMdl::addDeviceToLoginFirst(uint32_t lDevID)
{
    if (ILoginService* login = m_loginService)
        login->addDeviceToLoginFirst(lDevID);
}

void CLogicMdl::addDeviceToLoginSecondary(uint32_t lDevID)
{
    if (ILoginService* login = m_loginService)
        login->addDeviceToLoginSecondary(lDevID);
}

void CLogicMdl::addDeviceToLoginNext(uint32_t lDevID)
{
    if (ILoginService* login = m_loginService)
        login->addDeviceToLoginNext(lDevID);
}

void CLogicMdl::reconnectDevice(uint32_t lDevID)
{
    if (ILoginService* login = m_loginService)
        login->reconnectDevice(lDevID);
}

void CLogicMdl::startCheckAllDevLinkStatus()
{
    if (ILoginService* login = m_loginService)
        login->startCheckAllDevLinkStatus();
}

void CLogicMdl::EnableAutoModDevIP(bool bEnable)
{
    if (ILoginService* login = m_loginService)
        login->EnableAutoModDevIP(bEnable);
}

bool CLogicMdl::isRecording(uint32_t lDevID, int nChannel) const
{
    // The monitor module is used without a null test, so this may be called only while the modules
    // exist. Only a state of exactly 1 counts as recording.
    return static_cast<CMonitorMdl*>(m_monitorMdl)->GetRecordState(int32_t(lDevID), nChannel) == 1;
}

void CLogicMdl::startAllRecordMdl()
{
    if (IRecordService* record = m_recordService)
        record->startAllRecordMdl();
}
