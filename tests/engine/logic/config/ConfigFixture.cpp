/*
 * Brings the engine up for configuration tests and takes it down again. The client starts with a
 * callback that records host events in m_log, simulated devices are added on request, and Post
 * hands messages to the logic thread.
 */
#include "ConfigFixture.h"

#include "handler/CAppThread.h"
#include "handler/CConfigureHandle.h"
#include "logic/CConfigureMdl.h"
#include "store/CDeviceInfoManager.h"
#include "store/CGlobalAppData.h"

void ConfigFixture::SetUp()
{
    TempHome::SetUp();
    // Log entries and bit-rate tables live only while their event runs.
    m_log.KeepPayload(Msg_DeviceControl, DeviceControlEvent_QueryDeviceLog, sizeof(Olvar_LogInfo));
    const std::size_t rates = CConfigureMdl::kBitRateValues * sizeof(int32_t);
    // Payload sizes are registered before the client starts, so the first such event is already
    // copied while its data is valid.
    m_log.KeepPayload(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetQualifiedRate, rates);
    m_log.KeepPayload(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetConfigEncodeBitRateValue, rates);
    Olvar_Client_Init(nullptr, &HostEventLog::Callback, &m_log, OlvarClientType_Korvi);
    CConfigureHandle::Instance();
    UseLocalOperator();
}

void ConfigFixture::TearDown()
{
    // The client stops first, while the simulator and the singletons it works with still exist.
    Olvar_Client_UnInit();
    DropConnector();
    m_sim.reset();
    CDeviceInfoManager::Uninstance();
    CGlobalAppData::UnInstance();
    TempHome::TearDown();
}

std::vector<int32_t> ConfigFixture::StartDevices(int count,
                                                 const std::function<void(int, DevsimDeviceConfig&)>& tune)
{
    m_sim = StartDevSim(count, tune);
    // An empty list means the simulator did not start; callers check the size before using an id.
    return m_sim ? AddLoggedInDevices(*m_sim) : std::vector<int32_t>{};
}

void ConfigFixture::Post(Inner_Msg msg)
{
    CAppThread::SendLogicMsg(msg);
}
