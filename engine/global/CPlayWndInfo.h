#pragma once

#include <QString>

#include <cstdint>

enum EnumPlayStatus
{
    Play_Status_None = 0,
    Play_Status_Play = 1,
    Play_Status_Pause = 2,
    Play_Status_Stop = 3,
    Play_Status_OneFrame = 4,
};

enum EnumPlayType
{
    Play_Type_None = 0,
    Play_Type_Real = 1,
    Play_Type_Net = 2,
    Play_Type_File = 3,
};

enum EnumRealSubType
{
    Real_SubType_None = 0,
    Real_SubType_Manual = 1,
    Real_SubType_Alarm = 2,
    Real_SubType_Task = 3,
};

enum VG_RealPlayType
{
    Realplay = 0,
    Realplay_0 = 1,
    Realplay_1 = 2,
    Realplay_2 = 3,
    Realplay_3 = 4,
    Multiplay = 5,
};

using OlvarWindowHandle = uintptr_t;

// The engine's record of one play window: the host's window handle and number, and what plays there.
// Each accessor reads or writes one field; callers never rely on two fields changing together.
class CPlayWndInfo
{
public:
    static constexpr int32_t kNormalSpeed = 1024;
    static constexpr int32_t kSlowestSpeed = 128;
    static constexpr int32_t kFastestSpeed = 8192;

    explicit CPlayWndInfo(int32_t nWndNo);

    // Back to the idle play state; the handle and number stay.
    void Reset();
    // Takes over another window's play state; this window's handle, number, recording, audio and
    // display slots stay.
    void Copy(const CPlayWndInfo& other);

    // Playing means live or playback, or a live view reserved for a device.
    // The shown device's name, translated for the host; false when no device has the window's id.
    bool GetPlayDevname(QString& name) const;

    bool IsPlaying() const { return m_nType != Play_Type_None || m_nSubType != Real_SubType_None; }

    OlvarWindowHandle GetHWND() const { return m_hWnd; }
    void SetHWnd(OlvarWindowHandle hWnd) { m_hWnd = hWnd; }
    void SetHWND(OlvarWindowHandle hWnd) { m_hWnd = hWnd; }
    int32_t GetWndNo() const { return m_nWndNo; }
    void SetWndNo(int32_t n) { m_nWndNo = n; }
    int32_t GetStatus() const { return m_nStatus; }
    void SetStatus(int32_t n) { m_nStatus = n; }
    int32_t GetSubType() const { return m_nSubType; }
    void SetSubType(int32_t n) { m_nSubType = n; }
    uint32_t GetDeviceID() const { return m_lDevID; }
    void SetDeviceID(uint32_t id) { m_lDevID = id; }
    int32_t GetChannel() const { return m_nChannelNo; }
    void SetChannel(int32_t n) { m_nChannelNo = n; }
    int32_t GetPlayType() const { return m_nType; }
    void SetPlayType(int32_t n) { m_nType = n; }
    bool IsTimePlay() const { return m_bTimePlay; }
    void SetTimePlay(bool b) { m_bTimePlay = b; }
    uint32_t GetFileLength() const { return m_nFileLength; }
    void SetFileLength(uint32_t n) { m_nFileLength = n; }
    int32_t GetSource() const { return m_nSource; }
    void SetSource(int32_t n) { m_nSource = n; }
    uint32_t GetPlayID() const { return m_lPlayID; }
    void SetPlayID(uint32_t id) { m_lPlayID = id; }
    uint32_t GetStartTime() const { return m_lStartTime; }
    void SetStartTime(uint32_t t) { m_lStartTime = t; }
    uint32_t GetEndTime() const { return m_lEndTime; }
    void SetEndTime(uint32_t t) { m_lEndTime = t; }
    uint32_t GetTimePos() const { return m_lTimePos; }
    void SetTimePos(uint32_t t) { m_lTimePos = t; }
    int32_t GetPlaySpeed() const { return m_nPlaySpeed; }
    void SetPlaySpeed(int32_t n) { m_nPlaySpeed = n; }
    bool IsAudioSwitch() const { return m_bAudioSwitch; }
    void SetAudioSwitch(bool b) { m_bAudioSwitch = b; }
    uint32_t GetPlayHandle() const { return m_lPlayHandle; }
    void SetPlayHandle(uint32_t h) { m_lPlayHandle = h; }
    bool GetRecAck() const { return m_bRecAck; }
    void SetRecAck(bool b) { m_bRecAck = b; }
    int32_t GetRealType() const { return m_realType; }
    void SetRealType(int32_t n) { m_realType = n; }
    bool IsRecord() const { return m_bRecord; }
    void SetRecord(bool b) { m_bRecord = b; }
    bool IsReconnect() const { return m_bReconnect; }
    void SetReconnect(bool b) { m_bReconnect = b; }
    uint32_t GetTimeOpen() const { return m_nTimeOpen; }
    void SetTimeOpen(uint32_t t) { m_nTimeOpen = t; }

private:
    OlvarWindowHandle m_hWnd = 0;
    int32_t m_nWndNo;
    int32_t m_nStatus = 0;
    int32_t m_nType = 0;
    int32_t m_nSubType = 0;
    int32_t m_realType = Realplay;
    bool m_bReconnect = false;
    int32_t m_nAlarmType = 0;
    uint32_t m_lDevID = 0;
    int32_t m_nChannelNo = 0;
    int32_t m_nPlaySpeed = kNormalSpeed;
    int32_t m_nSource = 0;
    uint32_t m_nFileLength = 0;
    uint32_t m_nReceiveLength = 0;
    uint32_t m_lPlayHandle = 0;
    uint32_t m_lPlayID = 0;
    uint32_t m_lStartTime = 0;
    uint32_t m_lEndTime = 0;
    uint32_t m_lTimePos = 0;
    bool m_bTimePlay = false;
    bool m_bRecAck = false;
    bool m_bRecord = false;
    bool m_bAudioSwitch = false;
    int32_t m_nWndState = 0;
    uint32_t m_nTimeOpen = 0;
    int32_t m_nTimeLast = 0;
    bool m_bMain = false;
};
