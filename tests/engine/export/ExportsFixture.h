#pragma once

#include "DevsimTestKit.h"
#include "HostEventLog.h"
#include "OlvarClient.h"
#include "TempHome.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Recording kinds as the engine reports them.
constexpr int kRecordTypeAlarm = 1;
constexpr int kRecordTypeMotion = 2;
constexpr int kRecordTypeManual = 4;
// A recording file grows past this once it holds pictures, not only its header.
constexpr qint64 kEmptyRecordBytes = 2048;

// A started engine with the host callback recorded, as a host program sees it.
class ExportsFixture : public TempHome
{
protected:
    using Event = HostEvent;

    static constexpr char kAdminPassword[] = "qorvu";

    void SetUp() override;
    void TearDown() override;

    int Count(int32_t kind, int32_t event);
    bool WaitEvent(int32_t kind, int32_t event, int count = 1);
    std::vector<Event> Events(int32_t kind, int32_t event) const;
    // Waits for the event that follows the first `before` of its kind; false when none came.
    bool NextEvent(int32_t kind, int32_t event, std::size_t before, Event& out);
    // Keeps the record behind text1 of every such event, which lives only while the callback runs.
    void KeepPayload(int32_t kind, int32_t event, std::size_t bytes);
    void KeepText(int32_t kind, int32_t event);
    // Logs the installation's administrator in and waits for the user's data to be loaded.
    void LoginAdmin();
    // Ends the engine and starts it again in the same home, its events going on into the same log.
    void RestartEngine();
    // Names the cloud account server's port and the update service in the global settings.
    void SetCloudPorts(uint16_t accountPort, uint16_t updatePort);
    // Starts one simulated device in m_sim and adds it through the interface as `name`; its id, or 0.
    int32_t AddSimDevice(const char* name, const std::function<void(int, DevsimDeviceConfig&)>& tune = {});

    std::unique_ptr<CDevSim> m_sim;

private:
    void StartEngine();

    HostEventLog m_log;
};
