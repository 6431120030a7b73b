#pragma once

#include "global/LogicOperate.h"
#include "global/msg/MsgCodec.h"

#include <cstdint>
#include <cstring>

// The live view's messages: opening and closing live windows, what is done to a shown channel, and
// what the live view module reports back. A window handle is the cell frame's OlvarWindowHandle.

// The device and channel, where every message about one channel carries them.
struct ChannelMsg
{
    uint32_t deviceId = 0;
    int32_t channel = 0;

    static ChannelMsg fromInner(const Inner_Msg& msg) { return {msg.llParam1, msg.nParam1}; }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
    }
};

// An operation that names nothing but its channel.
template <int32_t TOperate> struct ChannelOperationMsg : ChannelMsg
{
    static constexpr int32_t kOperate = TOperate;
};
using OpenAudioMsg = ChannelOperationMsg<LOT_Open_Audio>;
using CloseAudioMsg = ChannelOperationMsg<LOT_Close_Audio>;

// Sent as a notify; nContext carries the window's open count, which the result echoes.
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

    static OpenVideoMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1,         msg.nParam1, msg.nParam2,
                msg.nParam3,          msg.nParam4, reinterpret_cast<uintptr_t>(msg.pParam1),
                int32_t(msg.llParam3)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.nParam2 = stream;
        msg.nParam3 = subType;
        msg.nParam4 = tour;
        msg.pParam1 = reinterpret_cast<void*>(hwnd);
        msg.llParam3 = uint32_t(window);
    }
};

// nContext carries the open count of the request it answers.
struct OpenVideoResultMsg
{
    static constexpr int32_t kOperate = LOT_Notify_Open_Video_Result;
    int32_t result = 0; // negative when the open failed
    int32_t stream = 0;
    int32_t window = 0;
    int32_t channel = 0;
    uint32_t deviceId = 0;
    bool alarmWindow = false; // the window is an alarm window, not a live one

    static OpenVideoResultMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.nParam1, msg.nParam2, msg.nParam3, msg.nParam4, msg.llParam4, msg.llParam1 != 0};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.nParam1 = result;
        msg.nParam2 = stream;
        msg.nParam3 = window;
        msg.nParam4 = channel;
        msg.llParam4 = deviceId;
        msg.llParam1 = alarmWindow ? 1 : 0;
    }
};

// nContext carries the window's open count when the close was asked.
struct CloseVideoByWndMsg
{
    static constexpr int32_t kOperate = LOT_Close_Video_By_Wnd;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t window = 0;
    bool stopManualRecord = false;
    uintptr_t hwnd = 0;
    uint32_t playHandle = 0;

    static CloseVideoByWndMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1,
                msg.nParam1,
                msg.nParam2,
                msg.nParam3 != 0,
                reinterpret_cast<uintptr_t>(msg.pParam1),
                msg.llParam3};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.nParam2 = window;
        msg.nParam3 = stopManualRecord ? 1 : 0;
        msg.pParam1 = reinterpret_cast<void*>(hwnd);
        msg.llParam3 = playHandle;
    }
};

// nContext names the windows that showed the channel when the close was asked.
struct CloseVideoByCameraMsg
{
    static constexpr int32_t kOperate = LOT_Close_Video_By_Camera;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    uint32_t playHandle = 0;

    static CloseVideoByCameraMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, msg.llParam3};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.llParam3 = playHandle;
    }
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

    static CloseVideoByDevIdMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1 != 0, msg.nParam2, msg.nParam3, msg.llParam2};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = logout ? 1 : 0;
        msg.nParam2 = deviceType;
        msg.nParam3 = vendorType;
        msg.llParam2 = loginHandle;
    }
};

struct CapturePictureMsg
{
    static constexpr int32_t kOperate = LOT_Real_CapturePicture;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t window = -1; // -1 for a capture by channel
    bool quiet = false;  // the caller named the file and hears no answer
    QByteArray path;     // UTF-8

    static CapturePictureMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, msg.nParam2, msg.nParam4 != 0, ReadTextSlot(msg.szParam1)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.nParam2 = window;
        msg.nParam4 = quiet ? 1 : 0;
        WriteTextSlot(msg.szParam1, path);
    }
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

    static AdjustColorMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, msg.nParam2, msg.nParam3, int32_t(msg.nContext), msg.nSequence};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.nParam2 = brightness;
        msg.nParam3 = contrast;
        msg.nContext = uint32_t(saturation);
        msg.nSequence = hue;
    }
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

    static DisplayRegionMsg fromInner(const Inner_Msg& msg)
    {
        int32_t start[2];
        int32_t end[2];
        std::memcpy(start, msg.szParam1, sizeof start);
        std::memcpy(end, msg.szParam2, sizeof end);
        return {msg.llParam1,    msg.nParam1, reinterpret_cast<uintptr_t>(msg.pParam1),
                start[0],        start[1],    end[0],
                end[1],          msg.nParam2, msg.nParam3,
                msg.nParam4 != 0};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.pParam1 = reinterpret_cast<void*>(hwnd);
        const int32_t start[2] = {startX, startY};
        const int32_t end[2] = {endX, endY};
        std::memcpy(msg.szParam1, start, sizeof start);
        std::memcpy(msg.szParam2, end, sizeof end);
        msg.nParam2 = width;
        msg.nParam3 = height;
        msg.nParam4 = enable ? 1 : 0;
    }
};

struct SetRenderStatusMsg
{
    static constexpr int32_t kOperate = LOT_SetRenderStatus;
    int32_t firstWindow = 0;
    int32_t endWindow = 0; // past the last window; -1 for the first alone
    bool show = false;

    static SetRenderStatusMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.nParam1, msg.nParam2, msg.nParam3 != 0};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.nParam1 = firstWindow;
        msg.nParam2 = endWindow;
        msg.nParam3 = show ? 1 : 0;
    }
};

struct SetFluencyLevelMsg
{
    static constexpr int32_t kOperate = LOT_Set_FluencyLevel;
    int32_t level = 0;

    static SetFluencyLevelMsg fromInner(const Inner_Msg& msg) { return {msg.nParam1}; }
    void toInner(Inner_Msg& msg) const { msg.nParam1 = level; }
};

struct SupportOpenGLMsg
{
    static constexpr int32_t kOperate = LOT_Set_SupportOpenGL;
    uintptr_t hwnd = 0;
    int32_t port = 0; // the probe's render port

    static SupportOpenGLMsg fromInner(const Inner_Msg& msg)
    {
        return {reinterpret_cast<uintptr_t>(msg.pParam1), msg.nParam1};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.pParam1 = reinterpret_cast<void*>(hwnd);
        msg.nParam1 = port;
    }
};

// The device was lost: its live sessions end, cutting their recordings where they were last written.
struct RealCheckSessionMsg
{
    static constexpr int32_t kOperate = LOT_Real_CheckSession;
    uint32_t deviceId = 0;

    static RealCheckSessionMsg fromInner(const Inner_Msg& msg) { return {msg.llParam1}; }
    void toInner(Inner_Msg& msg) const { msg.llParam1 = deviceId; }
};

// An alarm's linked video, by the id of its entry in the alarm link store.
struct LinkVideoMsg
{
    static constexpr int32_t kOperate = LOT_Notify_Link_Video;
    uint32_t linkId = 0;

    static LinkVideoMsg fromInner(const Inner_Msg& msg) { return {uint32_t(msg.nParam1)}; }
    void toInner(Inner_Msg& msg) const { msg.nParam1 = int32_t(linkId); }
};

struct DecodeErrorMsg
{
    static constexpr int32_t kOperate = LOT_Notify_DecodeError;
    int32_t port = 0;
    int32_t status = 0;

    static DecodeErrorMsg fromInner(const Inner_Msg& msg) { return {msg.nParam1, int32_t(msg.llParam1)}; }
    void toInner(Inner_Msg& msg) const
    {
        msg.nParam1 = port;
        msg.llParam1 = uint32_t(status);
    }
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

    static PtzControlResultMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, msg.nParam2, msg.nParam3};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.nParam2 = command;
        msg.nParam3 = result;
    }
};

struct SoundStateMsg
{
    static constexpr int32_t kOperate = LOT_Notify_UpdateSoundState;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t open = 0; // 1 when the sound was opened, 0 when closed
    int32_t result = 0;

    static SoundStateMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, msg.nParam2, msg.nParam3};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.nParam2 = open;
        msg.nParam3 = result;
    }
};

struct VideoColorMsg
{
    static constexpr int32_t kOperate = LOT_Notify_UpdateVideoColor;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t result = 0;

    static VideoColorMsg fromInner(const Inner_Msg& msg) { return {msg.llParam1, msg.nParam1, msg.nParam2}; }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.nParam2 = result;
    }
};
