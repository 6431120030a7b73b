/*
 * Holds two separate collections of found devices. The search list, under m_searchDevMutex, is
 * walked with one shared cursor; the map of latest records, under m_searchedDevMutex, is searched
 * by identifier, IP or serial. Lookups copy the record out, so results stay usable after the lock
 * is released.
 */
#include "CLanDeviceList.h"

#include "FixedText.h"

#include <algorithm>

// Adds without looking for duplicates. A cursor that has already reached the end stays there, so a
// finished walk sees new devices only after GetFirstSearchDevice.
void CLanDeviceList::AddSearchDevice(Olvar_LanDeviceInfo device)
{
    std::lock_guard lock(m_searchDevMutex);
    m_searchDevList.push_back(device);
}

void CLanDeviceList::ClearSearchDevice()
{
    std::lock_guard lock(m_searchDevMutex);
    m_searchDevList.clear();
    // clear() destroys the node the cursor may point to, so it has to be reset under the same
    // lock.
    m_searchDevIter = m_searchDevList.end();
}

int CLanDeviceList::GetFirstSearchDevice(Olvar_LanDeviceInfo* pDevice)
{
    {
        std::lock_guard lock(m_searchDevMutex);
        m_searchDevIter = m_searchDevList.begin();
    }
    return GetNestSearchDevice(pDevice);
}

int CLanDeviceList::GetNestSearchDevice(Olvar_LanDeviceInfo* pDevice)
{
    std::lock_guard lock(m_searchDevMutex);
    if (!pDevice || m_searchDevIter == m_searchDevList.end())
        return -1;
    *pDevice = *m_searchDevIter++;
    return 0;
}

// pDevice is both input and output: its IP selects the record, and the first match in found order
// overwrites the whole structure.
int CLanDeviceList::GetSearchDeviceByIP(Olvar_LanDeviceInfo* pDevice)
{
    if (!pDevice)
        return -1;
    const QString ip = ReadFixedText(pDevice->IP);
    std::lock_guard lock(m_searchDevMutex);
    auto it = std::find_if(m_searchDevList.begin(), m_searchDevList.end(),
                           [&](const Olvar_LanDeviceInfo& d) { return ReadFixedText(d.IP) == ip; });
    if (it == m_searchDevList.end())
        return -1;
    *pDevice = *it;
    return 0;
}

// Takes no lock itself; the caller must hold m_searchedDevMutex, as the readers of this map do.
void CLanDeviceList::StoreLocalDevice(const QString& identifier, const Olvar_LanDeviceInfo& device)
{
    m_localDevMap[identifier] = device;
}

// Returns 1 when found, 0 when not and -1 for a null pDevice, unlike the search-list getters,
// where 0 means success.
int CLanDeviceList::FindLocalDevice(const QString& identifier, Olvar_LanDeviceInfo* pDevice)
{
    if (!pDevice)
        return -1;
    std::lock_guard lock(m_searchedDevMutex);
    const QString serial = identifier.section(QLatin1Char('_'), 0, 0);
    // "000000000000_AABB" is looked up by the MAC "AABB", whatever key the record is stored under.
    // Without an underscore there is no MAC, so the exact key is tried.
    if (serial == QLatin1String(kUnknownSerial) && identifier.contains(QLatin1Char('_'))) {
        const QString mac = identifier.section(QLatin1Char('_'), 1);
        for (const auto& [key, device] : m_localDevMap) {
            if (ReadFixedText(device.mac) == mac) {
                *pDevice = device;
                return 1;
            }
        }
        return 0;
    }
    auto it = m_localDevMap.find(identifier);
    if (it == m_localDevMap.end())
        return 0;
    *pDevice = it->second;
    return 1;
}

int CLanDeviceList::FindLocalDeviceByIP(const QString& ip, Olvar_LanDeviceInfo* pDevice)
{
    if (!pDevice)
        return -1;
    std::lock_guard lock(m_searchedDevMutex);
    for (const auto& [key, device] : m_localDevMap) {
        if (ReadFixedText(device.IP) == ip) {
            *pDevice = device;
            return 1;
        }
    }
    return 0;
}

// A stored device counts itself, so 2 or more means that its address is shared.
int CLanDeviceList::CountLocalDeviceAddr(const Olvar_LanDeviceInfo& device)
{
    const QString ip = ReadFixedText(device.IP);
    std::lock_guard lock(m_searchedDevMutex);
    return static_cast<int>(std::count_if(m_localDevMap.begin(), m_localDevMap.end(),
                                          [&](const auto& e) { return ReadFixedText(e.second.IP) == ip; }));
}

int CLanDeviceList::CountLocalDeviceSN(const QString& cloudSn)
{
    std::lock_guard lock(m_searchedDevMutex);
    return static_cast<int>(std::count_if(m_localDevMap.begin(), m_localDevMap.end(), [&](const auto& e) {
        return ReadFixedText(e.second.cloudSn) == cloudSn;
    }));
}
