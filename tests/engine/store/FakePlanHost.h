/*
 * Turns every logged request into a line of text, so a test can compare what the record plans
 * asked for with plain strings. An object registers itself on construction and clears the
 * registration when destroyed. Requests may come from another thread than the test's, so the list
 * is guarded by a mutex.
 */
#pragma once

#include "global/IRecordPlanHost.h"

#include <mutex>
#include <string>
#include <vector>

// Records what the record plans ask of the monitor handler, one line per request.
class FakePlanHost : public IRecordPlanHost
{
public:
    FakePlanHost() { Set(this); }
    // Clearing the registration keeps a dangling pointer from being left behind. It clears without
    // checking who is registered, so only one object should exist at a time.
    ~FakePlanHost() override { Set(nullptr); }

    void StartRecord(int nWnd, const QString& folder) override
    {
        add("start wnd " + std::to_string(nWnd) + " " + folder.toStdString());
    }
    void StopRecord(int nWnd) override { add("stop wnd " + std::to_string(nWnd)); }
    void StartRecord(uint32_t lDevID, int nChannel, const QString& folder) override
    {
        add("start " + std::to_string(lDevID) + ":" + std::to_string(nChannel) + " " + folder.toStdString());
    }
    void StopRecord(uint32_t lDevID, int nChannel) override
    {
        add("stop " + std::to_string(lDevID) + ":" + std::to_string(nChannel));
    }
    void CloseVideobyWnd(int nWnd, int nFlag) override
    {
        add("close " + std::to_string(nWnd) + " " + std::to_string(nFlag));
    }
    void OpenVideo(uint32_t lDevID, int nChannel, int nWnd, int nStream, int v1, int v2, int v3,
                   bool bCloseFirst) override
    {
        // The three values are joined without separators: 0, 1, 0 appears as 010.
        add("open " + std::to_string(lDevID) + ":" + std::to_string(nChannel) + " wnd " +
            std::to_string(nWnd) + " stream " + std::to_string(nStream) + " " + std::to_string(v1) +
            std::to_string(v2) + std::to_string(v3) + (bCloseFirst ? " first" : ""));
    }
    void NotifyLogoutDevice(uint32_t lDevID, int nLoginHandle) override
    {
        add("logout " + std::to_string(lDevID) + " " + std::to_string(nLoginHandle));
    }
    // The handle differs from the id, device 3 giving 30, so a mix-up shows in the logout line.
    // The call itself is not logged.
    int DeviceLoginHandle(uint32_t lDevID) override { return static_cast<int>(lDevID) * 10; }
    void ReadAllDevInfoFormDB() override { add("reload"); }

    std::vector<std::string> take()
    {
        std::lock_guard lock(m_mutex);
        // The exchange empties the list, so the next call returns only newer requests.
        return std::exchange(m_calls, {});
    }

private:
    void add(const std::string& call)
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(call);
    }
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
};
