#pragma once

#include "backup/CDataBackup.h"

#include <QObject>

class QThread;

// Runs one data backup on a thread of its own, so the window stays live while a large store is copied;
// tells each file as it starts and the result at the end, on the owner's thread.
class CBackupRun : public QObject
{
    Q_OBJECT

public:
    explicit CBackupRun(QObject* parent = nullptr);
    ~CBackupRun() override;

    // False when a backup is still running.
    bool start(const QString& userFolder, const QString& backupFolder);
    bool isRunning() const;

signals:
    void progress(const QString& name, int done, int total);
    void finished(const CDataBackup::Result& result);

private:
    void onThreadFinished();

    QThread* m_thread = nullptr;
    CDataBackup::Result m_result;
};
