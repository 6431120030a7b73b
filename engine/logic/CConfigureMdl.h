#pragma once

#include "CProcessBase.h"

#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class CDeviceConfigSession;
class CDeviceLogQuery;
class CDeviceUpgrade;
class CPtzControl;
struct GetDeviceConfigMsg;
struct SetDeviceConfigMsg;

// The configuration module: reads and writes device configuration records by kind through one session
// per device, answers the bit-rate, channel name, decoder status and fisheye requests, drives PTZ, reads
// device logs and upgrades firmware; every result goes to the application side as a notification.
class CConfigureMdl : public CProcessBase
{
public:
    static constexpr int kBitRateValues = 32;
    // A caller's bit-rate table is read up to its marker, the 8th value.
    static constexpr int kCallerRateValues = 8;
    // How long the device takes to apply a brand DDNS change: less once the service confirmed it.
    static constexpr int kDdnsApplyWaitMs = 8000;
    static constexpr int kDdnsApplyDoneWaitMs = 3000;

    explicit CConfigureMdl(CProcessBase* receiver);
    ~CConfigureMdl() override;

    // Sends a notification to the application side; safe from any thread.
    void NotifyApp(Inner_Msg& msg);

    // A copy of what a caller hands to a set or a bit-rate request, taken at call time so that the
    // caller's buffer is free again when the call returns. The module drops it once the request is done;
    // copies whose request never arrives go with the module. Null for a null source.
    static void* KeepCallerCopy(const void* data, std::size_t size);
    // The number of copies still kept.
    static std::size_t KeptCallerCopies();

    // Runs a call of the configuration library on the caller's thread with the device's session in
    // place, made when the device has none yet; the session cannot be cleared while the call runs.
    int32_t WithSession(int32_t lDevID, const std::function<int32_t()>& call);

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
    int32_t GetKind(CDeviceConfigSession& session, const GetDeviceConfigMsg& get,
                    std::vector<uint8_t>& record);
    int32_t SetKind(CDeviceConfigSession& session, const SetDeviceConfigMsg& set);
    void SendQualifiedRates(CDeviceConfigSession& session, const GetDeviceConfigMsg& get, uint8_t* pEncode);
    void Acknowledge(const Logic_Msg& msg, int result);
    static void DropCallerCopy(const void* copy);

    CDeviceConfigSession* SessionOf(int32_t lDevID);
    CDeviceConfigSession* SessionOfLocked(int32_t lDevID);
    void ClearSession(int32_t lDevID);

    std::map<QString, std::unique_ptr<CDeviceConfigSession>> m_sessionMap;
    std::mutex m_sessionMutex;
    std::array<int32_t, kBitRateValues> m_BitrateValueArrMain{};
    std::array<int32_t, kBitRateValues> m_BitrateValueArrExtar{};
    std::unique_ptr<CPtzControl> m_ptz;
    std::unique_ptr<CDeviceLogQuery> m_logQuery;
    std::unique_ptr<CDeviceUpgrade> m_upgrade;
};
