#pragma once

#include "CProcessBase.h"

#include <QString>

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class CDeviceConfigSession;
class CDeviceLogQuery;
class CDeviceUpgrade;
class CPtzControl;

// The configuration module: reads and writes device configuration records by kind through one session
// per device, answers the bit-rate, channel name, decoder status and fisheye requests, drives PTZ, reads
// device logs and upgrades firmware; every result goes to the application side as a notification.
class CConfigureMdl : public CProcessBase
{
public:
    static constexpr int kBitRateValues = 32;
    // How long the device takes to apply a DDNS change.
    static constexpr int kDdnsApplyWaitMs = 8000;

    explicit CConfigureMdl(CProcessBase* receiver);
    ~CConfigureMdl() override;

    // Sends a notification to the application side; safe from any thread.
    void NotifyApp(Inner_Msg& msg);

protected:
    int DealWithOneRequest(Logic_Msg& msg) override;
    int DealWithOneResponse(Logic_Msg& response, Logic_Msg& request) override;

private:
    int HandleGetConfig(Logic_Msg& msg);
    int HandleSetConfig(Logic_Msg& msg);
    int HandleBitRate(Logic_Msg& msg);
    int HandleChannelName(Logic_Msg& msg);
    int HandleDecoderStatus(Logic_Msg& msg);
    int HandleFishEye(Logic_Msg& msg);
    // The read's result; the whole record read stays in record.
    int32_t GetKind(CDeviceConfigSession& session, const Inner_Msg& in, std::vector<uint8_t>& record);
    int32_t SetKind(CDeviceConfigSession& session, const Inner_Msg& in);
    void SendQualifiedRates(CDeviceConfigSession& session, const Inner_Msg& in, uint8_t* pEncode);
    void Acknowledge(const Logic_Msg& msg, int result);

    CDeviceConfigSession* SessionOf(int32_t lDevID);
    void ClearSession(int32_t lDevID);

    std::map<QString, std::unique_ptr<CDeviceConfigSession>> m_sessionMap;
    std::mutex m_sessionMutex;
    std::array<int32_t, kBitRateValues> m_BitrateValueArrMain{};
    std::array<int32_t, kBitRateValues> m_BitrateValueArrExtar{};
    std::unique_ptr<CPtzControl> m_ptz;
    std::unique_ptr<CDeviceLogQuery> m_logQuery;
    std::unique_ptr<CDeviceUpgrade> m_upgrade;
};
