#pragma once

#include "OlvarClient.h"
#include "core/CEngineEvent.h"
#include "core/events/EventCopies.h"

#include <cstdint>

// A device's login ended: logged in, or why not.
struct DeviceConnectEvent
{
    static constexpr int32_t kKind = Msg_DeviceControl;
    static constexpr int32_t kEvent = DeviceControlEvent_Connect;
    int32_t device = 0;
    // Above 0 logged in, otherwise the login's error.
    int32_t status = 0;

    static DeviceConnectEvent fromCallback(const CEngineEvent& e) { return {e.device, e.b}; }
};

// The result of a request to a device that answers with a result alone.
struct DeviceResultEvent
{
    static constexpr int32_t kKind = Msg_DeviceControl;
    static constexpr int32_t kRebootEvent = DeviceControlEvent_Reboot;
    static constexpr int32_t kSynTimeEvent = DeviceControlEvent_SynSystemTime;
    static constexpr int32_t kAutoAddressEvent = DeviceControlEvent_GetAutoGetAddressInfo;
    static constexpr int32_t kModifyIpEvent = DeviceControlEvent_UpdateModifyDeviceIPResult;
    int32_t device = 0;
    int32_t result = 0;

    static DeviceResultEvent fromCallback(const CEngineEvent& e) { return {e.device, e.b}; }
};

// One entry of a device's log search.
struct DeviceLogEvent
{
    static constexpr int32_t kKind = Msg_DeviceControl;
    static constexpr int32_t kEvent = DeviceControlEvent_QueryDeviceLog;
    bool hasLog = false;
    Olvar_LogInfo log{};
    int32_t result = 0;

    static DeviceLogEvent fromCallback(const CEngineEvent& e)
    {
        DeviceLogEvent found;
        found.hasLog = EventCopies::CopyRecord(e.copy, found.log);
        found.result = e.b;
        return found;
    }
};

// Whether a device's log search has a page before and after the one shown.
struct DeviceLogButtonsEvent
{
    static constexpr int32_t kKind = Msg_DeviceControl;
    static constexpr int32_t kEvent = DeviceControlEvent_QueryDeviceLog_GetBtnState;
    int32_t device = 0;
    int32_t previous = 0;
    int32_t next = 0;

    static DeviceLogButtonsEvent fromCallback(const CEngineEvent& e) { return {e.device, e.a, e.b}; }
};

struct UpgradeProgressEvent
{
    static constexpr int32_t kKind = Msg_DeviceRemoteConfig;
    static constexpr int32_t kEvent = DeviceRemoteConfig_Upgrade;
    int32_t device = 0;
    int32_t type = 0;
    int32_t result = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    uint32_t progress = 0;

    static UpgradeProgressEvent fromCallback(const CEngineEvent& e)
    {
        return {e.device, e.a, e.b, static_cast<int32_t>(e.data), static_cast<int32_t>(e.data2), e.c};
    }
};
