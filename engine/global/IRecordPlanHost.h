#pragma once

#include <QString>

#include <cstdint>

// What the record plans ask of the monitor handler and the device list. The handler that serves
// them registers itself; until one does, the requests go nowhere.
class IRecordPlanHost
{
public:
    virtual ~IRecordPlanHost() = default;

    virtual void StartRecord(int nWnd, const QString& folder) = 0;
    virtual void StopRecord(int nWnd) = 0;
    virtual void StartRecord(uint32_t lDevID, int nChannel, const QString& folder) = 0;
    virtual void StopRecord(uint32_t lDevID, int nChannel) = 0;
    virtual void CloseVideobyWnd(int nWnd, int nFlag) = 0;
    virtual void OpenVideo(uint32_t lDevID, int nChannel, int nWnd, int nStream, int nValue1, int nValue2,
                           int nValue3, bool bCloseFirst) = 0;
    virtual void NotifyLogoutDevice(uint32_t lDevID, int nLoginHandle) = 0;
    // The device's login handle, 0 when the device list has no such device.
    virtual int DeviceLoginHandle(uint32_t lDevID) = 0;
    // Reloads the device list and restarts its link checks.
    virtual void ReadAllDevInfoFormDB() = 0;

    static void Set(IRecordPlanHost* host);
    static IRecordPlanHost* Get();
};
