#pragma once

#include "CProcessBase.h"

#include <QString>

#include <map>
#include <mutex>

class CDevControlSession;

// Talk, reboot and clock setting on one control session per device, created on the first request
// that names the device and kept until the module goes.
class CDevControlMdl : public CProcessBase
{
public:
    explicit CDevControlMdl(CProcessBase* receiver);
    ~CDevControlMdl() override;

    // The session of the key, or (empty key) of the device; created when missing.
    CDevControlSession* DeclareSession(const QString& strKey, int32_t lDevID);
    CDevControlSession* FindSession(const QString& strKey);
    CDevControlSession* FindSession(int32_t lDevID);
    void AddSession(const QString& strKey, CDevControlSession* pSession);
    // Stops every talk and drops every session.
    void ClearRealSession();

protected:
    int DealWithOneRequest(Logic_Msg& msg) override;
    int DealWithOneNotify(Logic_Msg& msg) override;

private:
    int HandleStartTalk(Logic_Msg& msg);
    int HandleStopTalk(Logic_Msg& msg);
    void HandleCheckSession(const Logic_Msg& msg);
    void HandleStopAllTalk();
    int HandleRebootDevice(Logic_Msg& msg);
    int HandleSynDeviceTime(Logic_Msg& msg);
    // Reports the outcome to the application side; a failure is acknowledged at once, a success by the bus.
    template <typename TResultMsg> int AnswerDeviceCommand(Logic_Msg& msg, uint32_t lDevID, bool bDone);
    void AckNow(const Logic_Msg& request, int result);
    void EmitTalkEvent(int32_t event, int32_t lDevID);

    std::map<QString, CDevControlSession*> m_sessionMap;
    std::mutex m_sessionMutex;
};
