#pragma once

#include "OlvarClientDefine.h"
#include "global/IAppHandler.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <mutex>

struct tagOlvar_DigitalChannelConfig;

// The application side of device configuration: turns calls into requests for the configuration module,
// turns the module's notifications into host events, runs the LAN search and drives batch upgrades.
class CConfigureHandle : public IAppHandler
{
public:
    // Devices a batch may name, as many as the data centre keeps.
    static constexpr int32_t kMaxBatchDevices = 1000;
    static constexpr int kIdentifierChars = 128;

    static CConfigureHandle* Instance();
    static void Uninstance();

    void getDeviceConfig(int32_t lDevID, int32_t nChannel, int32_t nType, void* pBuf, int32_t nSize,
                         int32_t nAlarmIndex);
    void setDeviceConfig(int32_t lDevID, int32_t nChannel, int32_t nType, void* pBuf, int32_t nSize);
    void searchWifiDevices(int32_t lDevID, int32_t nChannel, void* pBuf);
    void getDeviceConfigEncodeBitRateValue(int32_t lDevID, void* pEncode, int32_t nChannel, int32_t nStream,
                                           int32_t* pValue);
    void getDeviceConfigEncodeBitRateValueByFrameChanged(int32_t lDevID, void* pEncode, int32_t nChannel,
                                                         void* pFormat, int32_t nStream);
    void getChannelNameByDevice(int32_t lDevID, void* pBuf);
    void getDecoderStatusByDevice(int32_t lDevID, void* pBuf);
    int startDeviceUpgrade(int32_t lDevID, const QString& fileName, int32_t nSize, int32_t nType);
    int startDeviceBatchUpgrade(const QString& fileName, int32_t nSize, const int32_t* pDevIDs,
                                int32_t nCount);
    int setFishEyeMode(int32_t lDevID, int32_t nChannel, int32_t nMode);
    int clearDeviceConfigSession(int32_t lDevID);
    // Times in seconds since 1970; direction 0 first page, 1 previous, 2 next.
    void queryDeviceLogInfo(int32_t lDevID, int32_t nChannel, int32_t nType, int64_t tmBegin, int64_t tmEnd,
                            int32_t nDirection);
    int getAutoGetAddressInfo(int32_t lDevID, void* pBuf);
    int modifyDeviceIP(int32_t lDevID, tagOlvar_AddrConfig* pAddr);
    int modifyIPWithoutLogin(tagOlvar_AddrConfig* pAddr);
    // The digital channel record only, on the caller's thread; the library's own result, -1 otherwise.
    int getDeviceConfig_V2(int32_t lDevID, int32_t nChannel, int32_t nType, tagOlvar_DigitalChannelConfig* p,
                           int32_t nSize, int32_t nAlarmIndex);
    int setDeviceConfig_V2(int32_t lDevID, int32_t nChannel, int32_t nType, tagOlvar_DigitalChannelConfig* p,
                           int32_t nSize);
    // Own, ONVIF and Dahua devices merged; pCount holds the capacity and receives the number copied.
    void searchDevice(Olvar_LanDeviceInfo* pList, int32_t* pCount, bool bAll, bool bStore, int32_t nTimeout,
                      int32_t nSearchType);
    // Starts the batch's next device, or reports the batch's end.
    void nextDeviceUpgrade();

    void OnLogicMsgAck(const Inner_Msg& request, const Inner_Msg& response) override;
    void OnLogicMsgNotify(const Inner_Msg& msg) override;

private:
    CConfigureHandle();
    ~CConfigureHandle() override;

    std::mutex m_mtxBatch;
    QList<int32_t> m_ListBatchUpgrade;
    QString m_strFileName;
    int32_t m_nFileSize = 0;
};
