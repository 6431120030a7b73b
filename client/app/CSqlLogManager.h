#pragma once

#include "EngineMetaTypes.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QSqlDatabase>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

// The client's own operation and alarm log in logs.db of the logged-in operator. Records from any
// thread are queued and written by one writer thread, so no caller waits for the disk; the log page
// reads it back page by page on its own thread and connection.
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
    // Writes what is still queued, then ends the writer thread.
    void stop();
    int initDB();

    QString databasePath() const;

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

    void insert(const Olvar_LogInfo& info);
    void purgeTable(QSqlDatabase& db, const QString& table);
    // The writer uses "logs"; any other thread its own connection to the same file.
    QSqlDatabase connection();
    void turnPage(int type, int mode);
    // False when the store ends before its file is open.
    bool waitUntilOpen();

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
    QMutex m_mutexLog;
    QWaitCondition m_wake;
    QWaitCondition m_opened;
    QThread m_searchThread;
    QObject* m_searchContext = nullptr;
    std::atomic<int> m_nSaveDay{30};
};
