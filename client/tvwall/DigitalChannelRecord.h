#pragma once

#include <QString>

struct tagOlvar_DigitalChannelConfig;
struct tagOlvar_NetDecorderConfigV3;

// A decoder's digital channel record as the engine's configuration calls read and write it whole.
namespace DigitalChannelRecord {
// The record holds this many digital channels, each with this many remote sources; numbers a device
// reports are checked against them before they index anything.
constexpr int kChannels = 64;
constexpr int kRemoteSources = 32;

// The engine's result: above 0 read, below 0 failed.
int read(long decoder, int channel, tagOlvar_DigitalChannelConfig* record);
int write(long decoder, int channel, tagOlvar_DigitalChannelConfig* record);
// The source as "address:channel" with its channel counted from 1; empty when it names no address.
QString sourceText(const tagOlvar_NetDecorderConfigV3& source);
} // namespace DigitalChannelRecord
