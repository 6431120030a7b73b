#pragma once

#include "OlvarClientDefine.h"

#include <QString>

#include <list>
#include <map>
#include <mutex>

// Devices found by LAN searches during this run: the list in the order found, and the latest record
// per identifier ("<cloud serial>_<MAC>").
class CLanDeviceList
{
public:
    // The serial a device reports when it has none; such an identifier is matched by its MAC.
    static constexpr char kUnknownSerial[] = "000000000000";

    CLanDeviceList() = default;
    CLanDeviceList(const CLanDeviceList&) = delete;
    CLanDeviceList& operator=(const CLanDeviceList&) = delete;

    void AddSearchDevice(Olvar_LanDeviceInfo device);
    void ClearSearchDevice();
    int GetFirstSearchDevice(Olvar_LanDeviceInfo* pDevice);
    int GetNestSearchDevice(Olvar_LanDeviceInfo* pDevice);
    int GetSearchDeviceByIP(Olvar_LanDeviceInfo* pDevice);

    int FindLocalDevice(const QString& identifier, Olvar_LanDeviceInfo* pDevice);
    int FindLocalDeviceByIP(const QString& ip, Olvar_LanDeviceInfo* pDevice);
    int CountLocalDeviceAddr(const Olvar_LanDeviceInfo& device);
    int CountLocalDeviceSN(const QString& cloudSn);

protected:
    void StoreLocalDevice(const QString& identifier, const Olvar_LanDeviceInfo& device);

    std::mutex m_searchedDevMutex;

private:
    std::list<Olvar_LanDeviceInfo> m_searchDevList;
    std::list<Olvar_LanDeviceInfo>::iterator m_searchDevIter = m_searchDevList.end();
    std::mutex m_searchDevMutex;
    std::map<QString, Olvar_LanDeviceInfo> m_localDevMap;
};
