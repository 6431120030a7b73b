#include "CWriteLogThread.h"

#include "CKorviPaths.h"
#include "CRotatingLogFile.h"

#include <QDateTime>
#include <QDir>
#include <QMutexLocker>
#include <QtGlobal>

namespace {

constexpr int kStopWaitMs = 10000;
// One start's log stays within kLogBytes * (kLogParts + 1), and only the newest kKeptStarts starts'
// logs are kept, so a device failing for days cannot fill the disk.
constexpr qint64 kLogBytes = 4 * 1024 * 1024;
constexpr int kLogParts = 1;
constexpr int kKeptStarts = 20;
const QString kLogPrefix = QStringLiteral("Korvi_Error_Log_");

// Removes all but the newest starts' logs (their names sort by their start time), parts included.
void PruneOldStarts(const QDir& folder, int keep)
{
    const QStringList starts =
        folder.entryList({kLogPrefix + QStringLiteral("*.txt")}, QDir::Files, QDir::Name | QDir::Reversed);
    for (qsizetype n = keep; n < starts.size(); ++n) {
        for (const QString& part : folder.entryList({starts[n] + QStringLiteral("*")}, QDir::Files))
            QFile::remove(folder.filePath(part));
    }
}

QMutex g_writeLogThreadMutex;
CWriteLogThread* g_writeLogThread = nullptr;

} // namespace

CWriteLogThread* CWriteLogThread::Instance()
{
    QMutexLocker lock(&g_writeLogThreadMutex);
    if (g_writeLogThread == nullptr)
        g_writeLogThread = new CWriteLogThread();
    return g_writeLogThread;
}

void CWriteLogThread::UnInstance()
{
    CWriteLogThread* writer = nullptr;
    {
        QMutexLocker lock(&g_writeLogThreadMutex);
        std::swap(writer, g_writeLogThread);
    }
    if (writer == nullptr)
        return;
    if (writer->Stop())
        delete writer;
    else
        qWarning("The error log writer did not stop within %d ms; it is left to finish on its own",
                 kStopWaitMs);
}

CWriteLogThread::CWriteLogThread()
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss"));
    const QString folder = CKorviPaths::DataRoot() + QStringLiteral("/ErrorLog");
    QDir().mkdir(folder);
    PruneOldStarts(QDir(folder), kKeptStarts - 1);
    m_log = std::make_unique<CRotatingLogFile>(
        folder + QLatin1Char('/') + kLogPrefix + stamp + QStringLiteral(".txt"), kLogBytes, kLogParts);
    m_listLog.append(QStringLiteral("--------------------->Korvi Error Info Start<----------------------"));
    start(QThread::InheritPriority);
}

CWriteLogThread::~CWriteLogThread() = default;

bool CWriteLogThread::Stop()
{
    {
        QMutexLocker lock(&m_testMutex);
        m_bExit = true;
    }
    m_wakeWriter.wakeAll();
    return wait(QDeadlineTimer(kStopWaitMs));
}

void CWriteLogThread::AddErrorLog(const QString& strText)
{
    {
        QMutexLocker lock(&m_testMutex);
        m_listLog.append(strText);
    }
    m_wakeWriter.wakeOne();
}

void CWriteLogThread::run()
{
    bool exiting = false;
    while (!exiting) {
        QStringList lines;
        {
            QMutexLocker lock(&m_testMutex);
            // Asleep until a line is queued or the writer is stopped.
            while (m_listLog.isEmpty() && !m_bExit)
                m_wakeWriter.wait(&m_testMutex);
            // On the way out the whole queue is written, not just its head.
            exiting = m_bExit;
            if (exiting)
                lines.swap(m_listLog);
            else if (!m_listLog.isEmpty())
                lines.append(m_listLog.takeFirst());
        }
        for (const QString& line : lines)
            WriteLog(line);
    }
}

void CWriteLogThread::WriteLog(const QString& strText)
{
    m_log->Append(strText);
}
