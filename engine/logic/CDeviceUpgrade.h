#pragma once

#include "global/InnerMsg.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

// Sends a firmware file to one device over a login of its own and reports the transfer and the
// device's upgrade as progress notifications. Each upgrade reports exactly one end (success or failure).
class CDeviceUpgrade
{
public:
    // Hands a notification to the application side; called from library threads too.
    using Notify = std::function<void(Inner_Msg&)>;

    explicit CDeviceUpgrade(Notify notify);
    // Closes the upgrades still running and ends the upgrade logins.
    ~CDeviceUpgrade();
    CDeviceUpgrade(const CDeviceUpgrade&) = delete;
    CDeviceUpgrade& operator=(const CDeviceUpgrade&) = delete;

    // Request 269.
    void Start(const Inner_Msg& request);
    static void UpgradeDataCallBack(int32_t lLoginID, int32_t lUpgradechannel, int32_t nTotalSize,
                                    int32_t nSendSize, intptr_t dwUser);

    // A file that is there, readable, not empty and of the size the caller gave (when it gave one).
    static bool FirmwareUsable(const QString& path, int32_t nSize);

private:
    void OnProgress(int32_t lLoginID, int32_t lUpgradechannel, int32_t nTotalSize, int32_t nSendSize);
    void Report(int32_t lDevID, int32_t lUpgradeHandle, int32_t nType, int32_t nProgress, int32_t nStatus,
                int32_t nCode);
    // Ends the upgrade's own login made for the device before, if any.
    void EndUpgradeLogin(int32_t lDevID);

    Notify m_notify;
    std::mutex m_mutex;
    // Upgrade handles whose end is not reported yet, with their upgrade type.
    std::map<int32_t, int32_t> m_running;
    // The upgrade login made for each device.
    std::map<int32_t, int32_t> m_logins;
};
