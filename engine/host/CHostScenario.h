#pragma once

#include "CHostEvents.h"
#include "CHostLiveWindows.h"
#include "HostOptions.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

// The operator's path through the exported interface, step by step. Each step prints its call's
// return value; a failed step is reported and the run goes on. Every wait has a deadline.
class CHostScenario
{
public:
    CHostScenario(const HostOptions& options, CHostEvents& events);
    ~CHostScenario();

    // Runs the steps the options ask for; the number of failed steps.
    int Run();

private:
    // Prints the step's result; false (and one failure more) when `ok` is false.
    bool Step(const char* name, long long result, bool ok, const QString& note = {});
    // Keeps the GUI thread serving the windows while it waits; true when the condition held in time.
    bool Wait(const std::function<bool()>& condition, int timeoutMs = -1);
    bool WaitEvent(int32_t kind, int32_t event, std::size_t from,
                   const std::function<bool(const HostEvent&)>& filter = {}, int timeoutMs = -1);
    void Pause(int ms);

    void Start();
    void RunDevices();
    void Login();
    void CloudLogin();
    void AddDevices();
    void WaitConnects();
    void OpenLive(const std::vector<int32_t>& devices);
    void WaitLive();
    void KeepLive();
    void RecordAndCapture();
    void SearchPlayDownload();
    void Configure();
    void PtzAndLog();
    void ClockUpgradeReboot();
    // Waits for the device to drop, come back and show its live windows again.
    void WaitBack(int32_t dev, std::size_t from, const char* why);
    void CloseLive();
    void LogOut();
    void Finish();

    int32_t FirstDevice() const { return m_devices.empty() ? 0 : m_devices.front(); }
    bool Connected(int32_t device, std::size_t from) const;
    QString WorkPath(const QString& name) const;

    const HostOptions& m_options;
    CHostEvents& m_events;
    CHostLiveWindows m_live;
    // Devices added (removed again at the end) and those of them that connected.
    std::vector<int32_t> m_added;
    std::vector<int32_t> m_devices;
    std::vector<QString> m_deviceNames;
    int32_t m_group = 0;
    int m_failures = 0;
    int64_t m_openAtMs = 0;
    bool m_bStarted = false;
    QString m_workDir;
    // Buffers the engine fills or reads after the call returns: kept until the run ends.
    std::deque<std::vector<char>> m_configBuffers;
    std::unique_ptr<QWidget> m_playbackWidget;
};
