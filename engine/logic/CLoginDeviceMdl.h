#pragma once

#include "AlarmMessageInfo.h"
#include "CAddressTools.h"
#include "CProcessBase.h"
#include "CReloginBackoff.h"
#include "DeviceAlarmStatus.h"
#include "ILogicServices.h"
#include "global/CAlarmQueue.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <thread>

struct Olvar_DeviceInfo;
struct Olvar_LanDeviceInfo;
class ISocketInterFace;
class CDeviceHold;

// Logs devices in and out and keeps them logged in: two relogin lists worked off by a relogin thread
// (which skips a device while its connections keep breaking soon after login), a reachability pass,
// the vendor libraries' disconnect and alarm callbacks, and the address tools.
class CLoginDeviceMdl : public CProcessBase, public ILoginService
{
public:
    // Login results beside the connector's error codes.
    static constexpr int kLoggedInNow = 100;
    static constexpr int kAlreadyLoggedIn = 1;

    static constexpr int kReloginIdleMs = 100;
    static constexpr int kReachabilityPingMs = 200;
    static constexpr int kReachabilityStepMs = 10;
    // A second login of one device waits for the first; connectors bound each attempt well below this.
    static constexpr int kLoginGateWaitMs = 60000;

    explicit CLoginDeviceMdl(CProcessBase* receiver);
    ~CLoginDeviceMdl() override;

    // kLoggedInNow, kAlreadyLoggedIn (desktop client), -1 (no connector), -2 (unknown device), -4 (another
    // login of the device did not end in time) or the connector's error code.
    int LoginDevice(int32_t lDevID, bool& bChanged);
    // 1 done, 0 not logged in, -1 unknown device, no connector or refused by the library. A login
    // handle marks a lost connection: the device is then queued for relogin.
    int LogoutDevice(int32_t lDevID, int32_t lLoginHandle);
    // At the end of the first list, or at its front when it is to be logged in next.
    void AddDeviceToLoginFirst(int32_t lDevID, bool bNext = false);
    void AddDeviceToLoginSecondary(int32_t lDevID);
    void StartCheckAllDevLinkStatus();

    void addDeviceToLoginFirst(uint32_t lDevID) override;
    void addDeviceToLoginSecondary(uint32_t lDevID) override;
    void addDeviceToLoginNext(uint32_t lDevID) override;
    void reconnectDevice(uint32_t lDevID) override;
    void startCheckAllDevLinkStatus() override;
    void EnableAutoModDevIP(bool bEnable) override;
    void DealWithDevDisConnect(int32_t nVendor, int32_t lLoginHandle) override;

    CAddressTools& AddressTools() { return m_addressTools; }
    // A copy of the device's alarm state; false before its first login or logout.
    bool GetDevAlarmStatus(uint32_t lDevID, DeviceAlarmStatus& out);

    // One of each per vendor library, as each numbers its logins on its own.
    template <int32_t Vendor> static void DevDisconnectCallback(int32_t, int32_t lLoginID, intptr_t dwUser)
    {
        ForwardDisconnect(Vendor, lLoginID, dwUser);
    }
    template <int32_t Vendor>
    static void DevAlarmMsgCallback(int32_t lLoginID, int32_t nCommand, uint8_t* pBuf, uint32_t dwBufLen,
                                    intptr_t dwUser)
    {
        ForwardAlarm(Vendor, lLoginID, nCommand, pBuf, dwBufLen, dwUser);
    }

protected:
    int DealWithOneRequest(Logic_Msg& msg) override;
    int DealWithOneNotify(Logic_Msg& msg) override;

private:
    int HandelLoginDevice(Logic_Msg& msg);
    int HandelDelDevice(Logic_Msg& msg);
    void HandelLogoutDevice(const Logic_Msg& msg);
    void HandelLogoutDeviceByLgoinHandle(const Logic_Msg& msg);
    void HandleGetNetworkInfo(const Logic_Msg& msg);
    void HandleModifyDeviceIP(const Logic_Msg& msg);

    int ConnectOnce(const CDeviceHold& held, ISocketInterFace& connector, bool& bChanged);
    bool EnterLogin(int32_t lDevID);
    void LeaveLogin(int32_t lDevID);

    void NotifyDevStatus(int32_t lDevID, int nDestType, uint32_t nValue);
    void NotifyDevClearDeviceConfigSeesion(int32_t lDevID, int nDestType);
    void NotifyDevAlarmStatus(const AlarmMessageInfo& info);
    void SendNotify(Logic_Msg& msg, int nDestType);

    void ReloginThread();
    // Waits until a listed device is due or the thread is to end; false when it is to end.
    bool TakeNextRelogin(int32_t& lDevID);
    // A pause between attempts that ends at once when the thread is to end.
    void PauseRelogin();
    void ForgetRelogin(int32_t lDevID);
    void RepairAddress(const Olvar_DeviceInfo& device);
    void readAllDevLink();
    void AlarmThread();
    void DealWithOneAlarm(const AlarmMessageInfo& info);
    static void ForwardDisconnect(int32_t nVendor, int32_t lLoginID, intptr_t dwUser);
    static void ForwardAlarm(int32_t nVendor, int32_t lLoginID, int32_t nCommand, const uint8_t* pBuf,
                             uint32_t dwBufLen, intptr_t dwUser);
    void QueueAlarm(int32_t nVendor, int32_t lLoginID, int32_t nCommand, const uint8_t* pBuf,
                    uint32_t dwBufLen);
    void ResetDevAlarmStatus(uint32_t lDevID);

    std::thread m_threadGetDevLink;
    std::atomic<bool> m_bGetDevLinkExit{true};
    std::mutex m_mtxGetDevLink;

    std::thread m_threadRelogin;
    std::list<int32_t> m_VecReloginIDFirst;
    std::list<int32_t> m_VecReloginIDSecondary;
    CReloginBackoff m_reloginBackoff;
    std::mutex m_mutexRelogin;
    // Told when a device is listed for relogin and when the relogin thread is to end.
    std::condition_variable m_cvRelogin;
    std::atomic<bool> m_bExitReloginThread{false};

    std::thread m_threadAlarm;
    CAlarmQueue<AlarmMessageInfo> m_alarmMsgQue{"device login"};
    std::atomic<bool> m_bExitAlarmThread{false};
    std::mutex m_mutexDevAlarmStatus;
    std::map<uint32_t, DeviceAlarmStatus> m_mapDevAlarmStatus;

    std::mutex m_mtxLoggingIn;
    std::condition_variable m_cvLoggingIn;
    std::set<int32_t> m_setLoggingIn;

    std::atomic<bool> m_bAutoModifyDeviceIP{false};
    CAddressTools m_addressTools;
};
