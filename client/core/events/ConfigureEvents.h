/*
 * Gives the engine's device configuration callbacks typed fields. The structs share one kKind and
 * differ in kEvent, so both must match before a fromCallback is used: each reads the general
 * fields a, b, c, data and data2 in its own way. Some results are pointers into the caller's
 * buffer, while the bit rates come as byte arrays from EventCopies::Sent.
 */
#pragma once

#include "OlvarClient.h"
#include "core/CEngineEvent.h"
#include "core/events/EventCopies.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

// A configuration record read from a device into the caller's own buffer.
struct ConfigReadEvent
{
    static constexpr int32_t kKind = Msg_DeviceRemoteConfig;
    static constexpr int32_t kEvent = DeviceRemoteConfig_GetConfig;
    int32_t device = 0;
    int32_t channel = 0;
    int32_t type = 0;
    // Not owned: the pointer is good only as long as the caller's buffer lives, so that buffer
    // must outlast the handling of the event.
    const char* config = nullptr;
    int32_t size = 0;
    int32_t result = 0;

    static ConfigReadEvent fromCallback(const CEngineEvent& e)
    {
        // The values fill the members in declaration order. Several neighbours share a type, so
        // reordering the members without this list would swap values and still compile.
        return {e.device,
                e.a,
                e.b,
                reinterpret_cast<const char*>(e.data),
                static_cast<int32_t>(e.data2),
                static_cast<int32_t>(e.c)};
    }
};

// The outcome of writing a configuration record to a device. No buffer comes with it: data holds
// the result itself, where ConfigReadEvent finds an address.
struct ConfigSavedEvent
{
    static constexpr int32_t kKind = Msg_DeviceRemoteConfig;
    static constexpr int32_t kEvent = DeviceRemoteConfig_SetConfig;
    int32_t device = 0;
    int32_t channel = 0;
    int32_t type = 0;
    int32_t result = 0;

    static ConfigSavedEvent fromCallback(const CEngineEvent& e)
    {
        return {e.device, e.a, e.b, static_cast<int32_t>(e.data)};
    }
};

// The bit rates a channel's encoding allows.
struct QualifiedRateEvent
{
    static constexpr int32_t kKind = Msg_DeviceRemoteConfig;
    static constexpr int32_t kEvent = DeviceRemoteConfig_GetQualifiedRate;
    int32_t device = 0;
    int32_t channel = 0;
    int32_t count = 0;
    // May hold no value, which differs from an empty array, so test it before use.
    std::optional<QByteArray> rates;

    static QualifiedRateEvent fromCallback(const CEngineEvent& e)
    {
        return {e.device, e.a, static_cast<int32_t>(e.c), EventCopies::Sent(e)};
    }
};

// The bit rates one encoding of a channel offers.
struct EncodeBitRateEvent
{
    static constexpr int32_t kKind = Msg_DeviceRemoteConfig;
    static constexpr int32_t kEvent = DeviceRemoteConfig_GetConfigEncodeBitRateValue;
    int32_t device = 0;
    int32_t channel = 0;
    int32_t type = 0;
    std::optional<QByteArray> rates;
    int32_t count = 0;

    static EncodeBitRateEvent fromCallback(const CEngineEvent& e)
    {
        // The rates stand before the count here, the reverse of QualifiedRateEvent, to follow the
        // member order.
        return {e.device, e.a, e.b, EventCopies::Sent(e), static_cast<int32_t>(e.c)};
    }
};

// A device's channel names, in the caller's own buffer.
struct ChannelNamesEvent
{
    static constexpr int32_t kKind = Msg_DeviceRemoteConfig;
    static constexpr int32_t kEvent = DeviceRemoteConfig_GetChannelNameByDevice;
    int32_t device = 0;
    // Points into memory the event does not own; it must still be alive when the names are read.
    char* names = nullptr;
    int32_t result = 0;

    static ChannelNamesEvent fromCallback(const CEngineEvent& e)
    {
        // The result comes from b, where the configuration record events carry their type.
        return {e.device, reinterpret_cast<char*>(e.data), e.b};
    }
};

// A decoder's status, in the caller's own buffer.
struct DecoderStatusEvent
{
    static constexpr int32_t kKind = Msg_DeviceRemoteConfig;
    static constexpr int32_t kEvent = DeviceRemoteConfig_GetDecoderStatusByDevice;
    int32_t device = 0;
    // Borrowed like the channel names: copying the event copies the pointer, not the status.
    char* status = nullptr;
    int32_t result = 0;

    static DecoderStatusEvent fromCallback(const CEngineEvent& e)
    {
        return {e.device, reinterpret_cast<char*>(e.data), e.b};
    }
};

// A device's fish-eye switch and mode, carried by value with no buffer to keep alive. The switch
// comes from c, where any nonzero value means on, the mode from a and the result from b.
struct FishEyeEnableEvent
{
    static constexpr int32_t kKind = Msg_DeviceRemoteConfig;
    static constexpr int32_t kEvent = DeviceRemoteConfig_GetFishEyeEnableByDevice;
    int32_t device = 0;
    bool enabled = false;
    int32_t mode = 0;
    int32_t result = 0;

    static FishEyeEnableEvent fromCallback(const CEngineEvent& e) { return {e.device, e.c != 0, e.a, e.b}; }
};
