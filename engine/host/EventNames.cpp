/*
 * Turns the engine's numeric event kinds and codes into text for printing. An event code has a
 * meaning only together with its kind, so the kind first selects a name table and the code then
 * indexes it. Both public functions share one bounds-checked lookup, and a number without a name
 * still yields printable text. The tables are constant and each call returns a new string, so
 * there is no shared state and no required order of calls.
 */
#include "EventNames.h"

#include <array>
#include <string_view>

namespace {
// The position in the table is the kind number, so DeviceControl is 1 and Alarm is 8. The case
// labels in EventName use the same numbers; inserting a kind in the middle would shift these names
// away from them.
constexpr std::array<std::string_view, 9> kKinds = {
    "SearchDevice",       "DeviceControl",      "ChannelControl",
    "VideoWindowControl", "DeviceRemoteConfig", "UserConfig",
    "QueryRecords",       "AppError",           "Alarm"};

// Names for kind 1, indexed by event code: 3 gives Connect and 16, the last, gives
// UpdateModifyDeviceIPResult. Raising the declared size without adding a name still compiles, but
// leaves an empty entry that prints as nothing instead of as a number.
constexpr std::array<std::string_view, 17> kDeviceControl = {"AddDevice",
                                                             "ModifyDevice",
                                                             "RemoveDevice",
                                                             "Connect",
                                                             "Disconnect",
                                                             "StartTalk",
                                                             "StopTalk",
                                                             "Reboot",
                                                             "Upgrade",
                                                             "SynSystemTime",
                                                             "QueryDeviceLog",
                                                             "QueryDeviceLog_GetBtnState",
                                                             "QueryDeviceRecord",
                                                             "GetStartRecordLogInfo",
                                                             "GetStopRecordLogInfo",
                                                             "GetAutoGetAddressInfo",
                                                             "UpdateModifyDeviceIPResult"};

// Names for kind 2. Code 0 is Connect here but AddDevice under kind 1, which is why a code must
// not be looked up without its kind.
constexpr std::array<std::string_view, 4> kChannelControl = {"Connect", "DisConnect", "PtzControl",
                                                             "DisConnectByDevice"};

// Names for kind 3, codes 0 to 23. New names belong at the end, since an insertion renames every
// later code.
constexpr std::array<std::string_view, 24> kVideoWindowControl = {"ShowVideo",
                                                                  "CloseVideo",
                                                                  "Capture",
                                                                  "RecordStart",
                                                                  "RecordStop",
                                                                  "OpenSound",
                                                                  "CloseSound",
                                                                  "VideoChangeSize",
                                                                  "OpenPlayBackVideo",
                                                                  "ClosePlayBackVideo",
                                                                  "GetDownloadFilePos",
                                                                  "DownloadByTimePos",
                                                                  "UpdateDownloadState",
                                                                  "DownloadByTimeState",
                                                                  "PlaybackPaused",
                                                                  "ChangeBtnState",
                                                                  "SetChangedPlayBackSpeed",
                                                                  "ChangeSplit",
                                                                  "GetPtzControlResult",
                                                                  "GetSoundState",
                                                                  "GetVideoColor",
                                                                  "GetLoginLogInfo",
                                                                  "GetRemoveViewLogInfo",
                                                                  "ShowVideoPicture"};

// Names for kind 4. Upgrade is code 7 here and code 8 under kind 1, so the name alone does not
// identify the event.
constexpr std::array<std::string_view, 8> kRemoteConfig = {"GetConfig",
                                                           "SetConfig",
                                                           "GetQualifiedRate",
                                                           "GetConfigEncodeBitRateValue",
                                                           "GetChannelNameByDevice",
                                                           "GetDecoderStatusByDevice",
                                                           "GetFishEyeEnableByDevice",
                                                           "Upgrade"};

// Names for kind 8, where the event code is the alarm type: 2 gives Motion.
constexpr std::array<std::string_view, 7> kAlarms = {"Loss",  "Sensor",   "Motion",   "VideoAnalyse",
                                                     "Blind", "DiskFull", "DiskError"};

// The table size is deduced from the argument, so the bound follows each table when it grows.
template <size_t N> std::string lookup(const std::array<std::string_view, N>& names, int32_t index)
{
    // Negative indexes are rejected before the cast to unsigned. Index 4 in the four channel names
    // is just past the end and comes back as "event4".
    if (index < 0 || static_cast<size_t>(index) >= N)
        return "event" + std::to_string(index);
    return std::string(names[static_cast<size_t>(index)]);
}
} // namespace

// An unknown kind gets the same "event" prefix as an unknown code, so kind 9 prints as "event9".
std::string KindName(int32_t kind)
{
    return lookup(kKinds, kind);
}

std::string EventName(int32_t kind, int32_t event)
{
    switch (kind) {
    case 1:
        return lookup(kDeviceControl, event);
    case 2:
        return lookup(kChannelControl, event);
    case 3:
        return lookup(kVideoWindowControl, event);
    case 4:
        return lookup(kRemoteConfig, event);
    case 8:
        return lookup(kAlarms, event);
    // Kinds 0, 5, 6 and 7 have a name but no event table, so their codes print as numbers: kind 5
    // with event 2 gives "event2", the same form as the fallback in lookup.
    default:
        return "event" + std::to_string(event);
    }
}
