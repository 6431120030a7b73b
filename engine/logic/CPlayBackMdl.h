#pragma once

#include "CProcessBase.h"
#include "session/IPlaybackListener.h"

#include <QString>

#include <atomic>
#include <map>
#include <mutex>
#include <set>

struct VG_DEVICE_RECORD_INFO;

// Record searches, and playbacks and downloads of device recordings: one session per device channel
// and mode, kept from its first start request until its stop request.
class CPlayBackMdl : public CProcessBase, public IPlaybackListener
{
public:
    static constexpr int kMaxSearchRecords = 512;
    static constexpr int kDownloadRunning = 4;
    static constexpr int kDownloadFinished = 5;

    explicit CPlayBackMdl(CProcessBase* receiver);
    ~CPlayBackMdl() override;

    int OnRuntimeNotify(EnumPBNotifyType eType, CPlaybackSession* pSession, int nValue) override;

    static void RecordQueryCallback(int32_t lLoginID, VG_DEVICE_RECORD_INFO* pRecords, int32_t nCount,
                                    intptr_t dwUser);
    // A batch of records, or (count 0 or less) the search's end, which says how many records it found.
    void OnQueryRecordBack(int32_t lLoginID, const VG_DEVICE_RECORD_INFO* pRecords, int32_t nCount,
                           uint32_t nOriginalId, int32_t nFound);

    static QString SessionKey(uint32_t lDevID, int nChannel, int nMode);

    // What a connector's search thread needs to find its request and its module again. Shared by the
    // asking module and the search: a connector may answer before its search call returns, or never.
    struct SearchUser
    {
        CPlayBackMdl* pModule;
        uint32_t nOriginalId;
        int32_t nFound = 0;
        bool bEnded = false;
        std::atomic<int> nOwners{2};
    };
    static void ReleaseSearch(SearchUser* user);

protected:
    int DealWithOneRequest(Logic_Msg& msg) override;
    int DealWithOneNotify(Logic_Msg& msg) override;
    int DealWithOneResponse(Logic_Msg& response, Logic_Msg& request) override;

private:
    int QueryRecord(Logic_Msg& msg);
    int StartPlayback(Logic_Msg& msg);
    int StartByFile(Logic_Msg& msg);
    int StartByTime(Logic_Msg& msg);
    int StopPlayback(Logic_Msg& msg);
    int PauseOrSeek(Logic_Msg& msg);
    int StepOrSpeed(Logic_Msg& msg);

    CPlaybackSession* FindSession(const QString& strKey);
    CPlaybackSession* DeclareSession(const QString& strKey);
    void RemoveSession(const QString& strKey);
    void AckNow(const Logic_Msg& request, int result);
    void SendToApp(Inner_Msg& msg);
    static void EmitState(int32_t event, uint32_t lDevID, int nChannel, int nState, const char* szName);

    std::map<QString, CPlaybackSession*> m_sessionMap;
    std::mutex m_sessionMtx;
    int32_t m_nSearchNum = -1;
    // The searches still running; guarded by the lock that links searches to their module.
    std::set<SearchUser*> m_searches;
};
