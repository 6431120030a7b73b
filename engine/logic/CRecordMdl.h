#pragma once

#include "CMyThread.h"
#include "CProcessBase.h"
#include "ILogicServices.h"
#include "global/CStopSignal.h"

#include <QString>

#include <cstdint>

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
    void SchedulePass();
    void NotifyDiskFull();
    // Sleeps unless stopped meanwhile; false once stopped.
    bool SleepUnlessExit(int ms);

    CStopSignal m_exit;
    CMyThread m_thread;
    CMyThread m_checkThread;
    CMyThread m_removeThread;
};
