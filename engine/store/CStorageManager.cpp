/*
 * Keeps the index of local recordings and the weekly plans in storage.db, and frees disk space by
 * deleting the oldest recordings. A recording is noted in OpenRecord while it runs; finished ones
 * become ManualRecord rows, and rows left over from an earlier run are recovered into that index.
 * The searches read the index and mostly check that the file still exists. Recycling picks a batch
 * of old rows by mount point, checks each drive again just before deleting, and drops a row only
 * once its file is gone. Plans travel between the Plan table and the live record units in
 * CRecordData.
 */
#include "store/CStorageManager.h"

#include "CFileDescriptor.h"
#include "DriveIdentity.h"
#include "global/EngineLog.h"
#include "store/AviConv.h"
#include "store/CDataCenter.h"
#include "store/CRecordData.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

namespace {
constexpr int kManualRecordType = 4;
// Records of this type are listed by QueryRecordByChannel even when no file is found at their
// path.
constexpr int kAlwaysListedType = 2;
// Upper bound on the records one RemoveFile call looks at, and so on the files it deletes.
constexpr int kRecycleBatch = 10;
constexpr int kLiveWindowCount = 256;
// Free space wanted on top of the configured reserve before a drive counts as having room; see
// hasRoom.
constexpr int64_t kRecycleHeadroomMB = 1024;

// AUTOINCREMENT keeps SQLite from giving out an ID twice, so ID order is insertion order. The
// recycling relies on this: "oldest" means lowest ID, not earliest StartTime.
const char* const kRecordColumns =
    "(ID INTEGER PRIMARY KEY AUTOINCREMENT, Wnd INTEGER NOT NULL, DevID INTEGER NOT NULL, Channel INTEGER "
    "NOT "
    "NULL, Date INTEGER NOT NULL, StartTime INTEGER NOT NULL, EndTime INTEGER NOT NULL, Type INTEGER NOT "
    "NULL, "
    "FileSize INTEGER NOT NULL, FileDriver VARCHAR(256) NOT NULL, FilePath VARCHAR(256) NOT NULL, Provider "
    "INTEGER NOT NULL)";
// readRecord takes the values by position, so a change to this column order must be made there
// too.
const char* const kRecordSelect =
    "SELECT Wnd,DevID,Channel,StartTime,EndTime,Type,FileSize,FilePath,Provider "
    "FROM ManualRecord ";
// planValues and readPlan follow this order, and updatePlan spells the same columns out again; all
// four must change together.
const char* const kPlanColumns = "Enable,DaysOfWeek,Begin,End,bDaysWeek,bMon,bTue,bWedn,bThur,bFri,bSat,bSun";

// Multiplies the blocks open to unprivileged users by the fragment size, e.g. 262144 * 4096 = 1
// GiB. A path that cannot be queried yields 0, which the callers see as a full drive.
int64_t statvfsFreeBytes(const QString& path)
{
    struct statvfs info
    {};
    if (::statvfs(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

// Guards g_freeSpace and is held while the source runs, so a source must not call FreeBytes or
// SetFreeSpaceSource itself.
std::mutex g_freeSpaceMutex;
CStorageManager::FreeSpaceSource g_freeSpace = statvfsFreeBytes;

LocalRecordFile readRecord(const QSqlQuery& row)
{
    LocalRecordFile record;
    record.nWnd = row.value(0).toInt();
    record.lDevID = row.value(1).toUInt();
    record.nChannel = row.value(2).toInt();
    record.tmStart = row.value(3).toLongLong();
    record.tmEnd = row.value(4).toLongLong();
    record.nType = row.value(5).toInt();
    record.nSizeKiB = row.value(6).toLongLong();
    record.strPath = row.value(7).toString();
    record.nProvider = row.value(8).toInt();
    return record;
}

// Twelve values without the window number: insertPlan puts _nChannel in front, updatePlan appends
// it for its WHERE clause.
QVariantList planValues(const HevloUnit& unit)
{
    return {unit._bEnabled ? 1 : 0,  unit._bDaysOfWeek,  unit._nBeginTime,   unit._nEndTime,
            unit._bDaysWeek ? 1 : 0, unit._bMon ? 1 : 0, unit._bTue ? 1 : 0, unit._bWedn ? 1 : 0,
            unit._bThur ? 1 : 0,     unit._bFri ? 1 : 0, unit._bSat ? 1 : 0, unit._bSun ? 1 : 0};
}

// Columns 1 to 12 of a Plan row, in the order of kPlanColumns after Wnd.
void readPlan(const QSqlQuery& row, HevloUnit& unit)
{
    auto flag = [&](int column) { return static_cast<uint8_t>(row.value(column).toLongLong() != 0); };
    unit._bEnabled = flag(1);
    unit._bDaysOfWeek = 1;
    unit._nBeginTime = row.value(3).toInt();
    unit._nEndTime = row.value(4).toInt();
    unit._bDaysWeek = flag(5);
    unit._bMon = flag(6);
    unit._bTue = flag(7);
    unit._bWedn = flag(8);
    unit._bThur = flag(9);
    unit._bFri = flag(10);
    unit._bSat = flag(11);
    unit._bSun = flag(12);
}

// The record drives of this client's kind and what may free them, copied under their lock.
struct RecycleSettings
{
    QStringList drives;
    int64_t reserveMiB = 0;
    bool overwrite = false;
};

// Returns a copy, so the slow disk work that follows runs without the record data's lock. The
// Hevlo reserve is scaled by 1024 to reach MiB (2 becomes 2048), while the other client kind's
// value is taken as it is.
RecycleSettings recycleSettings()
{
    const auto data = CRecordData::Instance();
    std::lock_guard lock(data->m_mutex);
    if (CDataCenter::Instance()->m_nOlvarClientType == OlvarClientType_Hevlo)
        return {data->_hevloDisks, int64_t{data->_Hevlo_nDiskReserveSpace} * 1024, data->_Hevlo_bOverWrite};
    return {data->_disks, data->_nLeaveSpace, data->_bCover};
}

// The comparison is strict: with a reserve of 2048 MiB, a drive with exactly 3072 MiB free has no
// room, one with 3073 MiB has.
bool hasRoom(const QString& drive, int64_t reserveMiB)
{
    return CStorageManager::FreeBytes(drive) / (1024 * 1024) > reserveMiB + kRecycleHeadroomMB;
}

// The drive is still one of the chosen, still on its file system and still full.
bool mayFree(const RecycleDrive& drive)
{
    // Settings and free space are read anew on each call. A batch therefore stops deleting as soon
    // as earlier deletions made enough room or the user took the drive off the list.
    const RecycleSettings settings = recycleSettings();
    if (hasRoom(drive.path, settings.reserveMiB))
        return false;
    const bool chosen = std::any_of(settings.drives.cbegin(), settings.drives.cend(), [&](const QString& d) {
        return !d.isEmpty() && DriveFolder(d) == DriveFolder(drive.path);
    });
    // A drive that is gone identifies as nullopt, which equals no RecycleDrive; one replaced by
    // another file system differs in its device number.
    return chosen && CStorageManager::IdentifyDrive(drive.path) == drive;
}

// Removed and Missing let the index row go; Kept and NotOnDrive leave it, so a later batch can try
// the record again.
enum class RemoveResult
{
    Removed,
    Missing,
    Kept,
    NotOnDrive,
};

// Deletes the file only on the drive's file system: the folders are opened from the drive's root and
// checked, and the file is deleted through them, so a drive taken away meanwhile cannot turn the path
// into one on another disk.
RemoveResult removeOnDrive(const QString& path, const RecycleDrive& drive)
{
    const QString root = DriveFolder(drive.mountPoint);
    if (!path.startsWith(root))
        return RemoveResult::NotOnDrive;
    // For a file directly in the root, path() is ".", which openat resolves to the root folder
    // itself.
    const QFileInfo relative(path.mid(root.size()));
    // Compares the device of an already opened descriptor, not of a path, so the answer stays true
    // for the later calls made through that descriptor.
    const auto onDrive = [&](int fd) {
        struct stat info = {};
        return fd >= 0 && ::fstat(fd, &info) == 0 &&
               static_cast<unsigned long long>(info.st_dev) == drive.nDevice;
    };
    const CFileDescriptor rootFd(
        ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!onDrive(rootFd.fd()))
        return RemoveResult::NotOnDrive;
    // openat follows symbolic links and mounts below the root; the device check on the opened
    // folder catches those that lead to another file system.
    const CFileDescriptor folderFd(::openat(rootFd.fd(), QFile::encodeName(relative.path()).constData(),
                                            O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Only ENOENT proves the folder is gone. Other errors, such as denied access or an I/O error,
    // say nothing about the file, so its row must stay.
    if (folderFd.fd() < 0)
        return errno == ENOENT ? RemoveResult::Missing : RemoveResult::Kept;
    if (!onDrive(folderFd.fd()))
        return RemoveResult::NotOnDrive;
    const QByteArray name = QFile::encodeName(relative.fileName());
    struct stat file = {};
    // Looks at a link itself and not at its target, matching unlinkat, which would remove the
    // link. A dangling link thus counts as present.
    if (::fstatat(folderFd.fd(), name.constData(), &file, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? RemoveResult::Missing : RemoveResult::Kept;
    // With flags 0, unlinkat refuses to remove a directory.
    return ::unlinkat(folderFd.fd(), name.constData(), 0) == 0 ? RemoveResult::Removed : RemoveResult::Kept;
}

// Held while the hook runs, so a hook must not call SetBeforeRemoveHook.
std::mutex g_hookMutex;
std::function<void(const QString&)> g_beforeRemove;
} // namespace

CStorageManager::CStorageManager()
    : _dbase(QStringLiteral("storage"), QStringLiteral("storage.db")), m_mountPoints(MountPointOf)
{
    // A store that failed to open runs no statement, so the object stays usable but its searches
    // find nothing.
    if (_dbase.isOpen()) {
        CreateTable(0);
        CreateTable(2);
        _dbase.execText(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS OpenRecord (FilePath VARCHAR(256) PRIMARY KEY, Wnd INTEGER NOT NULL, "
            "DevID INTEGER NOT NULL, Channel INTEGER NOT NULL, StartTime INTEGER NOT NULL, Type INTEGER NOT "
            "NULL, Provider INTEGER NOT NULL, Finish INTEGER NOT NULL)"));
    }
}

// bFinish is stored for RecoverOpenRecords, which then runs aviConv_recover on the file. FilePath
// is the primary key, so remembering the same path again replaces its row.
void CStorageManager::RememberOpenRecord(const LocalRecordFile& record, bool bFinish)
{
    {
        // The path enters the set before the row is written. A recovery running at the same time
        // that already sees the row then also finds the path here and leaves the live recording
        // alone.
        std::lock_guard lock(m_openMutex);
        m_openPaths.insert(record.strPath);
    }
    _dbase.exec(QStringLiteral("INSERT OR REPLACE INTO OpenRecord (FilePath,Wnd,DevID,Channel,StartTime,Type,"
                               "Provider,Finish) VALUES (?,?,?,?,?,?,?,?)"),
                {record.strPath, record.nWnd, record.lDevID, record.nChannel,
                 static_cast<qlonglong>(record.tmStart), record.nType, record.nProvider, bFinish ? 1 : 0});
}

// A recording remembered as .avi may have gone on as .h265, so closing the .h265 file clears both
// names.
void CStorageManager::ForgetOpenRecord(const QString& strPath)
{
    QString avi = strPath;
    // Cutting four characters keeps the dot: "a.h265" becomes "a." and then "a.avi".
    if (avi.endsWith(QLatin1String(".h265")))
        avi = avi.left(avi.size() - 4) + QStringLiteral("avi");
    {
        std::lock_guard lock(m_openMutex);
        m_openPaths.erase(strPath);
        m_openPaths.erase(avi);
    }
    _dbase.exec(QStringLiteral("DELETE FROM OpenRecord WHERE FilePath=? OR FilePath=?"), {strPath, avi});
}

// Turns the rows of recordings that were never closed into index entries and returns how many were
// written. Rows whose file no longer exists are dropped without an entry.
int CStorageManager::RecoverOpenRecords()
{
    // Rows are collected first because the reader runs under the store's lock; repairing files
    // there would hold up every other statement.
    std::vector<std::pair<LocalRecordFile, bool>> left;
    _dbase.select(QStringLiteral("SELECT Wnd,DevID,Channel,StartTime,Type,Provider,Finish,FilePath FROM "
                                 "OpenRecord"),
                  {}, [&](const QSqlQuery& row) {
                      LocalRecordFile record;
                      record.nWnd = row.value(0).toInt();
                      record.lDevID = row.value(1).toUInt();
                      record.nChannel = row.value(2).toInt();
                      record.tmStart = row.value(3).toLongLong();
                      record.nType = row.value(4).toInt();
                      record.nProvider = row.value(5).toInt();
                      record.strPath = row.value(7).toString();
                      left.emplace_back(record, row.value(6).toInt() != 0);
                  });
    int indexed = 0;
    for (auto& [record, finish] : left) {
        {
            std::lock_guard lock(m_openMutex);
            // Recordings open in this run are still being written and must be neither finished nor
            // indexed.
            if (m_openPaths.count(record.strPath))
                continue;
        }
        // The row goes before the file is touched, so a file whose repair ends the process is not
        // tried again at the next start.
        _dbase.exec(QStringLiteral("DELETE FROM OpenRecord WHERE FilePath=?"), {record.strPath});
        // An AVI recording of an H.265 stream went on as an .h265 file of the same name.
        const QString h265 = record.strPath.left(record.strPath.size() - 3) + QStringLiteral("h265");
        if (!QFileInfo::exists(record.strPath) && record.strPath.endsWith(QLatin1String(".avi")) &&
            QFileInfo::exists(h265)) {
            record.strPath = h265;
            // aviConv_recover is meant for the AVI container, so the .h265 file is indexed without
            // it.
            finish = false;
        }
        if (!QFileInfo::exists(record.strPath))
            continue;
        // The recording ended with its last write; finishing the file below writes it again, now.
        const int64_t lastWrite = QFileInfo(record.strPath).lastModified().toSecsSinceEpoch();
        if (finish)
            aviConv_recover(QFile::encodeName(record.strPath).constData());
        // A fresh QFileInfo, since finishing may have changed the size.
        const QFileInfo file(record.strPath);
        if (file.size() <= kEmptyRecordBytes) {
            QFile::remove(record.strPath);
            continue;
        }
        // Keeps the end from falling before the start when the clock was set back: start 1000 and
        // last write 940 give an end of 1000.
        record.tmEnd = std::max<int64_t>(record.tmStart, lastWrite);
        record.nSizeKiB = file.size() / 1024;
        indexed += WriteRecordFile(record) ? 1 : 0;
    }
    return indexed;
}

// Kind 0 is ManualRecord with its indexes, 1 TimeRecord, 2 Plan. For a table that already exists
// CREATE TABLE fails and changes nothing, so its rows survive; the result is not looked at and the
// indexes are still ensured.
void CStorageManager::CreateTable(int nKind)
{
    if (nKind == 0 || nKind == 1) {
        _dbase.execText(QStringLiteral("CREATE TABLE %1 %2")
                            .arg(nKind == 0 ? QStringLiteral("ManualRecord") : QStringLiteral("TimeRecord"),
                                 QLatin1String(kRecordColumns)));
    }
    if (nKind == 0) {
        // The searches by channel and by window, and the removal by path.
        _dbase.execText(QStringLiteral(
            "CREATE INDEX IF NOT EXISTS ManualRecordChannel ON ManualRecord (DevID, Channel, StartTime)"));
        _dbase.execText(
            QStringLiteral("CREATE INDEX IF NOT EXISTS ManualRecordWnd ON ManualRecord (Wnd, StartTime)"));
        _dbase.execText(
            QStringLiteral("CREATE INDEX IF NOT EXISTS ManualRecordPath ON ManualRecord (FilePath)"));
    } else if (nKind == 2) {
        _dbase.execText(QStringLiteral(
            "CREATE TABLE Plan (Wnd INTEGER PRIMARY KEY AUTOINCREMENT, Enable INTEGER NOT NULL, "
            "DaysOfWeek INTEGER NOT NULL, Begin INTEGER NOT NULL, End INTEGER NOT NULL, bDaysWeek "
            "INTEGER NOT NULL, bMon INTEGER NOT NULL, bTue INTEGER NOT NULL, bWedn INTEGER NOT "
            "NULL, bThur INTEGER NOT NULL, bFri INTEGER NOT NULL, bSat INTEGER NOT NULL, bSun "
            "INTEGER NOT NULL)"));
    }
}

QString CStorageManager::MountPointOf(const QString& strPath)
{
    return ::MountPointOf(strPath);
}

// Takes the device number and mount point as they are now, for mayFree and removeOnDrive to
// compare against later. An empty path, a failed stat or something other than a folder gives
// nullopt.
std::optional<RecycleDrive> CStorageManager::IdentifyDrive(const QString& path)
{
    struct stat info = {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return RecycleDrive{path, static_cast<unsigned long long>(info.st_dev), MountPointOf(path)};
}

// Date is the local day of the start as one decimal number, year * 10000 + month * 100 + day, so
// the 5th of March ends in 0305. FileDriver holds the mount point, which queryOldest matches
// exactly.
bool CStorageManager::WriteRecordFile(const LocalRecordFile& record)
{
    const QDate day = QDateTime::fromSecsSinceEpoch(record.tmStart).date();
    const bool written = _dbase.exec(
        QStringLiteral("INSERT INTO ManualRecord (Wnd,DevID,Channel,Date,StartTime,EndTime,Type,FileSize,"
                       "FileDriver,FilePath,Provider) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
        {record.nWnd, record.lDevID, record.nChannel, day.year() * 10000 + day.month() * 100 + day.day(),
         static_cast<qlonglong>(record.tmStart), static_cast<qlonglong>(record.tmEnd), record.nType,
         static_cast<qlonglong>(record.nSizeKiB), m_mountPoints.Of(record.strPath), record.strPath,
         record.nProvider});
    // lastError belongs to the whole store, so another thread's statement may have replaced it by
    // the time it is logged.
    if (!written)
        qCDebug(lcEngineRecord) << "CStorageManager::WriteRecordFile" << _dbase.lastError();
    return written;
}

bool CStorageManager::RemoveRecordFile(const QString& strPath)
{
    return _dbase.exec(QStringLiteral("DELETE FROM ManualRecord WHERE FilePath=?"), {strPath});
}

// Of several matches the one with the lowest ID wins. Without a match, tmBegin and tmEnd keep
// their values.
bool CStorageManager::GetTimes(uint32_t lDevID, int nChannel, int64_t tmStart, int64_t& tmBegin,
                               int64_t& tmEnd)
{
    bool found = false;
    _dbase.select(QStringLiteral("SELECT StartTime,EndTime FROM ManualRecord WHERE DevID=? AND Channel=? AND "
                                 "StartTime=? AND EndTime>? ORDER BY ID"),
                  {lDevID, nChannel, static_cast<qlonglong>(tmStart), static_cast<qlonglong>(tmStart)},
                  [&](const QSqlQuery& row) {
                      // The reader cannot end the select early, so further rows are passed over
                      // here.
                      if (found)
                          return;
                      found = true;
                      tmBegin = row.value(0).toLongLong();
                      tmEnd = row.value(1).toLongLong();
                  });
    return found;
}

// Finds records that overlap the range, ends included: for 100 to 200, a record from 50 to 100
// matches and one starting at 201 does not. Rows without a file are left out but stay in the
// index.
int CStorageManager::QueryRecordByWnd(int nWnd, int64_t tmBegin, int64_t tmEnd, QList<LocalRecordFile>& list)
{
    list.clear();
    _dbase.select(QLatin1String(kRecordSelect) +
                      QStringLiteral("WHERE Wnd=? AND StartTime<=? AND EndTime>=? ORDER BY ID"),
                  {nWnd, static_cast<qlonglong>(tmEnd), static_cast<qlonglong>(tmBegin)},
                  [&](const QSqlQuery& row) {
                      LocalRecordFile record = readRecord(row);
                      if (QFileInfo::exists(record.strPath))
                          list.append(record);
                  });
    return static_cast<int>(list.size());
}

int CStorageManager::QueryRecordByChannel(uint32_t lDevID, int nChannel, int64_t tmBegin, int64_t tmEnd,
                                          QList<LocalRecordFile>& list, int nType)
{
    list.clear();
    QString sql = QLatin1String(kRecordSelect) +
                  QStringLiteral("WHERE DevID=? AND Channel=? AND StartTime<=? AND EndTime>=?");
    QVariantList values{lDevID, nChannel, static_cast<qlonglong>(tmEnd), static_cast<qlonglong>(tmBegin)};
    // Type 0 means no filter by type.
    if (nType != 0) {
        sql += QStringLiteral(" AND Type=?");
        values << nType;
    }
    _dbase.select(sql + QStringLiteral(" ORDER BY ID"), values, [&](const QSqlQuery& row) {
        LocalRecordFile record = readRecord(row);
        if (record.nType == kAlwaysListedType || QFileInfo::exists(record.strPath))
            list.append(record);
    });
    return static_cast<int>(list.size());
}

// Gives the next recycling candidates for the drives without deleting anything or checking that
// the files exist.
int CStorageManager::QueryRecordTop10(QList<LocalRecordFile>& list, const QStringList& drives)
{
    QStringList mountPoints;
    for (const QString& drive : drives)
        mountPoints << (drive.isEmpty() ? QString() : MountPointOf(drive));
    return queryOldest(list, mountPoints, std::numeric_limits<int64_t>::max());
}

// Selects up to kRecycleBatch rows with the lowest IDs, none above newestId. A caller that passes
// an earlier LastRecordId thereby spares recordings indexed since.
int CStorageManager::queryOldest(QList<LocalRecordFile>& list, const QStringList& mountPoints,
                                 int64_t newestId)
{
    list.clear();
    QVariantList values;
    QStringList marks;
    for (const QString& mountPoint : mountPoints) {
        // Several drives may share a mount point, and an empty one stands for no drive; neither
        // adds a placeholder.
        if (mountPoint.isEmpty() || values.contains(mountPoint))
            continue;
        values << mountPoint;
        marks << QStringLiteral("?");
    }
    if (values.isEmpty())
        return 0;
    // The Hevlo client recycles every type except kManualRecordType; other clients recycle only
    // that type.
    const bool service = CDataCenter::Instance()->m_nOlvarClientType == OlvarClientType_Hevlo;
    // The bind order follows the statement: mount points first, then type, highest ID and limit.
    // Two mount points give "IN (?,?)" and five values.
    values << kManualRecordType << static_cast<qlonglong>(newestId) << kRecycleBatch;
    _dbase.select(
        QLatin1String(kRecordSelect) +
            QStringLiteral("WHERE FileDriver IN (%1) AND Type%2? AND ID<=? ORDER BY ID LIMIT ?")
                .arg(marks.join(QLatin1Char(',')), service ? QStringLiteral("<>") : QStringLiteral("=")),
        values, [&](const QSqlQuery& row) { list.append(readRecord(row)); });
    return static_cast<int>(list.size());
}

void CStorageManager::RemoveFile()
{
    QList<RecycleDrive> drives;
    for (const QString& drive : recycleSettings().drives) {
        // Drives that cannot be identified now are left out of this round.
        if (const std::optional<RecycleDrive> identity = IdentifyDrive(drive))
            drives << *identity;
    }
    RemoveFile(drives, std::numeric_limits<int64_t>::max());
}

// Returns the number of records looked at, not of files deleted: ten found and ten kept still
// gives 10. Only 0 means there was nothing left to consider.
int CStorageManager::RemoveFile(const QList<RecycleDrive>& drives, int64_t newestId)
{
    QStringList mountPoints;
    for (const RecycleDrive& drive : drives)
        mountPoints << drive.mountPoint;
    QList<LocalRecordFile> oldest;
    const int found = queryOldest(oldest, mountPoints, newestId);
    if (found == 0)
        qCDebug(lcEngineRecord) << "RemoveFile()"
                                << "nothing older to free on" << mountPoints;
    for (const LocalRecordFile& record : oldest) {
        {
            std::lock_guard lock(g_hookMutex);
            if (g_beforeRemove)
                g_beforeRemove(record.strPath);
        }
        // Stays so when no drive both holds the path and may be freed; the record and its row are
        // then kept.
        RemoveResult result = RemoveResult::NotOnDrive;
        for (const RecycleDrive& drive : drives) {
            if (record.strPath.startsWith(DriveFolder(drive.mountPoint)) && mayFree(drive)) {
                result = removeOnDrive(record.strPath, drive);
                break;
            }
        }
        if (result == RemoveResult::Removed) {
            qCDebug(lcEngineRecord) << "RemoveFile()"
                                    << "Files is Exists." << record.strPath;
        } else if (result == RemoveResult::Missing) {
            qCDebug(lcEngineRecord) << "RemoveFile()"
                                    << "Files is not Exists." << record.strPath;
        } else {
            // The row must outlive a file that is still there, or the file could not be found by a
            // search or recycled later.
            continue;
        }
        RemoveRecordFile(record.strPath);
    }
    return found;
}

// MAX over an empty table yields one NULL row, which reads as 0. As a newestId, 0 selects nothing,
// because IDs start at 1.
int64_t CStorageManager::LastRecordId()
{
    int64_t last = 0;
    _dbase.select(QStringLiteral("SELECT MAX(ID) FROM ManualRecord"), {},
                  [&](const QSqlQuery& row) { last = row.value(0).toLongLong(); });
    return last;
}

bool CStorageManager::HasOpenRecords()
{
    std::lock_guard lock(m_openMutex);
    return !m_openPaths.empty();
}

void CStorageManager::SetBeforeRemoveHook(std::function<void(const QString& path)> hook)
{
    std::lock_guard lock(g_hookMutex);
    g_beforeRemove = std::move(hook);
}

// Recycling is due only when overwriting is allowed and no drive has room; a single drive with
// room is enough to put it off. Drives without a mount point are not counted.
bool CStorageManager::IsRecycleNeeded()
{
    const RecycleSettings settings = recycleSettings();
    if (!settings.overwrite)
        return false;
    for (const QString& drive : settings.drives) {
        const QString mountPoint = drive.isEmpty() ? QString() : MountPointOf(drive);
        if (!mountPoint.isEmpty() && hasRoom(mountPoint, settings.reserveMiB))
            return false;
    }
    return true;
}

void CStorageManager::SetFreeSpaceSource(FreeSpaceSource source)
{
    std::lock_guard lock(g_freeSpaceMutex);
    // An empty source restores the statvfs one, so g_freeSpace is always callable.
    g_freeSpace = source ? std::move(source) : FreeSpaceSource(statvfsFreeBytes);
}

int64_t CStorageManager::FreeBytes(const QString& path)
{
    std::lock_guard lock(g_freeSpaceMutex);
    return g_freeSpace(path);
}

int CStorageManager::insertPlan(const HevloUnit* unit)
{
    if (!unit)
        return 0;
    return _dbase.exec(QStringLiteral("INSERT INTO Plan (Wnd,%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)")
                           .arg(QLatin1String(kPlanColumns)),
                       QVariantList{unit->_nChannel} + planValues(*unit))
               ? 1
               : 0;
}

// The result 1 says the statement ran, not that the window had a plan: an UPDATE that matches no
// row also succeeds.
int CStorageManager::updatePlan(const HevloUnit* unit)
{
    if (!unit)
        return 0;
    return _dbase.exec(
               QStringLiteral("UPDATE Plan SET Enable=?,DaysOfWeek=?,Begin=?,End=?,bDaysWeek=?,bMon=?,"
                              "bTue=?,bWedn=?,bThur=?,bFri=?,bSat=?,bSun=? WHERE Wnd=?"),
               planValues(*unit) + QVariantList{unit->_nChannel})
               ? 1
               : 0;
}

// Without a row for the window the reader is not called and unit keeps its content. _nChannel is
// not filled in either way.
int CStorageManager::selectPlan(int nWnd, HevloUnit* unit)
{
    if (!unit)
        return 0;
    return _dbase.select(
               QStringLiteral("SELECT Wnd,%1 FROM Plan WHERE Wnd=?").arg(QLatin1String(kPlanColumns)), {nWnd},
               [&](const QSqlQuery& row) { readPlan(row, *unit); })
               ? 1
               : 0;
}

int CStorageManager::readAllPlan()
{
    // Gathers the whole table before any live unit changes, so a failed select leaves the units as
    // they were.
    std::map<int, HevloUnit> rows;
    const bool read =
        _dbase.select(QStringLiteral("SELECT Wnd,%1 FROM Plan").arg(QLatin1String(kPlanColumns)), {},
                      [&](const QSqlQuery& row) {
                          // Read as 64 bits and narrowed only after the range check, so a stored
                          // 4294967296 is skipped and not cut down to window 0. Windows 0 to 255
                          // pass.
                          const qlonglong wnd = row.value(0).toLongLong();
                          if (wnd < 0 || wnd >= kLiveWindowCount)
                              return;
                          HevloUnit unit{};
                          readPlan(row, unit);
                          rows[static_cast<int>(wnd)] = unit;
                      });
    if (!read)
        return 0;
    // The store's lock is released before the record data's lock is taken.
    const auto data = CRecordData::Instance();
    // Lock order is record data first, then the unit; other code that takes both must keep to it.
    std::lock_guard lock(data->m_mutex);
    for (const auto& [wnd, unit] : rows) {
        CRecordUnit* target = data->ensureUnit(wnd);
        std::lock_guard unitLock(target->m_mutex);
        // The cast limits the assignment to the HevloUnit part, leaving the rest of the live unit
        // alone. It also overwrites _nChannel, which readPlan does not set, hence the next line.
        static_cast<HevloUnit&>(*target) = unit;
        target->_nChannel = wnd;
    }
    return 1;
}
