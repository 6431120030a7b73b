/*
 * Clamps reported counts to 0 through kMaxCount, in 64 bits so that a wide value is bounded before
 * it is narrowed.
 */
#include "PeerCounts.h"

#include <algorithm>

namespace PeerCounts {
int32_t Bound(int64_t nCount)
{
    return static_cast<int32_t>(std::clamp<int64_t>(nCount, 0, kMaxCount));
}

void BoundDevice(Olvar_DeviceInfo& device)
{
    for (int32_t* count :
         {&device.analogChanNum, &device.digtalChanNum, &device.alarmInputNum, &device.alarmChannelNum})
        *count = Bound(*count);
}
} // namespace PeerCounts
