#pragma once

#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <memory>

class CRotatingLogFile;

// The engine's error log: one file per start under "ErrorLog" in the data root, its lines time-stamped,
// bounded and rotated, written line by line on a thread of its own so that a reporter never waits for the
// disk.
class CWriteLogThread : public QThread
{
    Q_OBJECT

public:
    static CWriteLogThread* Instance();
    // Stops the writer, writing what is still queued. Should it not stop in time it is left to finish
    // on its own rather than destroyed under its thread.
    static void UnInstance();

    void AddErrorLog(const QString& strText);

protected:
    void run() override;

private:
    CWriteLogThread();
    ~CWriteLogThread() override;

    bool Stop();
    void WriteLog(const QString& strText);

    std::atomic<bool> m_bExit{false};
    QStringList m_listLog;
    std::unique_ptr<CRotatingLogFile> m_log;
    QMutex m_testMutex;
    QWaitCondition m_wakeWriter;
};
