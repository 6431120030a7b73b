#include "backup/CBackupRun.h"

#include <QThread>

CBackupRun::CBackupRun(QObject* parent) : QObject(parent) {}

CBackupRun::~CBackupRun()
{
    if (m_thread == nullptr)
        return;
    // Each file goes into the backup by one rename, so the copy under way is finished rather than cut.
    m_thread->wait();
    delete m_thread;
}

bool CBackupRun::start(const QString& userFolder, const QString& backupFolder)
{
    if (m_thread != nullptr)
        return false;
    m_thread = QThread::create([this, userFolder, backupFolder] {
        m_result =
            CDataBackup::Run(userFolder, backupFolder, [this](const QString& name, int done, int total) {
                emit progress(name, done, total);
            });
    });
    connect(m_thread, &QThread::finished, this, &CBackupRun::onThreadFinished);
    m_thread->start();
    return true;
}

bool CBackupRun::isRunning() const
{
    return m_thread != nullptr;
}

void CBackupRun::onThreadFinished()
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    emit finished(m_result);
}
