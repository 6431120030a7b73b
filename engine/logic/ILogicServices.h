#pragma once

#include <cstdint>

// What the data centre and the dispatcher ask of the device login module.
class ILoginService
{
public:
    virtual ~ILoginService() = default;
    // Queues a device that answered the reachability probe (first) or did not (secondary); a device
    // sits in one list at a time.
    virtual void addDeviceToLoginFirst(uint32_t lDevID) = 0;
    virtual void addDeviceToLoginSecondary(uint32_t lDevID) = 0;
    // Queues a device the operator has just added and that answered: it is logged in before the devices
    // already waiting, which may be many that keep failing.
    virtual void addDeviceToLoginNext(uint32_t lDevID) = 0;
    // Logs the device out, then queues it on the first list.
    virtual void reconnectDevice(uint32_t lDevID) = 0;
    virtual void startCheckAllDevLinkStatus() = 0;
    virtual void EnableAutoModDevIP(bool bEnable) = 0;
    // The library of that vendor type reported the login handle's connection lost (handles are numbered
    // per library).
    virtual void DealWithDevDisConnect(int32_t nVendor, int32_t lLoginHandle) = 0;
};

// What the login-time loading asks of the recording module.
class IRecordService
{
public:
    virtual ~IRecordService() = default;
    virtual void startAllRecordMdl() = 0;
};
