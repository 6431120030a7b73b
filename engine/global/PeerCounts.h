#pragma once

#include "OlvarClientDefine.h"

#include <cstdint>

// Counts a device reports about itself drive loops over channels and alarm ports and size records,
// so they are held to what those can serve before anything uses them.
namespace PeerCounts {
constexpr int32_t kMaxCount = 256;

// 0 for a negative count, kMaxCount for a larger one.
int32_t Bound(int64_t nCount);
// The channel and alarm port counts of the record held in range.
void BoundDevice(Olvar_DeviceInfo& device);
} // namespace PeerCounts
