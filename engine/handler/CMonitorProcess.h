#pragma once

#include "global/CStopSignal.h"

#include <QThread>

#include <atomic>
#include <cstdint>

class CMonitorHandle;

// The tour thread: shows the tour projects one after another in the live windows of one page, each
// for its stay time, and starts over after the last.
class CMonitorProcess : public QThread
{
public:
    // Without a project the thread looks for one this often; with one it sleeps until the switch.
    static constexpr int kIdleTurnMs = 1000;
    static constexpr int kProjectWindows = 64;

    explicit CMonitorProcess(CMonitorHandle* handle, QObject* parent = nullptr);
    ~CMonitorProcess() override;

    void start();
    // Ends the tour and joins the thread: at most the step in progress.
    void stop();

    // Written by the owner before the thread starts.
    int32_t m_nBaseVWndNo = 0;

protected:
    void run() override;

private:
    void check();

    CMonitorHandle* m_handle;
    std::atomic<bool> m_bRun{false};
    CStopSignal m_stop;
};
