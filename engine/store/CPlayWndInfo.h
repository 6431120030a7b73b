#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>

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
// Each accessor reads or writes one field atomically, from any thread; callers never rely on two fields
// changing together.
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

    // The shown device's name, translated for the host; false when no device has the window's id.
    bool GetPlayDevname(QString& name) const;

    // Playing means live or playback, or a live view reserved for a device.
    bool IsPlaying() const
    {
        return m_nType.load() != Play_Type_None || m_nSubType.load() != Real_SubType_None;
    }

    OlvarWindowHandle GetHWND() const { return m_hWnd.load(); }
    void SetHWnd(OlvarWindowHandle hWnd) { m_hWnd.store(hWnd); }
    void SetHWND(OlvarWindowHandle hWnd) { m_hWnd.store(hWnd); }
    int32_t GetWndNo() const { return m_nWndNo.load(); }
    void SetWndNo(int32_t n) { m_nWndNo.store(n); }
    int32_t GetStatus() const { return m_nStatus.load(); }
    void SetStatus(int32_t n) { m_nStatus.store(n); }
    int32_t GetSubType() const { return m_nSubType.load(); }
    void SetSubType(int32_t n) { m_nSubType.store(n); }
    uint32_t GetDeviceID() const { return m_lDevID.load(); }
    void SetDeviceID(uint32_t id) { m_lDevID.store(id); }
    int32_t GetChannel() const { return m_nChannelNo.load(); }
    void SetChannel(int32_t n) { m_nChannelNo.store(n); }
    int32_t GetPlayType() const { return m_nType.load(); }
    void SetPlayType(int32_t n) { m_nType.store(n); }
    bool IsTimePlay() const { return m_bTimePlay.load(); }
    void SetTimePlay(bool b) { m_bTimePlay.store(b); }
    uint32_t GetFileLength() const { return m_nFileLength.load(); }
    void SetFileLength(uint32_t n) { m_nFileLength.store(n); }
    int32_t GetSource() const { return m_nSource.load(); }
    void SetSource(int32_t n) { m_nSource.store(n); }
    uint32_t GetPlayID() const { return m_lPlayID.load(); }
    void SetPlayID(uint32_t id) { m_lPlayID.store(id); }
    uint32_t GetStartTime() const { return m_lStartTime.load(); }
    void SetStartTime(uint32_t t) { m_lStartTime.store(t); }
    uint32_t GetEndTime() const { return m_lEndTime.load(); }
    void SetEndTime(uint32_t t) { m_lEndTime.store(t); }
    uint32_t GetTimePos() const { return m_lTimePos.load(); }
    void SetTimePos(uint32_t t) { m_lTimePos.store(t); }
    int32_t GetPlaySpeed() const { return m_nPlaySpeed.load(); }
    void SetPlaySpeed(int32_t n) { m_nPlaySpeed.store(n); }
    bool IsAudioSwitch() const { return m_bAudioSwitch.load(); }
    void SetAudioSwitch(bool b) { m_bAudioSwitch.store(b); }
    uint32_t GetPlayHandle() const { return m_lPlayHandle.load(); }
    void SetPlayHandle(uint32_t h) { m_lPlayHandle.store(h); }
    bool GetRecAck() const { return m_bRecAck.load(); }
    void SetRecAck(bool b) { m_bRecAck.store(b); }
    int32_t GetRealType() const { return m_realType.load(); }
    void SetRealType(int32_t n) { m_realType.store(n); }
    bool IsRecord() const { return m_bRecord.load(); }
    void SetRecord(bool b) { m_bRecord.store(b); }
    bool IsReconnect() const { return m_bReconnect.load(); }
    void SetReconnect(bool b) { m_bReconnect.store(b); }
    uint32_t GetTimeOpen() const { return m_nTimeOpen.load(); }
    void SetTimeOpen(uint32_t t) { m_nTimeOpen.store(t); }
    // Counts what was opened in the window; a reset keeps the count, so the late answer to a close
    // can tell that the window has shown something newer since.
    uint32_t NoteOpen() { return ++m_nOpens; }
    uint32_t GetOpens() const { return m_nOpens.load(); }

private:
    // Reset and Copy change many fields; they run one at a time per window.
    mutable std::mutex m_mutex;
    std::atomic<OlvarWindowHandle> m_hWnd{0};
    std::atomic<int32_t> m_nWndNo;
    std::atomic<uint32_t> m_nOpens{0};
    std::atomic<int32_t> m_nStatus{0};
    std::atomic<int32_t> m_nType{0};
    std::atomic<int32_t> m_nSubType{0};
    std::atomic<int32_t> m_realType{Realplay};
    std::atomic<bool> m_bReconnect{false};
    std::atomic<int32_t> m_nAlarmType{0};
    std::atomic<uint32_t> m_lDevID{0};
    std::atomic<int32_t> m_nChannelNo{0};
    std::atomic<int32_t> m_nPlaySpeed{kNormalSpeed};
    std::atomic<int32_t> m_nSource{0};
    std::atomic<uint32_t> m_nFileLength{0};
    std::atomic<uint32_t> m_nReceiveLength{0};
    std::atomic<uint32_t> m_lPlayHandle{0};
    std::atomic<uint32_t> m_lPlayID{0};
    std::atomic<uint32_t> m_lStartTime{0};
    std::atomic<uint32_t> m_lEndTime{0};
    std::atomic<uint32_t> m_lTimePos{0};
    std::atomic<bool> m_bTimePlay{false};
    std::atomic<bool> m_bRecAck{false};
    std::atomic<bool> m_bRecord{false};
    std::atomic<bool> m_bAudioSwitch{false};
    std::atomic<int32_t> m_nWndState{0};
    std::atomic<uint32_t> m_nTimeOpen{0};
    std::atomic<int32_t> m_nTimeLast{0};
    std::atomic<bool> m_bMain{false};
};
