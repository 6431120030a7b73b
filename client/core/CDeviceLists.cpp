/*
 * Fetches complete group and device lists by asking the engine again with a larger buffer until
 * the answer leaves room to spare.
 */
#include "core/CDeviceLists.h"

#include "OlvarClient.h"

namespace {

constexpr int kFirstRoom = 128;

// Reads with a room that doubles until the engine copies fewer records than the room holds.
template <typename Record, typename Read> std::vector<Record> ReadAll(Read read)
{
    std::vector<Record> records;
    for (int room = kFirstRoom;; room *= 2) {
        records.assign(static_cast<std::size_t>(room), Record());
        int count = room;
        const int copied = read(records.data(), &count);
        // A refusal ends the read with an empty list, even if an earlier, smaller read succeeded.
        if (copied < 0)
            return {};
        // A full buffer may hide further records: 128 copied leads to another read with 256, while
        // 127 ends it.
        if (copied < room) {
            records.resize(static_cast<std::size_t>(copied));
            return records;
        }
    }
}

} // namespace

std::vector<Olvar_DeviceGroupInfo> CDeviceLists::groups()
{
    return ReadAll<Olvar_DeviceGroupInfo>(
        [](Olvar_DeviceGroupInfo* list, int* count) { return Olvar_Client_GetGroupList(list, count); });
}

std::vector<Olvar_DeviceInfo> CDeviceLists::devicesOf(long group)
{
    return ReadAll<Olvar_DeviceInfo>([group](Olvar_DeviceInfo* list, int* count) {
        return Olvar_Client_GetLocalDeviceList(static_cast<int>(group), list, count);
    });
}
