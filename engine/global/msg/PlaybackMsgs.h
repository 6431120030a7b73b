#pragma once

#include "OlvarClientDefine.h"
#include "global/LogicOperate.h"
#include "global/msg/MsgCodec.h"

#include <QByteArray>
#include <QPoint>

#include <tuple>

// The playback family: record searches, playbacks and downloads of device records, and their state.
// Fields marked "read, never sent" are read but left 0 by every sender; "not read" ones are sent and
// read by no one.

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

    static constexpr std::tuple kSlots{
        InSlot(&QueryRecordMsg::channel, &Inner_Msg::nParam1),
        InSlot(&QueryRecordMsg::picture, &Inner_Msg::nParam2),
        InSlot(&QueryRecordMsg::recordType, &Inner_Msg::nParam3),
        InSlot(&QueryRecordMsg::searchNumber, &Inner_Msg::nParam4),
        InSlot(&QueryRecordMsg::deviceId, &Inner_Msg::llParam1),
        InSlot(&QueryRecordMsg::length, &Inner_Msg::llParam2),
        InSlot(&QueryRecordMsg::beginTime, &Inner_Msg::llParam3),
        InSlot(&QueryRecordMsg::endTime, &Inner_Msg::llParam4),
        TextInSlot<TextSlot::Bytes>(&QueryRecordMsg::name, &Inner_Msg::szParam1)};
    KORVI_SLOT_CODEC(QueryRecordMsg)
};

// The end of a record search (notify); nResult holds the count found, or why none was.
struct QueryRecordEndMsg
{
    static constexpr int32_t kOperate = LOT_Query_Recod;
    uint32_t deviceId = 0;
    int32_t channel = 0;

    static constexpr std::tuple kSlots{InSlot(&QueryRecordEndMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&QueryRecordEndMsg::channel, &Inner_Msg::llParam2)};
    KORVI_SLOT_CODEC(QueryRecordEndMsg)
};

// One record a search found (notify, nResult 0).
struct QueryRecordFoundMsg
{
    static constexpr int32_t kOperate = LOT_Query_Recod;
    uint32_t deviceId = 0;
    // Handed on as the event's count; never sent, so 0.
    int32_t count = 0;
    Olvar_RecordInfo record{};

    static constexpr std::tuple kSlots{InSlot(&QueryRecordFoundMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&QueryRecordFoundMsg::count, &Inner_Msg::nParam1),
                                       InSlot(&QueryRecordFoundMsg::record, &Inner_Msg::szParam1)};
    KORVI_SLOT_CODEC(QueryRecordFoundMsg)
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

    static constexpr std::tuple kSlots{
        InSlot(&StartPlaybackMsg::playId, &Inner_Msg::nParam1),
        InSlot(&StartPlaybackMsg::mode, &Inner_Msg::nParam2),
        InSlot(&StartPlaybackMsg::useTime, &Inner_Msg::llParam1),
        TextInSlot<TextSlot::Bytes>(&StartPlaybackMsg::saveFolder, &Inner_Msg::szParam1),
        TextInSlot<TextSlot::Bytes>(&StartPlaybackMsg::fileName, &Inner_Msg::szParam2)};
    KORVI_SLOT_CODEC(StartPlaybackMsg)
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

    static constexpr std::tuple kSlots{InSlot(&StopPlaybackMsg::playId, &Inner_Msg::nParam1),
                                       InSlot(&StopPlaybackMsg::mode, &Inner_Msg::nParam2),
                                       InSlot(&StopPlaybackMsg::flag, &Inner_Msg::nParam3),
                                       InSlot(&StopPlaybackMsg::channel, &Inner_Msg::nParam4),
                                       InSlot(&StopPlaybackMsg::last, &Inner_Msg::llParam1),
                                       InSlot(&StopPlaybackMsg::value, &Inner_Msg::llParam2),
                                       InSlot(&StopPlaybackMsg::window, &Inner_Msg::llParam3),
                                       InSlot(&StopPlaybackMsg::deviceId, &Inner_Msg::llParam4)};
    KORVI_SLOT_CODEC(StopPlaybackMsg)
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

    static constexpr std::tuple kSlots{InSlot(&PausePlaybackMsg::playId, &Inner_Msg::nParam1),
                                       InSlot(&PausePlaybackMsg::mode, &Inner_Msg::nParam2),
                                       InSlot(&PausePlaybackMsg::channel, &Inner_Msg::nParam4),
                                       InSlot(&PausePlaybackMsg::pause, &Inner_Msg::llParam1),
                                       InSlot(&PausePlaybackMsg::fromOneFrame, &Inner_Msg::llParam2),
                                       InSlot(&PausePlaybackMsg::window, &Inner_Msg::llParam3)};
    KORVI_SLOT_CODEC(PausePlaybackMsg)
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

    static constexpr std::tuple kSlots{InSlot(&SeekPlaybackMsg::playId, &Inner_Msg::nParam1),
                                       InSlot(&SeekPlaybackMsg::mode, &Inner_Msg::nParam2),
                                       InSlot(&SeekPlaybackMsg::channel, &Inner_Msg::nParam4),
                                       InSlot(&SeekPlaybackMsg::restart, &Inner_Msg::llParam1),
                                       InSlot(&SeekPlaybackMsg::position, &Inner_Msg::llParam2),
                                       InSlot(&SeekPlaybackMsg::window, &Inner_Msg::llParam3)};
    KORVI_SLOT_CODEC(SeekPlaybackMsg)
};

// LOT_Fast_Playback and LOT_Slow_Playback.
struct PlaybackSpeedMsg
{
    int32_t speed = 0; // the new speed; not read
    int32_t mode = 0;  // read, never sent
    uint32_t playId = 0;
    uint32_t playHandle = 0; // not read
    int32_t window = 0;      // not read

    static constexpr std::tuple kSlots{InSlot(&PlaybackSpeedMsg::speed, &Inner_Msg::nParam1),
                                       InSlot(&PlaybackSpeedMsg::mode, &Inner_Msg::nParam2),
                                       InSlot(&PlaybackSpeedMsg::playId, &Inner_Msg::llParam1),
                                       InSlot(&PlaybackSpeedMsg::playHandle, &Inner_Msg::llParam2),
                                       InSlot(&PlaybackSpeedMsg::window, &Inner_Msg::llParam3)};
    KORVI_SLOT_CODEC(PlaybackSpeedMsg)
};

// LOT_Playback_NextFrame and LOT_Playback_PreFrame.
struct PlaybackStepMsg
{
    int32_t mode = 0; // read, never sent
    uint32_t playId = 0;
    int32_t window = 0; // not read

    static constexpr std::tuple kSlots{InSlot(&PlaybackStepMsg::mode, &Inner_Msg::nParam2),
                                       InSlot(&PlaybackStepMsg::playId, &Inner_Msg::llParam1),
                                       InSlot(&PlaybackStepMsg::window, &Inner_Msg::llParam3)};
    KORVI_SLOT_CODEC(PlaybackStepMsg)
};

// The notifies to a device playback's session, found by device, channel and mode.
struct PlaybackOpenAudioMsg
{
    static constexpr int32_t kOperate = LOT_Playback_Open_Audio;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t playType = 0; // not read
    int32_t mode = 0;     // read, never sent

    static constexpr std::tuple kSlots{InSlot(&PlaybackOpenAudioMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&PlaybackOpenAudioMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&PlaybackOpenAudioMsg::playType, &Inner_Msg::nParam2),
                                       InSlot(&PlaybackOpenAudioMsg::mode, &Inner_Msg::llParam2)};
    KORVI_SLOT_CODEC(PlaybackOpenAudioMsg)
};

struct PlaybackCloseAudioMsg
{
    static constexpr int32_t kOperate = LOT_Playback_Close_Audio;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t mode = 0; // read, never sent

    static constexpr std::tuple kSlots{InSlot(&PlaybackCloseAudioMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&PlaybackCloseAudioMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&PlaybackCloseAudioMsg::mode, &Inner_Msg::llParam2)};
    KORVI_SLOT_CODEC(PlaybackCloseAudioMsg)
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

    static constexpr std::tuple kSlots{InSlot(&PlaybackRangeMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&PlaybackRangeMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&PlaybackRangeMsg::mode, &Inner_Msg::llParam2),
                                       InSlot(&PlaybackRangeMsg::width, &Inner_Msg::nParam2),
                                       InSlot(&PlaybackRangeMsg::height, &Inner_Msg::nParam3),
                                       InSlot(&PlaybackRangeMsg::enable, &Inner_Msg::nParam4),
                                       InSlot(&PlaybackRangeMsg::window, &Inner_Msg::pParam1),
                                       InSlot(&PlaybackRangeMsg::start, &Inner_Msg::szParam1),
                                       InSlot(&PlaybackRangeMsg::end, &Inner_Msg::szParam2)};
    KORVI_SLOT_CODEC(PlaybackRangeMsg)
};

// A session's state (LOT_Notify_Playback_Status), of every kind but the two below.
struct PlaybackStatusMsg
{
    static constexpr int32_t kOperate = LOT_Notify_Playback_Status;
    int32_t kind = 0; // EnumPBNotifyType
    int32_t mode = 0;
    uint32_t playId = 0;
    uint32_t position = 0; // per mille, for Playback_Notify_Pos

    static constexpr std::tuple kSlots{InSlot(&PlaybackStatusMsg::kind, &Inner_Msg::nParam1),
                                       InSlot(&PlaybackStatusMsg::mode, &Inner_Msg::nParam2),
                                       InSlot(&PlaybackStatusMsg::playId, &Inner_Msg::llParam1),
                                       InSlot(&PlaybackStatusMsg::position, &Inner_Msg::llParam2)};
    KORVI_SLOT_CODEC(PlaybackStatusMsg)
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

    static constexpr std::tuple kSlots{
        InSlot(&PlaybackDownloadStatusMsg::kind, &Inner_Msg::nParam1),
        InSlot(&PlaybackDownloadStatusMsg::mode, &Inner_Msg::nParam2),
        InSlot(&PlaybackDownloadStatusMsg::playId, &Inner_Msg::llParam1),
        InSlot(&PlaybackDownloadStatusMsg::position, &Inner_Msg::llParam2),
        InSlot(&PlaybackDownloadStatusMsg::channel, &Inner_Msg::nParam3),
        InSlot(&PlaybackDownloadStatusMsg::deviceId, &Inner_Msg::llParam3),
        TextInSlot<TextSlot::Bytes>(&PlaybackDownloadStatusMsg::recordName, &Inner_Msg::szParam1),
        TextInSlot<TextSlot::Bytes>(&PlaybackDownloadStatusMsg::downloadName, &Inner_Msg::szParam2)};
    KORVI_SLOT_CODEC(PlaybackDownloadStatusMsg)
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

    static constexpr std::tuple kSlots{InSlot(&PlaybackDataLenMsg::kind, &Inner_Msg::nParam1),
                                       InSlot(&PlaybackDataLenMsg::mode, &Inner_Msg::nParam2),
                                       InSlot(&PlaybackDataLenMsg::playId, &Inner_Msg::llParam1),
                                       InSlot(&PlaybackDataLenMsg::received, &Inner_Msg::llParam2),
                                       InSlot(&PlaybackDataLenMsg::total, &Inner_Msg::llParam3)};
    KORVI_SLOT_CODEC(PlaybackDataLenMsg)
};
