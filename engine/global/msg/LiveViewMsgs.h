#pragma once

#include "global/LogicOperate.h"
#include "global/msg/MsgCodec.h"

#include <cstdint>
#include <tuple>

// The live view's messages: opening and closing live windows, what is done to a shown channel, and
// what the live view module reports back. A window handle is the cell frame's OlvarWindowHandle.

// The device and channel, where every message about one channel carries them.
struct ChannelMsg
{
    uint32_t deviceId = 0;
    int32_t channel = 0;

    static constexpr std::tuple kSlots{InSlot(&ChannelMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&ChannelMsg::channel, &Inner_Msg::nParam1)};
    KORVI_SLOT_CODEC(ChannelMsg)
};

// An operation that names nothing but its channel.
template <int32_t TOperate> struct ChannelOperationMsg : ChannelMsg
{
    static constexpr int32_t kOperate = TOperate;
};
using OpenAudioMsg = ChannelOperationMsg<LOT_Open_Audio>;
using CloseAudioMsg = ChannelOperationMsg<LOT_Close_Audio>;

struct OpenVideoResultMsg;

// Sent as a notify.
struct OpenVideoMsg
{
    static constexpr int32_t kOperate = LOT_Open_Video;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t stream = 0;
    int32_t subType = 0;
    int32_t tour = 0; // non-zero when a tour opens the window
    uintptr_t hwnd = 0;
    int32_t window = 0;
    uint32_t openCount = 0; // the window's opens so far, which the result echoes

    // The result of this open.
    OpenVideoResultMsg answer(int32_t result) const;

    static constexpr std::tuple kSlots{InSlot(&OpenVideoMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&OpenVideoMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&OpenVideoMsg::stream, &Inner_Msg::nParam2),
                                       InSlot(&OpenVideoMsg::subType, &Inner_Msg::nParam3),
                                       InSlot(&OpenVideoMsg::tour, &Inner_Msg::nParam4),
                                       InSlot(&OpenVideoMsg::hwnd, &Inner_Msg::pParam1),
                                       InSlot(&OpenVideoMsg::window, &Inner_Msg::llParam3),
                                       InSlot(&OpenVideoMsg::openCount, &Inner_Msg::nContext)};
    KORVI_SLOT_CODEC(OpenVideoMsg)
};

struct OpenVideoResultMsg
{
    static constexpr int32_t kOperate = LOT_Notify_Open_Video_Result;
    int32_t result = 0; // negative when the open failed
    int32_t stream = 0;
    int32_t window = 0;
    int32_t channel = 0;
    uint32_t deviceId = 0;
    bool alarmWindow = false; // the window is an alarm window, not a live one
    uint32_t openCount = 0;   // that of the open it answers

    static constexpr std::tuple kSlots{InSlot(&OpenVideoResultMsg::result, &Inner_Msg::nParam1),
                                       InSlot(&OpenVideoResultMsg::stream, &Inner_Msg::nParam2),
                                       InSlot(&OpenVideoResultMsg::window, &Inner_Msg::nParam3),
                                       InSlot(&OpenVideoResultMsg::channel, &Inner_Msg::nParam4),
                                       InSlot(&OpenVideoResultMsg::deviceId, &Inner_Msg::llParam4),
                                       InSlot(&OpenVideoResultMsg::alarmWindow, &Inner_Msg::llParam1),
                                       InSlot(&OpenVideoResultMsg::openCount, &Inner_Msg::nContext)};
    KORVI_SLOT_CODEC(OpenVideoResultMsg)
};

inline OpenVideoResultMsg OpenVideoMsg::answer(int32_t result) const
{
    return {.result = result,
            .stream = stream,
            .window = window,
            .channel = channel,
            .deviceId = deviceId,
            .openCount = openCount};
}

struct CloseVideoByWndMsg
{
    static constexpr int32_t kOperate = LOT_Close_Video_By_Wnd;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t window = 0;
    bool stopManualRecord = false;
    uintptr_t hwnd = 0;
    uint32_t playHandle = 0;
    uint32_t openCount = 0; // the window's opens when the close was asked

    static constexpr std::tuple kSlots{InSlot(&CloseVideoByWndMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&CloseVideoByWndMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&CloseVideoByWndMsg::window, &Inner_Msg::nParam2),
                                       InSlot(&CloseVideoByWndMsg::stopManualRecord, &Inner_Msg::nParam3),
                                       InSlot(&CloseVideoByWndMsg::hwnd, &Inner_Msg::pParam1),
                                       InSlot(&CloseVideoByWndMsg::playHandle, &Inner_Msg::llParam3),
                                       InSlot(&CloseVideoByWndMsg::openCount, &Inner_Msg::nContext)};
    KORVI_SLOT_CODEC(CloseVideoByWndMsg)
};

struct CloseVideoByCameraMsg
{
    static constexpr int32_t kOperate = LOT_Close_Video_By_Camera;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    uint32_t playHandle = 0;
    uint32_t closeId = 0; // names the windows that showed the channel when the close was asked

    static constexpr std::tuple kSlots{InSlot(&CloseVideoByCameraMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&CloseVideoByCameraMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&CloseVideoByCameraMsg::playHandle, &Inner_Msg::llParam3),
                                       InSlot(&CloseVideoByCameraMsg::closeId, &Inner_Msg::nContext)};
    KORVI_SLOT_CODEC(CloseVideoByCameraMsg)
};

// A close for a logout carries the login, so that a device gone from the store can still be logged out.
struct CloseVideoByDevIdMsg
{
    static constexpr int32_t kOperate = LOT_Close_Video_By_DevID;
    uint32_t deviceId = 0;
    bool logout = false;
    int32_t deviceType = 0;
    int32_t vendorType = 0;
    uint32_t loginHandle = 0;

    static constexpr std::tuple kSlots{InSlot(&CloseVideoByDevIdMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&CloseVideoByDevIdMsg::logout, &Inner_Msg::nParam1),
                                       InSlot(&CloseVideoByDevIdMsg::deviceType, &Inner_Msg::nParam2),
                                       InSlot(&CloseVideoByDevIdMsg::vendorType, &Inner_Msg::nParam3),
                                       InSlot(&CloseVideoByDevIdMsg::loginHandle, &Inner_Msg::llParam2)};
    KORVI_SLOT_CODEC(CloseVideoByDevIdMsg)
};

struct CapturePictureMsg
{
    static constexpr int32_t kOperate = LOT_Real_CapturePicture;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t window = -1; // -1 for a capture by channel
    bool quiet = false;  // the caller named the file and hears no answer
    QByteArray path;     // UTF-8

    static constexpr std::tuple kSlots{InSlot(&CapturePictureMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&CapturePictureMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&CapturePictureMsg::window, &Inner_Msg::nParam2),
                                       InSlot(&CapturePictureMsg::quiet, &Inner_Msg::nParam4),
                                       InSlot(&CapturePictureMsg::path, &Inner_Msg::szParam1)};
    KORVI_SLOT_CODEC(CapturePictureMsg)
};

// Saturation and hue ride in header places, which a notify leaves free.
struct AdjustColorMsg
{
    static constexpr int32_t kOperate = LOT_Real_Adjust_Color;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t brightness = 0;
    int32_t contrast = 0;
    int32_t saturation = 0;
    int32_t hue = 0;

    static constexpr std::tuple kSlots{InSlot(&AdjustColorMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&AdjustColorMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&AdjustColorMsg::brightness, &Inner_Msg::nParam2),
                                       InSlot(&AdjustColorMsg::contrast, &Inner_Msg::nParam3),
                                       InSlot(&AdjustColorMsg::saturation, &Inner_Msg::nContext),
                                       InSlot(&AdjustColorMsg::hue, &Inner_Msg::nSequence)};
    KORVI_SLOT_CODEC(AdjustColorMsg)
};

// The corners travel as two int32 pairs in the text places.
struct DisplayRegionMsg
{
    static constexpr int32_t kOperate = LOT_Real_Range;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    uintptr_t hwnd = 0;
    int32_t startX = 0;
    int32_t startY = 0;
    int32_t endX = 0;
    int32_t endY = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool enable = false;

    static constexpr std::tuple kSlots{InSlot(&DisplayRegionMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&DisplayRegionMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&DisplayRegionMsg::hwnd, &Inner_Msg::pParam1),
                                       InTextPlace<0>(&DisplayRegionMsg::startX, &Inner_Msg::szParam1),
                                       InTextPlace<4>(&DisplayRegionMsg::startY, &Inner_Msg::szParam1),
                                       InTextPlace<0>(&DisplayRegionMsg::endX, &Inner_Msg::szParam2),
                                       InTextPlace<4>(&DisplayRegionMsg::endY, &Inner_Msg::szParam2),
                                       InSlot(&DisplayRegionMsg::width, &Inner_Msg::nParam2),
                                       InSlot(&DisplayRegionMsg::height, &Inner_Msg::nParam3),
                                       InSlot(&DisplayRegionMsg::enable, &Inner_Msg::nParam4)};
    KORVI_SLOT_CODEC(DisplayRegionMsg)
};

struct SetRenderStatusMsg
{
    static constexpr int32_t kOperate = LOT_SetRenderStatus;
    int32_t firstWindow = 0;
    int32_t endWindow = 0; // past the last window; -1 for the first alone
    bool show = false;

    static constexpr std::tuple kSlots{InSlot(&SetRenderStatusMsg::firstWindow, &Inner_Msg::nParam1),
                                       InSlot(&SetRenderStatusMsg::endWindow, &Inner_Msg::nParam2),
                                       InSlot(&SetRenderStatusMsg::show, &Inner_Msg::nParam3)};
    KORVI_SLOT_CODEC(SetRenderStatusMsg)
};

struct SetFluencyLevelMsg
{
    static constexpr int32_t kOperate = LOT_Set_FluencyLevel;
    int32_t level = 0;

    static constexpr std::tuple kSlots{InSlot(&SetFluencyLevelMsg::level, &Inner_Msg::nParam1)};
    KORVI_SLOT_CODEC(SetFluencyLevelMsg)
};

struct SupportOpenGLMsg
{
    static constexpr int32_t kOperate = LOT_Set_SupportOpenGL;
    uintptr_t hwnd = 0;
    int32_t port = 0; // the probe's render port

    static constexpr std::tuple kSlots{InSlot(&SupportOpenGLMsg::hwnd, &Inner_Msg::pParam1),
                                       InSlot(&SupportOpenGLMsg::port, &Inner_Msg::nParam1)};
    KORVI_SLOT_CODEC(SupportOpenGLMsg)
};

// The device was lost: its live sessions end, cutting their recordings where they were last written.
struct RealCheckSessionMsg
{
    static constexpr int32_t kOperate = LOT_Real_CheckSession;
    uint32_t deviceId = 0;

    static constexpr std::tuple kSlots{InSlot(&RealCheckSessionMsg::deviceId, &Inner_Msg::llParam1)};
    KORVI_SLOT_CODEC(RealCheckSessionMsg)
};

// An alarm's linked video, by the id of its entry in the alarm link store.
struct LinkVideoMsg
{
    static constexpr int32_t kOperate = LOT_Notify_Link_Video;
    uint32_t linkId = 0;

    static constexpr std::tuple kSlots{InSlot(&LinkVideoMsg::linkId, &Inner_Msg::nParam1)};
    KORVI_SLOT_CODEC(LinkVideoMsg)
};

struct DecodeErrorMsg
{
    static constexpr int32_t kOperate = LOT_Notify_DecodeError;
    int32_t port = 0;
    int32_t status = 0;

    static constexpr std::tuple kSlots{InSlot(&DecodeErrorMsg::port, &Inner_Msg::nParam1),
                                       InSlot(&DecodeErrorMsg::status, &Inner_Msg::llParam1)};
    KORVI_SLOT_CODEC(DecodeErrorMsg)
};

// The three reports below reach the host as events; their result travels as an integer in the
// event's first text.
struct PtzControlResultMsg
{
    static constexpr int32_t kOperate = LOT_Notify_UpdatePTZControl;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t command = 0;
    int32_t result = 0; // 0 when the device took the command, -1 when not

    static constexpr std::tuple kSlots{InSlot(&PtzControlResultMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&PtzControlResultMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&PtzControlResultMsg::command, &Inner_Msg::nParam2),
                                       InSlot(&PtzControlResultMsg::result, &Inner_Msg::nParam3)};
    KORVI_SLOT_CODEC(PtzControlResultMsg)
};

struct SoundStateMsg
{
    static constexpr int32_t kOperate = LOT_Notify_UpdateSoundState;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t open = 0; // 1 when the sound was opened, 0 when closed
    int32_t result = 0;

    static constexpr std::tuple kSlots{InSlot(&SoundStateMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&SoundStateMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&SoundStateMsg::open, &Inner_Msg::nParam2),
                                       InSlot(&SoundStateMsg::result, &Inner_Msg::nParam3)};
    KORVI_SLOT_CODEC(SoundStateMsg)
};

struct VideoColorMsg
{
    static constexpr int32_t kOperate = LOT_Notify_UpdateVideoColor;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t result = 0;

    static constexpr std::tuple kSlots{InSlot(&VideoColorMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&VideoColorMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&VideoColorMsg::result, &Inner_Msg::nParam2)};
    KORVI_SLOT_CODEC(VideoColorMsg)
};
