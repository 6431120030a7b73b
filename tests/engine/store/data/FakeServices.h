/*
 * Stands in for the login and recording modules in the loading tests. Each service call becomes a
 * short text in one list, kept under a lock because the loading thread adds while a test reads.
 * Two optional hooks run inside their calls, so a test can inspect the load or hold it there.
 */
#pragma once

#include "logic/ILogicServices.h"
#include "store/CDataCenter.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Records what the data centre asks of the login and recording modules, in order.
struct FakeServices : ILoginService, IRecordService
{
    std::mutex mutex;
    std::vector<std::string> calls;
    std::function<void()> onLinkCheck;
    std::function<void()> onRecordStart;

    void add(const std::string& call)
    {
        std::lock_guard lock(mutex);
        calls.push_back(call);
    }
    // Gives a copy and leaves the list as it is.
    std::vector<std::string> taken()
    {
        std::lock_guard lock(mutex);
        return calls;
    }

    void addDeviceToLoginFirst(uint32_t id) override { add("first " + std::to_string(id)); }
    void addDeviceToLoginSecondary(uint32_t id) override { add("secondary " + std::to_string(id)); }
    void addDeviceToLoginNext(uint32_t id) override { add("next " + std::to_string(id)); }
    void reconnectDevice(uint32_t id) override { add("reconnect " + std::to_string(id)); }
    void startCheckAllDevLinkStatus() override
    {
        // Recorded before the hook runs, with the lock released again, so a hook may itself call
        // taken().
        add("link check");
        if (onLinkCheck)
            onLinkCheck();
    }
    void EnableAutoModDevIP(bool) override { add("auto ip"); }
    void DealWithDevDisConnect(int32_t vendor, int32_t handle) override
    {
        add("disconnect " + std::to_string(vendor) + " " + std::to_string(handle));
    }
    void startAllRecordMdl() override
    {
        add("record start");
        if (onRecordStart)
            onRecordStart();
    }
};
