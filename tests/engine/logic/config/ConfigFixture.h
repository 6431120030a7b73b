#pragma once

#include "DeviceTestKit.h"
#include "HostEventLog.h"
#include "OlvarClient.h"
#include "TempHome.h"
#include "global/InnerMsg.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// A running engine with the configuration handler, simulated devices added to the data centre and logged
// in through their connector, and every host event recorded.
class ConfigFixture : public TempHome
{
protected:
    using Event = HostEvent;

    void SetUp() override;
    void TearDown() override;

    // Starts the simulator and returns the ids of its devices, logged in.
    std::vector<int32_t> StartDevices(int count,
                                      const std::function<void(int, DevsimDeviceConfig&)>& tune = {});
    static bool Login(int32_t id) { return LoginThroughConnector(id); }

    std::vector<Event> Events(int32_t kind, int32_t event) const { return m_log.Events(kind, event); }
    // Waits until `count` events of the kind and event have arrived; all of them.
    std::vector<Event> WaitEvents(int32_t kind, int32_t event, std::size_t count)
    {
        return m_log.Wait(kind, event, count);
    }
    // Posts a request to the configuration module as the handlers do.
    static void Post(Inner_Msg msg);

    std::unique_ptr<CDevSim> m_sim;

private:
    HostEventLog m_log;
};
