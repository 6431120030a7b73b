#pragma once

#include "CMyThread.h"
#include "CProcessBase.h"
#include "ILogicServices.h"
#include "global/CStopSignal.h"
#include "store/CStorageManager.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>

// Keeps local recording supplied with a record folder on a disk with room, records by schedule, and
// starts the removal of old files when space runs low. It handles no bus messages of its own.
class CRecordMdl : public CProcessBase, public IRecordService
{
public:
    static constexpr int kDiskPassMs = 1000;
    static constexpr int kNoDiskSleepMs = 5000;
    static constexpr int kSchedulePassMs = 5000;
    // A disk is chosen only with more than this above its reserve.
    static constexpr int64_t kDiskHeadroomMiB = 1024;

    explicit CRecordMdl(CProcessBase* receiver);
    ~CRecordMdl() override;

    void startAllRecordMdl() override;
    void stopRecordThread();

    // Kind 0: total size in GiB; kind 1: free space in MiB; false with 0 when the query fails.
    static bool GetDiskSpace(int64_t& value, const QString& path, int nKind);
    static int64_t CheckDiskFreeSpace(const QString& path, int64_t reserveMiB);

private:
    static uint32_t CheckDiskProcess(void* user);
    static uint32_t RecordProcess(void* user);
    static uint32_t RemoveProcess(void* user);
    void CheckDiskPass(bool& bDiskUsed);
    // The drives of the list on the file system they were chosen on (remembered with the choice), or
    // else on the one they were on when first seen in it.
    QList<RecycleDrive> sameDrives(const QStringList& disks, const QHash<QString, QString>& remembered);
    void SchedulePass();
    void NotifyDiskFull();
    // Sleeps unless stopped meanwhile; false once stopped.
    bool SleepUnlessExit(int ms);

    // Disk pass only: each chosen drive's file system as it was when the drive was first seen.
    std::map<QString, RecycleDrive> m_chosenDrives;
    QSet<QString> m_lostDrives;
    // While no drive has room: the newest recording indexed before, the newest the overwrite may take.
    std::optional<int64_t> m_recycleMark;
    // The full drives the removal may free and the newest recording it may take; set before it starts.
    QList<RecycleDrive> m_removeDrives;
    int64_t m_removeNewestId = 0;
    // What the last removal found to free; -1 before one ran in this shortage.
    std::atomic<int> m_olderFound{-1};
    CStopSignal m_exit;
    CMyThread m_thread;
    CMyThread m_checkThread;
    CMyThread m_removeThread;
};
