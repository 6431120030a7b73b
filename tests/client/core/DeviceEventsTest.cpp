/*
 * Checks that connection, command, log and upgrade answers decode from the right slots of an
 * engine event. Each record is decoded from an event whose slots hold different values, so a field
 * taken from a neighbouring slot fails under its own name. The log record is the odd one, because
 * it is a whole struct compared byte by byte.
 */
#include "EventSlots.h"

#include "core/events/DeviceEvents.h"

#include <gtest/gtest.h>

namespace EventSlots {

TEST(DeviceEvents, ConnectsAndResultsReadTheirSlots)
{
    const CEngineEvent connect = Distinct(DeviceConnectEvent::kKind, DeviceConnectEvent::kEvent);
    const auto connected = DeviceConnectEvent::fromCallback(connect);
    ExpectFields(connect, {{"device", Value(connected.device), Slot::Device},
                           {"status", Value(connected.status), Slot::B}});

    // Four commands answer with the same record, so the slot table has to hold under each of their
    // event numbers.
    for (const int32_t event : {DeviceResultEvent::kRebootEvent, DeviceResultEvent::kSynTimeEvent,
                                DeviceResultEvent::kAutoAddressEvent, DeviceResultEvent::kModifyIpEvent}) {
        const CEngineEvent result = Distinct(DeviceResultEvent::kKind, event);
        const auto answered = DeviceResultEvent::fromCallback(result);
        ExpectFields(result, {{"device", Value(answered.device), Slot::Device},
                              {"result", Value(answered.result), Slot::B}});
    }
}

TEST(DeviceEvents, LogSearchesReadTheirSlots)
{
    // Copy gets exactly the size of Olvar_LogInfo, because ExpectFields compares the bytes of the
    // decoded struct with the entire slot.
    const CEngineEvent log = Distinct(DeviceLogEvent::kKind, DeviceLogEvent::kEvent, sizeof(Olvar_LogInfo));
    const auto found = DeviceLogEvent::fromCallback(log);
    ExpectFields(log, {{"log", Bytes(found.log), Slot::Copy}, {"result", Value(found.result), Slot::B}});
    // Presence of the log hangs on Copy itself: once the bytes are cleared, hasLog must turn
    // false.
    ExpectFlags(log, {{"log sent", Slot::Copy,
                       [](const CEngineEvent& e) { return DeviceLogEvent::fromCallback(e).hasLog; }}});

    const CEngineEvent buttons = Distinct(DeviceLogButtonsEvent::kKind, DeviceLogButtonsEvent::kEvent);
    const auto pages = DeviceLogButtonsEvent::fromCallback(buttons);
    ExpectFields(buttons, {{"device", Value(pages.device), Slot::Device},
                           {"previous", Value(pages.previous), Slot::A},
                           {"next", Value(pages.next), Slot::B}});
}

TEST(DeviceEvents, UpgradeProgressReadsItsSlots)
{
    const CEngineEvent progress = Distinct(UpgradeProgressEvent::kKind, UpgradeProgressEvent::kEvent);
    const auto upgrade = UpgradeProgressEvent::fromCallback(progress);
    // The slots do not follow the field order: progress must read 104 from C, while value1 and
    // value2 read 105 and 106 from Data and Data2.
    ExpectFields(progress, {{"device", Value(upgrade.device), Slot::Device},
                            {"type", Value(upgrade.type), Slot::A},
                            {"result", Value(upgrade.result), Slot::B},
                            {"value1", Value(upgrade.value1), Slot::Data},
                            {"value2", Value(upgrade.value2), Slot::Data2},
                            {"progress", Value(upgrade.progress), Slot::C}});
}

} // namespace EventSlots
