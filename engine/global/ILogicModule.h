#pragma once

#include <cstdint>

// The device logins as the data hub and the dispatcher queue them.
class ILoginQueue
{
public:
    virtual ~ILoginQueue() = default;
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
};

// What the login-time loading asks of the recording module.
class IRecordService
{
public:
    virtual ~IRecordService() = default;
    virtual void startAllRecordMdl() = 0;
};

// The logic dispatcher as the rooms below it reach it: the data hub queues logins and reconnections and
// starts the link checks and recordings through it, and the application registry owns it.
class ILogicModule : public ILoginQueue, public IRecordService
{};
