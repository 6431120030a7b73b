#pragma once

#include "OlvarClientRecords.h"
#include "global/CSingleton.h"
#include "store/CMountPointCache.h"
#include "store/CSqlStore.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>

// One finished local recording as the engine carries it: whole path, 64-bit times.
struct LocalRecordFile
{
    int32_t nWnd = 0;
    uint32_t lDevID = 0;
    int32_t nChannel = 0;
    int32_t nType = 0;
    int64_t tmStart = 0;
    int64_t tmEnd = 0;
    QString strPath;
    int64_t nSizeKiB = 0;
    int32_t nProvider = 0;
};

// A record drive as the disk pass found it: its text, and the file system it lay on then.
struct RecycleDrive
{
    QString path;
    unsigned long long nDevice = 0;
    QString mountPoint;
    bool operator==(const RecycleDrive&) const = default;
};

// The index of the recordings finished on the PC's own drives, and the record plan of each live
// window, in "storage.db". A drive is a mounted file system named by its mount point.
class CStorageManager : public CSingleton<CStorageManager>
{
public:
    // A recording file of at most this size holds no picture.
    static constexpr int64_t kEmptyRecordBytes = 2048;

    // Free bytes of the file system holding the path (a drive's mount point or a folder on it).
    using FreeSpaceSource = std::function<int64_t(const QString& path)>;

    void CreateTable(int nKind);

    bool WriteRecordFile(const LocalRecordFile& record);
    bool RemoveRecordFile(const QString& strPath);
    bool GetTimes(uint32_t lDevID, int nChannel, int64_t tmStart, int64_t& tmBegin, int64_t& tmEnd);
    int QueryRecordByWnd(int nWnd, int64_t tmBegin, int64_t tmEnd, QList<LocalRecordFile>& list);
    // Recordings of the channel overlapping the span, edges included; type 0 lists every type.
    int QueryRecordByChannel(uint32_t lDevID, int nChannel, int64_t tmBegin, int64_t tmEnd,
                             QList<LocalRecordFile>& list, int nType);
    // The ten oldest recordings of this client's kind on the drives.
    int QueryRecordTop10(QList<LocalRecordFile>& list, const QStringList& drives);
    // One recycling pass over the record drives as they are now.
    void RemoveFile();
    // Deletes the oldest recordings (at most ten, none indexed after newestId) on these drives, each only
    // while its file lies on the drive's file system and the drive is still chosen and full; the number
    // of such recordings found, 0 when nothing older is left.
    int RemoveFile(const QList<RecycleDrive>& drives, int64_t newestId);
    // The drive's file system now; none when its folder is not there.
    static std::optional<RecycleDrive> IdentifyDrive(const QString& path);
    // The newest row of the index; 0 when it is empty.
    int64_t LastRecordId();
    // Whether a recording of this run is being written.
    bool HasOpenRecords();
    // Tests only: called with each file's path right before its drive is checked and the file deleted.
    static void SetBeforeRemoveHook(std::function<void(const QString& path)> hook);
    // Overwriting is on and no record drive has more than 1024 MB free above its reserve.
    bool IsRecycleNeeded();
    static void SetFreeSpaceSource(FreeSpaceSource source);
    // Free bytes at the path from the current source; 0 when it cannot be told.
    static int64_t FreeBytes(const QString& path);
    // The mount point of the file system holding the path; empty when it cannot be told.
    static QString MountPointOf(const QString& strPath);

    // Recordings being written stay in "OpenRecord" until their stop is handled, so that the next
    // start finds those a crash left open. bFinish: a file of the engine's AVI writer, to be finished.
    void RememberOpenRecord(const LocalRecordFile& record, bool bFinish);
    // Also forgets the AVI name of a recording that went on as an .h265 file.
    void ForgetOpenRecord(const QString& strPath);
    // Finishes and indexes the recordings an earlier run left open; the number indexed.
    int RecoverOpenRecords();

    int insertPlan(const HevloUnit* unit);
    int updatePlan(const HevloUnit* unit);
    int selectPlan(int nWnd, HevloUnit* unit);
    int readAllPlan();

private:
    friend class CSingleton<CStorageManager>;
    CStorageManager();

    int queryOldest(QList<LocalRecordFile>& list, const QStringList& mountPoints, int64_t newestId);

    CSqlStore _dbase;
    // Paths this run is writing: never taken for an earlier run's leftovers.
    std::mutex m_openMutex;
    std::set<QString> m_openPaths;
    CMountPointCache m_mountPoints;
};
