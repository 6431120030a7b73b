#pragma once

#include "OlvarClientRecords.h"
#include "global/CSingleton.h"
#include "store/CSqlStore.h"

#include <QDateTime>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>

// Detected faces in "aiface.db", one table per calendar day. Callers queue copies; the store's own
// thread writes them in arrival order.
class CAiFaceInfoManager : public QThread, public CSingleton<CAiFaceInfoManager>
{
public:
    static constexpr int kWorkerStopMs = 2000;

    // Queues a copy of the record: 1, or 0 for a null record.
    int insertAifaceInfoToList(const Olvar_AIFaceInfo_CV_Face* face);
    // Writes the record into today's table on the caller's thread; 1 when the row was written.
    int insertAiFaceInfo(const Olvar_AIFaceInfo_CV_Face* face);
    int initDB() { return 1; }
    int searchAiFaceInfo(const Olvar_AIFaceInfo_CV_Face*) { return 1; }
    int updateAiFaceInfo(const Olvar_AIFaceInfo_CV_Face*) { return 1; }
    int removeAiFaceInfo(const QDateTime&) { return 1; }

    // False when the worker did not end within its bound.
    bool stop();

    static QString GetTableName(const QDateTime& when, int nUnused);
    // Statement texts built from numbers only; empty for a kind without one.
    static QString GetOpertionTableString(const void* record, int nKind, const QDateTime& when);

protected:
    void CreateTable(const QDateTime& when);
    void run() override;

private:
    friend class CSingleton<CAiFaceInfoManager>;
    CAiFaceInfoManager();
    ~CAiFaceInfoManager() override;

    CSqlStore _db;
    std::atomic<bool> m_bExit{false};
    // Guards the list and the stop; the worker sleeps on it until a face or the stop comes.
    std::mutex m_mutexAiFaceInfo;
    std::condition_variable m_wake;
    std::list<std::unique_ptr<Olvar_AIFaceInfo_CV_Face>> m_aifaceInfoList;
};
