#pragma once

#include "DevsimTestKit.h"
#include "OlvarClient.h"
#include "TempHome.h"
#include "global/InnerMsg.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// A running engine with the configuration handler, simulated devices added to the data centre and logged
// in through their connector, and every host event recorded.
class ConfigFixture : public TempHome
{
protected:
    struct Event
    {
        int32_t kind = 0, event = 0, device = 0, value1 = 0, value2 = 0;
        intptr_t text1 = 0, text2 = 0;
        uint32_t value3 = 0;
        // What text1 pointed at when the event arrived, for the events that carry a record there.
        std::vector<uint8_t> payload;
    };

    void SetUp() override;
    void TearDown() override;

    // Starts the simulator and returns the ids of its devices, logged in.
    std::vector<int32_t> StartDevices(int count,
                                      const std::function<void(int, DevsimDeviceConfig&)>& tune = {});
    // Logs the device in through its connector and marks it logged in.
    bool Login(int32_t id);

    std::vector<Event> Events(int32_t kind, int32_t event);
    // Waits until `count` events of the kind and event have arrived; all of them.
    std::vector<Event> WaitEvents(int32_t kind, int32_t event, std::size_t count);
    // Posts a request to the configuration module as the handlers do.
    static void Post(Inner_Msg msg);

    std::unique_ptr<CDevSim> m_sim;

private:
    static void Record(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t value2,
                       char* text1, char* text2, uint32_t value3, void* user);

    std::mutex m_eventMutex;
    std::vector<Event> m_events;
};
