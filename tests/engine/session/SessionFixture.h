#pragma once

#include "DeviceTestKit.h"
#include "FixedText.h"
#include "HostEventLog.h"
#include "TempHome.h"
#include "decode/CDecodeManager.h"
#include "store/CDataCenter.h"
#include "store/CDeviceInfoManager.h"
#include "store/CGlobalAppData.h"

#include <QDir>

#include <cstring>
#include <memory>
#include <vector>

// A logged-in operator, simulated devices added to the data centre and logged in through the own-device
// connector, and the host events recorded.
class SessionFixture : public TempHome
{
protected:
    using Event = HostEvent;

    void SetUp() override
    {
        TempHome::SetUp();
        CGlobalAppData::Instance()->SetClientCallback(&HostEventLog::Callback, &m_log);
        UseLocalOperator();
        CDecodeManager::Instance()->CreateDecodeChannels(CDecodeManager::kMaxChannels);
    }

    void TearDown() override
    {
        // Adding a device starts the login module; it stops before the connector it uses goes away.
        CGlobalAppData::Instance()->DeleteLogicMdl();
        DropConnector();
        m_sim.reset();
        CDecodeManager::UnInstance();
        CDataCenter::UnInstance();
        CDeviceInfoManager::Uninstance();
        CGlobalAppData::UnInstance();
        TempHome::TearDown();
    }

    // Starts the simulator and returns the data centre ids of its devices, logged in.
    std::vector<int32_t> StartDevices(int count,
                                      const std::function<void(int, DevsimDeviceConfig&)>& tune = {})
    {
        m_sim = StartDevSim(count, tune);
        return m_sim ? AddLoggedInDevices(*m_sim) : std::vector<int32_t>{};
    }

    static bool Login(int32_t id) { return LoginThroughConnector(id); }

    std::vector<Event> Events(int32_t kind, int32_t event) const { return m_log.Events(kind, event); }

    std::unique_ptr<CDevSim> m_sim;

private:
    HostEventLog m_log;
};
