#pragma once

#include "OlvarClient.h"
#include "TempHome.h"

#include <QString>

#include <cstdint>
#include <mutex>
#include <vector>

// A started engine with the host callback recorded, as a host program sees it.
class ExportsFixture : public TempHome
{
protected:
    struct Event
    {
        int32_t kind, event, device, value1, value2;
    };

    static constexpr char kAdminPassword[] = "qorvu";

    void SetUp() override;
    void TearDown() override;

    int Count(int32_t kind, int32_t event);
    bool WaitEvent(int32_t kind, int32_t event, int count = 1);
    // Logs the installation's administrator in and waits for the user's data to be loaded.
    void LoginAdmin();
    // Names the cloud account server's port and the update service in the global settings.
    void SetCloudPorts(uint16_t accountPort, uint16_t updatePort);

private:
    static void Record(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t value2, char*,
                       char*, uint32_t, void* user);

    std::mutex m_mutex;
    std::vector<Event> m_events;
};
