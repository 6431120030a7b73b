#pragma once

#include "OlvarClientDefine.h"
#include "global/LogicOperate.h"
#include "global/msg/MsgCodec.h"

#include <QByteArray>
#include <QPoint>

#include <cstring>

// The playback family: record searches, playbacks and downloads of device records, and their state.
// Fields marked "read, never sent" are read but left 0 by every sender; "not read" ones are sent and
// read by no one.

namespace PlaybackMsgPoint {

// Two int32 (x, y) at the start of a text slot, the rest of it zero.
inline QPoint read(const char (&slot)[256])
{
    int32_t xy[2];
    std::memcpy(xy, slot, sizeof xy);
    return QPoint(xy[0], xy[1]);
}

inline void write(char (&slot)[256], QPoint point)
{
    const int32_t xy[2] = {point.x(), point.y()};
    std::memset(slot, 0, sizeof slot);
    std::memcpy(slot, xy, sizeof xy);
}

} // namespace PlaybackMsgPoint

// The record search of one device channel.
struct QueryRecordMsg
{
    static constexpr int32_t kOperate = LOT_Query_Recod;
    int32_t channel = 0;
    bool picture = false; // not read
    int32_t recordType = 0;
    // A number other than the last search's drops the results kept so far.
    int32_t searchNumber = 0;
    uint32_t deviceId = 0;
    uint32_t length = 0; // not read
    uint32_t beginTime = 0;
    uint32_t endTime = 0;
    QByteArray name{}; // not read

    static QueryRecordMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.nParam1,  msg.nParam2 != 0, msg.nParam3,
                msg.nParam4,  msg.llParam1,     msg.llParam2,
                msg.llParam3, msg.llParam4,     ReadByteTextSlot(msg.szParam1)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.nParam1 = channel;
        msg.nParam2 = picture ? 1 : 0;
        msg.nParam3 = recordType;
        msg.nParam4 = searchNumber;
        msg.llParam1 = deviceId;
        msg.llParam2 = length;
        msg.llParam3 = beginTime;
        msg.llParam4 = endTime;
        WriteByteTextSlot(msg.szParam1, name);
    }
};

// The end of a record search (notify); nResult holds the count found, or why none was.
struct QueryRecordEndMsg
{
    static constexpr int32_t kOperate = LOT_Query_Recod;
    uint32_t deviceId = 0;
    int32_t channel = 0;

    static QueryRecordEndMsg fromInner(const Inner_Msg& msg) { return {msg.llParam1, int32_t(msg.llParam2)}; }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.llParam2 = uint32_t(channel);
    }
};

// One record a search found (notify, nResult 0).
struct QueryRecordFoundMsg
{
    static constexpr int32_t kOperate = LOT_Query_Recod;
    uint32_t deviceId = 0;
    // Handed on as the event's count; never sent, so 0.
    int32_t count = 0;
    Olvar_RecordInfo record{};

    static QueryRecordFoundMsg fromInner(const Inner_Msg& msg)
    {
        QueryRecordFoundMsg found{msg.llParam1, msg.nParam1};
        std::memcpy(&found.record, msg.szParam1, sizeof found.record);
        return found;
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = count;
        std::memset(msg.szParam1, 0, sizeof msg.szParam1);
        std::memcpy(msg.szParam1, &record, sizeof record);
    }
};
static_assert(sizeof(Olvar_RecordInfo) <= sizeof(Inner_Msg::szParam1), "a found record fits its slot");

// A playback or download of a stored list (by file) or span (by time), by the id it is kept under.
struct StartPlaybackMsg
{
    static constexpr int32_t kOperate = LOT_Start_Playback;
    uint32_t playId = 0;
    int32_t mode = 0;        // EnumPlaybackType
    bool useTime = false;    // read, never sent
    QByteArray saveFolder{}; // downloads
    QByteArray fileName{};   // downloads by time

    static StartPlaybackMsg fromInner(const Inner_Msg& msg)
    {
        return {uint32_t(msg.nParam1), msg.nParam2, msg.llParam1 != 0, ReadByteTextSlot(msg.szParam1),
                ReadByteTextSlot(msg.szParam2)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.nParam1 = int32_t(playId);
        msg.nParam2 = mode;
        msg.llParam1 = useTime ? 1 : 0;
        WriteByteTextSlot(msg.szParam1, saveFolder);
        WriteByteTextSlot(msg.szParam2, fileName);
    }
};

// A playback's or download's stop. The device and channel name the session of a list's playback;
// a download's session is found from its id.
struct StopPlaybackMsg
{
    static constexpr int32_t kOperate = LOT_Stop_Playback;
    uint32_t playId = 0;
    int32_t mode = 0;
    bool flag = false; // not read
    int32_t channel = 0;
    bool last = false;  // the list's last file; not read
    uint32_t value = 0; // not read
    int32_t window = 0; // not read
    uint32_t deviceId = 0;

    static StopPlaybackMsg fromInner(const Inner_Msg& msg)
    {
        return {uint32_t(msg.nParam1), msg.nParam2,  msg.nParam3 != 0,      msg.nParam4,
                msg.llParam1 != 0,     msg.llParam2, int32_t(msg.llParam3), msg.llParam4};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.nParam1 = int32_t(playId);
        msg.nParam2 = mode;
        msg.nParam3 = flag ? 1 : 0;
        msg.nParam4 = channel;
        msg.llParam1 = last ? 1 : 0;
        msg.llParam2 = value;
        msg.llParam3 = uint32_t(window);
        msg.llParam4 = deviceId;
    }
};

struct PausePlaybackMsg
{
    static constexpr int32_t kOperate = LOT_Pause_Playback;
    uint32_t playId = 0;
    int32_t mode = 0;          // read, never sent
    int32_t channel = 0;       // not read
    bool pause = false;        // false resumes
    bool fromOneFrame = false; // not read
    int32_t window = 0;        // not read

    static PausePlaybackMsg fromInner(const Inner_Msg& msg)
    {
        return {uint32_t(msg.nParam1), msg.nParam2,       msg.nParam4,
                msg.llParam1 != 0,     msg.llParam2 != 0, int32_t(msg.llParam3)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.nParam1 = int32_t(playId);
        msg.nParam2 = mode;
        msg.nParam4 = channel;
        msg.llParam1 = pause ? 1 : 0;
        msg.llParam2 = fromOneFrame ? 1 : 0;
        msg.llParam3 = uint32_t(window);
    }
};

struct SeekPlaybackMsg
{
    static constexpr int32_t kOperate = LOT_Seek_Playback;
    uint32_t playId = 0;
    int32_t mode = 0;      // read, never sent
    int32_t channel = 0;   // not read
    bool restart = false;  // read, never sent
    uint32_t position = 0; // per mille
    int32_t window = 0;    // not read

    static SeekPlaybackMsg fromInner(const Inner_Msg& msg)
    {
        return {uint32_t(msg.nParam1), msg.nParam2,  msg.nParam4,
                msg.llParam1 != 0,     msg.llParam2, int32_t(msg.llParam3)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.nParam1 = int32_t(playId);
        msg.nParam2 = mode;
        msg.nParam4 = channel;
        msg.llParam1 = restart ? 1 : 0;
        msg.llParam2 = position;
        msg.llParam3 = uint32_t(window);
    }
};

// LOT_Fast_Playback and LOT_Slow_Playback.
struct PlaybackSpeedMsg
{
    int32_t speed = 0; // the new speed; not read
    int32_t mode = 0;  // read, never sent
    uint32_t playId = 0;
    uint32_t playHandle = 0; // not read
    int32_t window = 0;      // not read

    static PlaybackSpeedMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.nParam1, msg.nParam2, msg.llParam1, msg.llParam2, int32_t(msg.llParam3)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.nParam1 = speed;
        msg.nParam2 = mode;
        msg.llParam1 = playId;
        msg.llParam2 = playHandle;
        msg.llParam3 = uint32_t(window);
    }
};

// LOT_Playback_NextFrame and LOT_Playback_PreFrame.
struct PlaybackStepMsg
{
    int32_t mode = 0; // read, never sent
    uint32_t playId = 0;
    int32_t window = 0; // not read

    static PlaybackStepMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.nParam2, msg.llParam1, int32_t(msg.llParam3)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.nParam2 = mode;
        msg.llParam1 = playId;
        msg.llParam3 = uint32_t(window);
    }
};

// The notifies to a device playback's session, found by device, channel and mode.
struct PlaybackOpenAudioMsg
{
    static constexpr int32_t kOperate = LOT_Playback_Open_Audio;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t playType = 0; // not read
    int32_t mode = 0;     // read, never sent

    static PlaybackOpenAudioMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, msg.nParam2, int32_t(msg.llParam2)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.nParam2 = playType;
        msg.llParam2 = uint32_t(mode);
    }
};

struct PlaybackCloseAudioMsg
{
    static constexpr int32_t kOperate = LOT_Playback_Close_Audio;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t mode = 0; // read, never sent

    static PlaybackCloseAudioMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, int32_t(msg.llParam2)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.llParam2 = uint32_t(mode);
    }
};

// The enlarged region of a device playback's picture.
struct PlaybackRangeMsg
{
    static constexpr int32_t kOperate = LOT_Playback_Range;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t mode = 0; // read, never sent
    int32_t width = 0;
    int32_t height = 0;
    bool enable = false;
    uintptr_t window = 0; // the window handle
    QPoint start{};
    QPoint end{};

    static PlaybackRangeMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1,
                msg.nParam1,
                int32_t(msg.llParam2),
                msg.nParam2,
                msg.nParam3,
                msg.nParam4 != 0,
                reinterpret_cast<uintptr_t>(msg.pParam1),
                PlaybackMsgPoint::read(msg.szParam1),
                PlaybackMsgPoint::read(msg.szParam2)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.llParam2 = uint32_t(mode);
        msg.nParam2 = width;
        msg.nParam3 = height;
        msg.nParam4 = enable ? 1 : 0;
        msg.pParam1 = reinterpret_cast<void*>(window);
        PlaybackMsgPoint::write(msg.szParam1, start);
        PlaybackMsgPoint::write(msg.szParam2, end);
    }
};

// A session's state (LOT_Notify_Playback_Status), of every kind but the two below.
struct PlaybackStatusMsg
{
    static constexpr int32_t kOperate = LOT_Notify_Playback_Status;
    int32_t kind = 0; // EnumPBNotifyType
    int32_t mode = 0;
    uint32_t playId = 0;
    uint32_t position = 0; // per mille, for Playback_Notify_Pos

    static PlaybackStatusMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.nParam1, msg.nParam2, msg.llParam1, msg.llParam2};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.nParam1 = kind;
        msg.nParam2 = mode;
        msg.llParam1 = playId;
        msg.llParam2 = position;
    }
};

// Playback_Notify_Download_Pos.
struct PlaybackDownloadStatusMsg
{
    static constexpr int32_t kOperate = LOT_Notify_Playback_Status;
    int32_t kind = 0;
    int32_t mode = 0;
    uint32_t playId = 0;
    uint32_t position = 0; // per mille
    int32_t channel = 0;
    uint32_t deviceId = 0;
    QByteArray recordName{};
    QByteArray downloadName{};

    static PlaybackDownloadStatusMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.nParam1,
                msg.nParam2,
                msg.llParam1,
                msg.llParam2,
                msg.nParam3,
                msg.llParam3,
                ReadByteTextSlot(msg.szParam1),
                ReadByteTextSlot(msg.szParam2)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.nParam1 = kind;
        msg.nParam2 = mode;
        msg.llParam1 = playId;
        msg.llParam2 = position;
        msg.nParam3 = channel;
        msg.llParam3 = deviceId;
        WriteByteTextSlot(msg.szParam1, recordName);
        WriteByteTextSlot(msg.szParam2, downloadName);
    }
};

// Playback_Notify_DataLen.
struct PlaybackDataLenMsg
{
    static constexpr int32_t kOperate = LOT_Notify_Playback_Status;
    int32_t kind = 0;
    int32_t mode = 0;
    uint32_t playId = 0;
    uint32_t received = 0; // bytes
    uint32_t total = 0;    // bytes

    static PlaybackDataLenMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.nParam1, msg.nParam2, msg.llParam1, msg.llParam2, msg.llParam3};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.nParam1 = kind;
        msg.nParam2 = mode;
        msg.llParam1 = playId;
        msg.llParam2 = received;
        msg.llParam3 = total;
    }
};
