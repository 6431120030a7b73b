#pragma once

#include "core/EngineMetaTypes.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QSqlDatabase>
#include <QThread>
#include <QWaitCondition>

#include <array>
#include <atomic>
#include <functional>
#include <map>

// The client's own operation and alarm log in logs.db of the logged-in operator. Records from any
// thread are queued and written by one writer thread in one transaction per turn, so no caller waits
// for the disk; the log page reads it back page by page on its own thread and connection. The queue is
// bounded: beyond it, records of one kind, device and channel are coalesced into one row whose text
// says how many records it stands for.
class CSqlLogManager : public QThread
{
    Q_OBJECT

public:
    enum SearchLogType
    {
        SearchLogType_Search = 0,
        SearchLogType_Previous = 1,
        SearchLogType_Next = 2
    };
    static constexpr int kMaxPages = 128;
    // At 376 bytes a record, about 3.8 MB of queue.
    static constexpr qsizetype kQueueBound = 10000;

    static CSqlLogManager* Instance();
    static void Uninstance();

    // 1 when queued; -1 when the file could not be opened and the record is dropped.
    int writeLog(Olvar_LogInfo info);
    // Delivers the page through the signals before it returns; for callers that may wait on the disk.
    void queryLogInfo(int pageSize, const QDateTime& begin, const QDateTime& end, int type, int subType, int,
                      int mode);
    // The same query on the store's search thread, so that a large file never stalls the caller; the
    // signals reach each receiver on its own thread. Searches run one at a time, in the order asked.
    void searchLogInfo(int pageSize, const QDateTime& begin, const QDateTime& end, int type, int subType, int,
                       int mode);
    void BackupLogInfo(const QDateTime& begin, const QDateTime& end, int type, int subType, int);
    void SetLogMaxSaveDays(int days);
    void DeleteLogInfo();
    // Writes what is still queued, coalesced into one row per kind when that takes too long, then ends
    // the writer thread; false when the writer is still stuck on the disk after a bounded wait.
    bool stop();
    int initDB();

    QString databasePath() const;
    // The most records the queue held at once since the store started.
    qsizetype queuePeak() const;
    // The text of a row that stands for `count` coalesced records; the count when `text` is one, or when it
    // is an alarm row's folded text.
    static QString coalescedText(qint64 count);
    static qint64 coalescedCount(const QString& text);
    // An alarm row's text when it stands for `count` alarms of one source (more than 1).
    static QString foldedText(qint64 count);
    // Where the operator hears, once, that the store stopped taking records (a full disk); called on the
    // writer's thread.
    static void SetTroubleNotice(std::function<void(const QString&)> notice);

signals:
    void queryLogInfoResult(Olvar_LogInfo info);
    void getQueryLogInfoNumResult(int page, int count, int firstNo, int lastNo);
    void emitGetBackupLogInfo(Olvar_LogInfo info, int number);
    void emitCreateExcel();
    void emitCloseExcel();

protected:
    void run() override;

private:
    enum class EOpen
    {
        Opening,
        Open,
        Failed
    };

    CSqlLogManager();
    ~CSqlLogManager() override;

    // Records of one table, sub-type, device and channel; the last record stands for them all.
    struct SCoalesced
    {
        Olvar_LogInfo last;
        qint64 count = 0;
    };
    using CoalesceKey = std::array<int32_t, 4>;

    // Under m_mutexLog.
    void coalesce(const Olvar_LogInfo& info);
    void write(const QList<Olvar_LogInfo>& records, const std::map<CoalesceKey, SCoalesced>& coalesced);
    void purgeTable(QSqlDatabase& db, const QString& table);
    // The writer uses "logs"; any other thread its own connection to the same file.
    QSqlDatabase connection();
    void turnPage(int type, int mode);
    // False when the store ends before its file is open.
    bool waitUntilOpen();
    void noteTurn(qint64 dropped, const QString& failure);

    Olvar_LogInfo logInfo{};
    int nLogBeginNum[kMaxPages] = {};
    int nLogEndNum[kMaxPages] = {};
    int nLastType = -1;
    int nLastSubType = -1;
    int nNowPage = 0;
    std::atomic<EOpen> m_eOpen{EOpen::Opening};
    QSqlDatabase _db;
    QString m_dbPath;
    std::atomic<bool> m_bExit{false};
    QList<Olvar_LogInfo> m_logList;
    std::map<CoalesceKey, SCoalesced> m_coalesced;
    qsizetype m_queuePeak = 0;
    // Writer thread only: records lost since the store last took a turn; -1 while it takes them.
    qint64 m_nDroppedSinceFailure = -1;
    mutable QMutex m_mutexLog;
    QWaitCondition m_wake;
    QWaitCondition m_opened;
    QThread m_searchThread;
    QObject* m_searchContext = nullptr;
    std::atomic<int> m_nSaveDay{30};
};
