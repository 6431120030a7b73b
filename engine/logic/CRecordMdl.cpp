#include "CRecordMdl.h"

#include "IAppSide.h"
#include "global/EngineLog.h"
#include "global/LogicOperate.h"
#include "store/CDataCenter.h"
#include "store/CRecordData.h"
#include "store/CStorageManager.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QStorageInfo>

#include <optional>

namespace {
void stopAllRecord()
{
    if (IAppSide* app = IAppSide::Registered())
        app->stopAllRecord();
}

bool inRecordPlanService()
{
    return CDataCenter::Instance()->m_nOlvarClientType == OlvarClientType_Hevlo;
}

// Disk texts as settings hold them, each ending in "/" so that the record folder can follow it.
QStringList diskFolders(QStringList disks)
{
    disks.removeAll(QString());
    for (QString& disk : disks)
        if (!disk.endsWith(QLatin1Char('/')))
            disk += QLatin1Char('/');
    return disks;
}
} // namespace

CRecordMdl::CRecordMdl(CProcessBase* receiver) : CProcessBase(receiver, false)
{
    m_thread.SetThreadProcess(&CRecordMdl::RecordProcess, this);
    m_checkThread.SetThreadProcess(&CRecordMdl::CheckDiskProcess, this);
    m_removeThread.SetThreadProcess(&CRecordMdl::RemoveProcess, this);
}

CRecordMdl::~CRecordMdl()
{
    StopAndJoin();
    stopRecordThread();
    // The schedule check and the removal end at their next look at the flag; none outlives this.
    m_thread.wait();
    m_removeThread.wait();
}

void CRecordMdl::startAllRecordMdl()
{
    if (m_checkThread.isRunning())
        return;
    m_exit.Reset();
    m_checkThread.start(QThread::InheritPriority);
}

void CRecordMdl::stopRecordThread()
{
    m_exit.Stop();
    m_checkThread.wait();
}

bool CRecordMdl::GetDiskSpace(int64_t& value, const QString& path, int nKind)
{
    value = 0;
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    if (nKind == 0) {
        const QStorageInfo storage(path);
        if (!storage.isValid())
            return false;
        value = storage.bytesTotal() >> 30;
    } else if (nKind == 1) {
        // The one free-space source of the engine, so tests can stand in for a filling disk.
        value = CStorageManager::FreeBytes(path) >> 20;
    }
    return true;
}

int64_t CRecordMdl::CheckDiskFreeSpace(const QString& path, int64_t reserveMiB)
{
    int64_t freeMiB = 0;
    GetDiskSpace(freeMiB, path, 1);
    return freeMiB - reserveMiB;
}

bool CRecordMdl::SleepUnlessExit(int ms)
{
    return m_exit.SleepFor(ms);
}

uint32_t CRecordMdl::CheckDiskProcess(void* user)
{
    auto* self = static_cast<CRecordMdl*>(user);
    bool diskUsed = false;
    while (!self->m_exit.Stopped())
        self->CheckDiskPass(diskUsed);
    return 0;
}

void CRecordMdl::CheckDiskPass(bool& bDiskUsed)
{
    const auto data = CRecordData::Instance();
    std::unique_lock lock(data->m_mutex);
    const bool plan = inRecordPlanService();
    if (plan)
        data->getdiskInfo();
    const QStringList chosenDisks = diskFolders(plan ? data->_hevloDisks : data->_disks);
    const QList<RecycleDrive> drives =
        sameDrives(chosenDisks, plan ? data->_hevloDiskMounts : QHash<QString, QString>());
    if (drives.isEmpty()) {
        if (plan)
            data->nWritableDrive = 0;
        if (bDiskUsed) {
            data->bInit = false;
            data->path.clear();
            stopAllRecord();
            bDiskUsed = false;
        }
        lock.unlock();
        // A drive taken away is noticed within a pass; a list without drives changes only by the page.
        SleepUnlessExit(chosenDisks.isEmpty() ? kNoDiskSleepMs : kDiskPassMs);
        return;
    }
    const int64_t reserve = plan ? int64_t(data->_Hevlo_nDiskReserveSpace) * 1024 : data->_nLeaveSpace;
    QString chosen;
    int64_t margin = 0;
    int64_t lowMargin = 0;
    for (const RecycleDrive& drive : drives) {
        margin = CheckDiskFreeSpace(drive.path, reserve);
        bDiskUsed = true;
        if (margin > kDiskHeadroomMiB) {
            qCDebug(lcEngineRecord) << "record disk" << drive.path << "margin" << margin;
            chosen = drive.path;
            break;
        }
        if (margin > 0)
            lowMargin = margin;
    }
    if (chosen.isEmpty() && lowMargin > 0)
        margin = lowMargin;
    const auto store = CStorageManager::Instance();
    // A shortage begins: the overwrite may take what is indexed by now, never what closes during it.
    if (chosen.isEmpty() && !m_recycleMark) {
        m_recycleMark = store->LastRecordId();
        m_olderFound = -1;
    }
    if (margin <= 0) {
        data->bInit = false;
        stopAllRecord();
        NotifyDiskFull();
        data->path.clear();
        SleepUnlessExit(kDiskPassMs);
    }
    const bool overwrite = plan ? data->_Hevlo_bOverWrite : data->_bCover;
    // Only here is every drive of the list full; a drive no longer on its file system is not in it.
    if (overwrite && margin <= kDiskHeadroomMiB && !m_removeThread.isRunning()) {
        // Nothing older is left to overwrite: the service stops recording rather than fill the drive.
        if (plan && m_olderFound == 0 && data->bInit) {
            qCDebug(lcEngineRecord) << "record drives full with nothing older to overwrite: recording stops";
            data->bInit = false;
            stopAllRecord();
        }
        m_removeDrives = drives;
        m_removeNewestId = *m_recycleMark;
        m_removeThread.start(QThread::InheritPriority);
    }
    if (chosen.isEmpty()) {
        data->path.clear();
    } else {
        m_recycleMark.reset();
        const QString folder =
            chosen + (plan ? QStringLiteral("Records/RecordFiles") : QStringLiteral("Records"));
        if (folder != data->path) {
            data->path = folder;
            if (!m_thread.isRunning())
                m_thread.start(QThread::InheritPriority);
        }
        data->bInit = true;
    }
    // The state follows what is written: a drive with room, or recordings still open on one short of it.
    if (plan)
        data->nWritableDrive =
            !chosen.isEmpty() || (data->bInit && margin > 0 && store->HasOpenRecords()) ? 1 : 0;
    lock.unlock();
    SleepUnlessExit(kDiskPassMs);
}

uint32_t CRecordMdl::RecordProcess(void* user)
{
    auto* self = static_cast<CRecordMdl*>(user);
    while (!self->m_exit.Stopped()) {
        self->SchedulePass();
        self->SleepUnlessExit(kSchedulePassMs);
    }
    return 0;
}

void CRecordMdl::SchedulePass()
{
    const auto data = CRecordData::Instance();
    {
        std::lock_guard lock(data->m_mutex);
        if (!data->bInit)
            return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    CDataCenter* center = CDataCenter::Instance();
    if (!inRecordPlanService()) {
        std::lock_guard lock(data->m_mutex);
        for (auto& [wnd, unit] : data->m_plans)
            unit->checkRecord(now);
        return;
    }
    for (int i = 0; i < center->GetDevCount() && !m_exit.Stopped(); ++i) {
        const std::optional<Olvar_DeviceInfo> dev = center->FindDevcInfoByIndex(i);
        if (!dev)
            continue;
        const int32_t lDevID = dev->ID;
        const int channels = dev->analogChanNum + dev->digtalChanNum;
        for (int chn = 0; chn < channels; ++chn) {
            Olvar_HevloTime week{};
            if (center->isDeviceChannelNeedRecordByDeviceIDandChannel(lDevID, chn, 1) <= 0 ||
                center->getHevloTimeByIDandChannel(&week, lDevID, chn, 1) <= 0)
                continue;
            std::lock_guard lock(data->m_mutex);
            data->checkRecord(&week, now, 0);
        }
    }
}

uint32_t CRecordMdl::RemoveProcess(void* user)
{
    auto* self = static_cast<CRecordMdl*>(user);
    self->m_olderFound =
        CStorageManager::Instance()->RemoveFile(self->m_removeDrives, self->m_removeNewestId);
    return 0;
}

QList<RecycleDrive> CRecordMdl::sameDrives(const QStringList& disks,
                                           const QHash<QString, QString>& remembered)
{
    // A drive taken off the list and chosen again is taken as it is then.
    for (auto it = m_chosenDrives.begin(); it != m_chosenDrives.end();) {
        if (disks.contains(it->first)) {
            ++it;
        } else {
            m_lostDrives.remove(it->first);
            it = m_chosenDrives.erase(it);
        }
    }
    const auto lost = [&](const QString& disk, const QString& mountPoint) {
        if (!m_lostDrives.contains(disk)) {
            m_lostDrives.insert(disk);
            qCWarning(lcEngineRecord)
                << "record drive" << disk << "is not there: its folder is not on" << mountPoint;
        }
    };
    QList<RecycleDrive> same;
    for (const QString& disk : disks) {
        const std::optional<RecycleDrive> now = CStorageManager::IdentifyDrive(disk);
        if (!now)
            continue;
        // An unmounted drive leaves its mount point behind, a folder on another disk.
        const auto chosenOn = remembered.constFind(disk);
        if (chosenOn != remembered.cend() && now->mountPoint != *chosenOn) {
            lost(disk, *chosenOn);
            continue;
        }
        const auto [known, added] = m_chosenDrives.try_emplace(disk, *now);
        // On the file system it was chosen on, a drive plugged in again is that drive.
        if (added || known->second == *now || chosenOn != remembered.cend()) {
            known->second = *now;
            same << *now;
            m_lostDrives.remove(disk);
        } else {
            lost(disk, known->second.mountPoint);
        }
    }
    return same;
}

void CRecordMdl::NotifyDiskFull()
{
    Logic_Msg msg{};
    msg.innerMsg.nOperate = LOT_Notify_Record_DiskFull;
    msg.innerMsg.nMsgType = LMT_Notify;
    msg.nSrcType = Proc_Type_Monitor;
    msg.nDestType = Proc_Type_App;
    SendMsg(msg);
}
