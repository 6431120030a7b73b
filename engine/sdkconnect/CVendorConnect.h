#pragma once

#include "ISocketInterFace.h"

#include <QString>

#include <mutex>

// One alarm of a vendor library: what it says, with the own devices' event codes.
struct VendorAlarm
{
    int32_t nChannel = 0;
    int32_t nEvent = 0;
    int32_t nStatus = 0;
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t wday = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
};

// What the Dahua, Hikvision and ONVIF connectors share: the registered alarm and disconnect handlers, the
// lock held while a live channel opens, and the answers of the slots none of them supports.
class CVendorConnect : public ISocketInterFace
{
public:
    int GetDevConfig(int32_t lLoginHandle, int32_t lDevID, int32_t nCommand, int32_t nChannel, char* pBuf,
                     uint32_t dwBufSize, uint32_t& dwReturned, int32_t bRaw) override;
    int SetDevConfig(int32_t lLoginHandle, int32_t lDevID, int32_t nCommand, int32_t nChannel, char* pBuf,
                     uint32_t dwBufSize, int32_t bRaw) override;
    bool QuerySystemInfo(int32_t lLoginHandle, int32_t nParam1, int32_t nParam2, int32_t nParam3, char* pBuf,
                         uint32_t dwBufSize, uint32_t& dwReturned) override;
    int32_t StartTalk(int32_t lLoginHandle, char* pTalkFormat, fTalkDataCallBack pFunc,
                      intptr_t dwUser) override;
    bool StopTalk(int32_t lTalkHandle, int32_t nReserved) override;
    int SendTalkData(int32_t lTalkHandle, char* pBuf, uint32_t dwLen) override;
    int32_t PlaybackByTime(int32_t lLoginHandle, int32_t nChannel, int64_t lBegin, int64_t lEnd,
                           fPlayPosCallBack pPosFunc, fPlayDataCallBack pDataFunc, intptr_t dwUser,
                           int32_t nReserved) override;
    int ModifyIPWithoutLogin(tagOlvar_AddrConfig* pConfig) override;
    int QueryDeviceLogInfo(int32_t lLoginHandle, char* pCondition, char* pResult, uint32_t dwResultSize,
                           uint32_t* pReturned) override;
    void RegisterAllCallback(CALLBACK_TYPE eType, void* pFunc, intptr_t dwUser) override;

    void SetAlarmHandler(fAlarmInfoCallBack pFunc, intptr_t dwUser);
    void SetDisconnectHandler(fDeviceDisconnectCallBack pFunc, intptr_t dwUser);

protected:
    // Tells the registered disconnect handler that the login's device went away.
    void NotifyDisconnect(int32_t lLoginID);
    // Hands an alarm to the registered alarm handler in the layout of the own devices' alarm record:
    // channel, event code, status, then the device's local date and time. The type is the engine's.
    void NotifyAlarm(int32_t lLoginID, int32_t nType, const VendorAlarm& alarm);
    // A host name becomes its first IPv4 address; false when it does not resolve.
    static bool ResolveIpv4(QString& address);

    std::mutex m_csRealClient;

private:
    std::mutex m_handlerMutex;
    fAlarmInfoCallBack m_AlarmInfoFunc = nullptr;
    intptr_t m_dwAlarmUser = 0;
    fDeviceDisconnectCallBack m_DisDevcFunc = nullptr;
    intptr_t m_dwDisDevcUser = 0;
};
