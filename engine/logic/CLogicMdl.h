#pragma once

#include "CProcessBase.h"
#include "ILogicServices.h"
#include "global/ILogicModule.h"

#include <mutex>

class CConfigureMdl;

// The dispatcher: owns the logic modules, forwards every message to the module named in its
// destination, and hands messages for the application side to the logic callback.
class CLogicMdl : public CProcessBase, public ILogicModule
{
public:
    using LogicCallback = int (*)(Inner_Msg& msg, void* user);

    CLogicMdl();
    ~CLogicMdl() override;

    // Lets the application registry make the dispatcher on first use, before anyone above asks for it.
    static void Provide();
    // The one dispatcher, kept by the application registry.
    static CLogicMdl* Shared();

    // The application side's entry: the destination module follows from the operation code.
    int PushAppMsg(const Inner_Msg& msg);
    static int DestinationOf(int nOperate);
    void SetLogicCallback(LogicCallback callback, void* user);

    // Stops every module thread, each within the default wait. False when one did not stop in time.
    bool StopAllThread();

    CProcessBase* Module(int nProcType) const;
    CConfigureMdl* Configure() const;

    // The device login and recording modules serve these; until one is attached the request is
    // not served and nothing happens.
    void SetLoginService(ILoginService* service);
    void SetRecordService(IRecordService* service);
    void addDeviceToLoginFirst(uint32_t lDevID) override;
    void addDeviceToLoginSecondary(uint32_t lDevID) override;
    void addDeviceToLoginNext(uint32_t lDevID) override;
    void reconnectDevice(uint32_t lDevID) override;
    void startCheckAllDevLinkStatus() override;
    void EnableAutoModDevIP(bool bEnable);
    // Whether the channel's manual recording runs.
    bool isRecording(uint32_t lDevID, int nChannel) const;
    void startAllRecordMdl() override;

protected:
    int DispatchMsg(Logic_Msg& msg) override;
    int DealWithOneNotify(Logic_Msg& msg) override;

private:
    CProcessBase* m_monitorMdl = nullptr;
    CProcessBase* m_logDevMdl = nullptr;
    CProcessBase* m_cfgMdl = nullptr;
    CProcessBase* m_devCtrlMdl = nullptr;
    CProcessBase* m_playbackMdl = nullptr;
    CProcessBase* m_recordMdl = nullptr;

    std::atomic<ILoginService*> m_loginService{nullptr};
    std::atomic<IRecordService*> m_recordService{nullptr};

    LogicCallback m_logicCB = nullptr;
    std::mutex m_mtxLogicCB;
    void* m_cbParam = nullptr;
};
