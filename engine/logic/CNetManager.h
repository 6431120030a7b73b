#pragma once

#include "OlvarClientDefine.h"
#include "global/CSingleton.h"
#include "global/VgRecords.h"

#include <QList>

#include <atomic>
#include <cstdint>

// Turns a device record search into a request for the playback module, and keeps the host callback
// the engine's set-up hands it.
class CNetManager : public CSingleton<CNetManager>
{
public:
    // A null callback or user value leaves the stored one as it was.
    void SetClientMsgCallBack(fClientMsgCallback callback, void* user);
    // Posts the search (operation 402); the outcome reaches the host later through the callback.
    int QueryRecord(const VG_RECORD_INFO& query, int nSearchCount);
    // Appends the stored result entries of that device that match channel and span exactly; -1.
    int FindRecordFiles(uint32_t lDevID, int nChannel, int64_t tmBegin, int64_t tmEnd,
                        QList<VG_RECORD_INFO>& list);

    bool IsInit() const { return m_bInit; }
    fClientMsgCallback GetClientMsgCallBack() const { return m_CallBackClientMsg; }
    void* GetMsgUser() const { return m_dwMsgUser; }

private:
    friend class CSingleton<CNetManager>;
    CNetManager() = default;

    std::atomic<bool> m_bInit{false};
    std::atomic<fClientMsgCallback> m_CallBackClientMsg{nullptr};
    std::atomic<void*> m_dwMsgUser{nullptr};
};
