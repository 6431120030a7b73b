#pragma once

#include "DataCenterRecords.h"
#include "OlvarClientDefine.h"

#include <QString>

#include <array>
#include <map>
#include <mutex>

// What the engine learns about each device and camera while it runs: login and channel states, channel
// names, talk formats, local-record flags, PTZ station states, decoder screen divisions and the latest
// alarm log entry per slot. A camera key is "<device id>:<channel>".
class CDeviceRuntimeMaps
{
public:
    static constexpr int kLogSlots = 36;

    CDeviceRuntimeMaps() = default;
    CDeviceRuntimeMaps(const CDeviceRuntimeMaps&) = delete;
    CDeviceRuntimeMaps& operator=(const CDeviceRuntimeMaps&) = delete;

    int GetDevStatus(uint32_t lDevID);
    void SetDevStatus(uint32_t lDevID, int nStatus);
    void DelDevStatus(uint32_t lDevID);

    bool GetChnStatus(const QString& key, __CHANEL_STATUS* pStatus);
    void SetChnStatus(const QString& key, const __CHANEL_STATUS& status);
    // Only cameras already known are changed; no key is added.
    void SetDevChanStatus(uint32_t lDevID, const __CHANEL_STATUS& status);

    int GetDevChannelName(uint32_t lDevID, VG_CHANNELNAME_CFG* pNames);
    int SetDevChannelName(uint32_t lDevID, const VG_CHANNELNAME_CFG& names);

    int GetDevAccTalkFormat(uint32_t lDevID, VG_TALKFORMAT_LIST* pList);
    int SetDevAccTalkFormat(uint32_t lDevID, const VG_TALKFORMAT_LIST& list);
    int GetDevTalkTypeInfo(uint32_t lDevID, VG_TALKDECODE_INFO* pInfo);

    bool GetLocalRecord(const QString& key);
    int SetLocalRecord(const QString& key, bool bLocalRecord);
    int GetFirstLocalRecord(bool* pLocalRecord, QString* pKey);
    int GetNextLocalRecord(bool* pLocalRecord, QString* pKey);

    int GetPtzStation(const QString& key, _PTZ_Station* pStation);
    int SetPtzStation(const QString& key, const _PTZ_Station& station);

    // Written by the configuration handler's thread only.
    void SetDecodeScreenDiv(uint32_t lDevID, int nDiv);
    int GetDisplaySplit(uint32_t lDevID);

    int writeLogInfo(Olvar_LogInfo logInfo);
    Olvar_LogInfo GetLogInfo(int nSlot) const;

protected:
    // The device's state, talk formats, channel names and channel states.
    void ForgetDeviceState(uint32_t lDevID);

private:
    std::map<uint32_t, int> m_devStatusMap;
    std::mutex m_devStatusMutex;
    std::map<QString, __CHANEL_STATUS> m_chnStatusMap;
    std::mutex m_ChnStatusMutex;
    std::map<uint32_t, VG_TALKFORMAT_LIST> m_talkFormatMap;
    std::mutex m_talkMapMutex;
    std::map<uint32_t, VG_CHANNELNAME_CFG> m_ChannelNameMap;
    std::mutex m_ChnNameMapMutex;
    std::map<QString, Camera_Monitor_Option> m_mapCamMonOptions;
    std::map<QString, Camera_Monitor_Option>::iterator m_curCamMonOptionIter = m_mapCamMonOptions.end();
    std::mutex m_mtxCamMonOptions;
    std::map<QString, _PTZ_Station> m_ptzStationMap;
    std::mutex m_ptzStationMutex;
    std::map<uint32_t, int> m_decodeScreenDiv;
    std::array<Olvar_LogInfo, kLogSlots> m_loginfo{};
};
