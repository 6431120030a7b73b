#pragma once

#include "CPlayWndInfo.h"
#include "OlvarClientDefine.h"
#include "global/IDGenerator.h"
#include "global/InnerMsg.h"

#include <QString>

#include <array>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

class ILogicModule;
struct XMLAlarmType;

// One alarm's linkage on its way from the alarm handler to the monitor handler. Whoever holds the
// entry owns the pXmlAlarmType copy.
struct Alarm_Link_Info
{
    uint32_t nMsgID;
    uint32_t lDevID;
    int32_t nChannel;
    int32_t nAlarmType;
    XMLAlarmType* pXmlAlarmType;
};

enum EnumSysStatus
{
    Sys_Status_Monitor = 0,
    Sys_Status_MonProj = 1,
};

struct Sys_Runtime_Info
{
    std::atomic<int32_t> nStatus{Sys_Status_Monitor};
};

// The engine's process-wide registry of application-side state: the host callback, the queue of
// messages for the pump, the requests in flight, alarm links and the play windows.
class CGlobalAppData
{
public:
    static constexpr int kLiveWindowCount = 256;
    static constexpr int kPlaybackWindowCount = 64;
    static constexpr int kAlarmWindowCount = 9;

    static CGlobalAppData* Instance();
    static void UnInstance();

    // The logic registers how its dispatcher is made; the registry makes it on first use and owns it.
    using LogicMaker = ILogicModule* (*)();
    static void SetLogicMaker(LogicMaker make);
    // None until the logic has registered its maker.
    ILogicModule* Logic();
    void DeleteLogicMdl();

    // The host callback and its user pointer; events sent while none is stored are dropped.
    void SetClientCallback(fClientMsgCallback callback, void* user);
    // What the values and texts carry depends on the kind and event.
    void sendAppMessage(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t value2,
                        const char* text1, const char* text2, uint32_t value3);
    // An application error (kind 7, event 0) carrying the text and its byte length.
    void sendAppMessage(const QString& text);

    // Messages bound for the pump, taken in push order.
    uint32_t PushInnerMsg(const Inner_Msg& msg);
    // How many messages wait for the pump; alarm forwarders hold back while it is high.
    std::size_t InnerMsgCount();
    static constexpr std::size_t kAlarmForwardBacklog = 4096;
    int PopFronInnerMsg(Inner_Msg& out);
    // As PopFronInnerMsg, waiting up to the time-out (negative: without one) for a message to come; a
    // wake ends the wait early.
    int WaitFronInnerMsg(Inner_Msg& out, int timeoutMs);
    void WakeInnerMsgWaiters();
    int PopInnerMsg(uint32_t id, Inner_Msg& out);

    // Requests in flight: numbered on push, found again by the acknowledgement's sequence.
    void PushRequestMsg(Inner_Msg& msg);
    int PopRequestMsg(int32_t nSequence, Inner_Msg& out);
    uint32_t GetReqSequence();

    uint32_t PushAlarmLinkInfo(Alarm_Link_Info& info);
    int PopAlarmLinkInfo(uint32_t id, Alarm_Link_Info& out);
    // Drops every stored link together with its alarm-type copy.
    void ClearAlarmLinkInfos();

    void SetPlayWndHWnd(OlvarWindowHandle hWnd, int nWndNo);
    CPlayWndInfo* GetPlayWndInfo(int nWndNo);
    CPlayWndInfo* GetPlayWndInfo(OlvarWindowHandle hWnd);
    CPlayWndInfo* GetPlayWndInfo(uint32_t lDevID, int nChannel);
    CPlayWndInfo* GetFirstPlayWndInfo();
    CPlayWndInfo* GetNextPlayWndInfo();
    void RefreshWnd(OlvarWindowHandle hWnd);

    void SetPlayBackWndHWnd(OlvarWindowHandle hWnd, int nWndNo);
    void SetPlaybackWndHwnd(OlvarWindowHandle hWnd, int nWndNo);
    CPlayWndInfo* GetPlaybackWndInfo(int nWndNo);
    CPlayWndInfo* GetPlaybackWndInfo(uint32_t lDevID, int nChannel);

    CPlayWndInfo* GetPlayAlarmWndInfo(int n);
    void SetPlayAlarmWndHwnd(OlvarWindowHandle hWnd, int n);

    Sys_Runtime_Info m_sysRuntimeInfo;
    std::atomic<uint32_t> m_lTalkDevID{0};

private:
    CGlobalAppData();
    ~CGlobalAppData();

    // The oldest pump message; the caller holds m_mtxInnerMsgs.
    int TakeFrontInnerMsg(Inner_Msg& out);

    std::map<uint32_t, Inner_Msg> m_mapInnerMsgs;
    std::mutex m_mtxInnerMsgs;
    std::condition_variable m_cvInnerMsgs;
    bool m_bInnerMsgWake = false;
    IDGenerator m_msgIDGenerator;

    std::map<uint32_t, Inner_Msg> m_mapReqMsgs;
    std::mutex m_mtxReqMsgs;
    IDGenerator m_seqGenerator;

    ILogicModule* m_logicMdl = nullptr;

    // Windows are never removed, so pointers handed out stay valid; the lock only guards the maps
    // against playback windows added while others look up.
    std::recursive_mutex m_mtxWnds;
    std::map<int, std::unique_ptr<CPlayWndInfo>>::iterator m_playWndIter;
    std::map<int, std::unique_ptr<CPlayWndInfo>> m_playWndInfoMap;
    std::map<OlvarWindowHandle, CPlayWndInfo*> m_playWndHandleMap;
    std::array<std::unique_ptr<CPlayWndInfo>, kAlarmWindowCount> m_PlayAlarmWndInfo;
    std::map<int, std::unique_ptr<CPlayWndInfo>> m_PlayBackWndInfo;

    std::map<uint32_t, Alarm_Link_Info> m_mapAlarmLinkInfos;
    std::mutex m_mtxAlarmLinkInfos;
    IDGenerator m_linkInfoIDGenerator;

    std::mutex m_mtxCallback;
    fClientMsgCallback m_msgCallback = nullptr;
    void* pUser = nullptr;
};
