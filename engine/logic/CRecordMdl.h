#pragma once

#include "CMyThread.h"
#include "CProcessBase.h"
#include "ILogicServices.h"
#include "global/CStopSignal.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>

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
    // The drives of the list still on the file system they were on when first seen in it.
    QStringList sameDrives(const QStringList& disks);
    void SchedulePass();
    void NotifyDiskFull();
    // Sleeps unless stopped meanwhile; false once stopped.
    bool SleepUnlessExit(int ms);

    struct SDriveIdentity
    {
        unsigned long long nDevice = 0;
        QString mountPoint;
        bool operator==(const SDriveIdentity&) const = default;
    };
    // Disk pass only: each chosen drive's file system as it was when the drive was first seen.
    std::map<QString, SDriveIdentity> m_chosenDrives;
    QSet<QString> m_lostDrives;
    // The full drives the removal may free; set before it starts.
    QStringList m_removeDrives;
    CStopSignal m_exit;
    CMyThread m_thread;
    CMyThread m_checkThread;
    CMyThread m_removeThread;
};
