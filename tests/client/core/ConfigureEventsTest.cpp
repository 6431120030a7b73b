/*
 * Checks that the configuration answers decode their fields from the right slots of an engine
 * event. A case builds an event with Distinct, decodes it with fromCallback and hands the decoded
 * values to ExpectFields, which compares them with the raw slots. Values that tell whether
 * something is present or switched on go through ExpectFlags, which decodes the event again with
 * one slot cleared.
 */
#include "EventSlots.h"

#include "core/events/ConfigureEvents.h"

#include <gtest/gtest.h>

namespace EventSlots {

TEST(ConfigureEvents, RecordsReadAndSavedReadTheirSlots)
{
    const CEngineEvent read = Distinct(ConfigReadEvent::kKind, ConfigReadEvent::kEvent);
    const auto config = ConfigReadEvent::fromCallback(read);
    ExpectFields(read, {{"device", Value(config.device), Slot::Device},
                        {"channel", Value(config.channel), Slot::A},
                        {"type", Value(config.type), Slot::B},
                        {"config", Value(config.config), Slot::Data},
                        {"size", Value(config.size), Slot::Data2},
                        {"result", Value(config.result), Slot::C}});

    const CEngineEvent save = Distinct(ConfigSavedEvent::kKind, ConfigSavedEvent::kEvent);
    const auto saved = ConfigSavedEvent::fromCallback(save);
    // The result of a save sits in Data, while that of a read sits in C, so the two records need
    // separate slot tables.
    ExpectFields(save, {{"device", Value(saved.device), Slot::Device},
                        {"channel", Value(saved.channel), Slot::A},
                        {"type", Value(saved.type), Slot::B},
                        {"result", Value(saved.result), Slot::Data}});
}

TEST(ConfigureEvents, BitRatesReadTheirSlots)
{
    const CEngineEvent qualified = Distinct(QualifiedRateEvent::kKind, QualifiedRateEvent::kEvent);
    const auto rate = QualifiedRateEvent::fromCallback(qualified);
    // The rates come from Copy, but Data decides whether there are any, so this comparison relies
    // on Distinct giving Data a nonzero 105.
    ExpectFields(qualified, {{"device", Value(rate.device), Slot::Device},
                             {"channel", Value(rate.channel), Slot::A},
                             {"count", Value(rate.count), Slot::C},
                             {"rates", Value(rate.rates), Slot::Copy}});
    // With Data at 105 the rates must be present; with Data at 0 they must be absent, although
    // Copy still holds its text.
    ExpectFlags(qualified, {{"rates sent", Slot::Data, [](const CEngineEvent& e) {
                                 return QualifiedRateEvent::fromCallback(e).rates.has_value();
                             }}});

    const CEngineEvent encode = Distinct(EncodeBitRateEvent::kKind, EncodeBitRateEvent::kEvent);
    const auto bitRate = EncodeBitRateEvent::fromCallback(encode);
    ExpectFields(encode, {{"device", Value(bitRate.device), Slot::Device},
                          {"channel", Value(bitRate.channel), Slot::A},
                          {"type", Value(bitRate.type), Slot::B},
                          {"rates", Value(bitRate.rates), Slot::Copy},
                          {"count", Value(bitRate.count), Slot::C}});
    // Clearing Data alone must empty the optional, so a decoder that judged by the length of Copy
    // would fail here.
    ExpectFlags(encode, {{"rates sent", Slot::Data, [](const CEngineEvent& e) {
                              return EncodeBitRateEvent::fromCallback(e).rates.has_value();
                          }}});
}

TEST(ConfigureEvents, DeviceWideAnswersReadTheirSlots)
{
    const CEngineEvent names = Distinct(ChannelNamesEvent::kKind, ChannelNamesEvent::kEvent);
    const auto named = ChannelNamesEvent::fromCallback(names);
    // The result is in B here, the slot that holds the type in the read and saved records above.
    ExpectFields(names, {{"device", Value(named.device), Slot::Device},
                         {"names", Value(named.names), Slot::Data},
                         {"result", Value(named.result), Slot::B}});

    const CEngineEvent decoder = Distinct(DecoderStatusEvent::kKind, DecoderStatusEvent::kEvent);
    const auto status = DecoderStatusEvent::fromCallback(decoder);
    ExpectFields(decoder, {{"device", Value(status.device), Slot::Device},
                           {"status", Value(status.status), Slot::Data},
                           {"result", Value(status.result), Slot::B}});

    const CEngineEvent fishEye = Distinct(FishEyeEnableEvent::kKind, FishEyeEnableEvent::kEvent);
    const auto lens = FishEyeEnableEvent::fromCallback(fishEye);
    ExpectFields(fishEye, {{"device", Value(lens.device), Slot::Device},
                           {"mode", Value(lens.mode), Slot::A},
                           {"result", Value(lens.result), Slot::B}});
    // A yes or no cannot be matched against the 104 in C, so it is tested by switching: 104 must
    // give true and 0 false.
    ExpectFlags(fishEye, {{"enabled", Slot::C, [](const CEngineEvent& e) {
                               return FishEyeEnableEvent::fromCallback(e).enabled;
                           }}});
}

} // namespace EventSlots
