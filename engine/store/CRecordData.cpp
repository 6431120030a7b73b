/*
 * Holds the recording settings and window plans in memory and moves them to and from the user's
 * ini files and the plan storage. The settings calls read each key with a default for a missing
 * value; the plan calls find or create one unit per window in m_plans. checkRecord turns a weekly
 * schedule into one start or stop call on the plan host. Where both locks are held, m_mutex is
 * taken before a unit's own.
 */
#include "CRecordData.h"

#include "CDataCenter.h"
#include "CIniSettings.h"
#include "CKorviPaths.h"
#include "DriveIdentity.h"
#include "FixedText.h"
#include "global/IRecordPlanHost.h"
#include "store/CStorageManager.h"

namespace {
QString userSettingsFile()
{
    const QString base = CDataCenter::Instance()->GetUserDir();
    return (base.isEmpty() ? CKorviPaths::DataRoot() : base) + QStringLiteral("/Config.ini");
}

int32_t readInt(const CIniSettings& ini, const char* key, int32_t fallback)
{
    bool ok = false;
    // Parsed as 64 bits so that text, or a number such as 3000000000 that int32_t cannot hold,
    // gives the fallback and not a wrapped value. Numbers that fit pass as they are, negative ones
    // too.
    const qlonglong value = ini.value(QLatin1String(key), fallback).toLongLong(&ok);
    return ok && value >= INT32_MIN && value <= INT32_MAX ? static_cast<int32_t>(value) : fallback;
}
} // namespace

void CRecordData::getdiskInfo()
{
    if (CDataCenter::Instance()->m_nOlvarClientType != OlvarClientType_Hevlo)
        return;
    const QString name = ReadFixedText(CDataCenter::Instance()->GetCurrentUser().name);
    const CIniSettings ini(CKorviPaths::DataRoot() + QStringLiteral("/data/users/") + name +
                           QStringLiteral("/config.ini"));
    _Hevlo_nDiskReserveSpace = readInt(ini, "Hevlo/DiskReserveSpace", 5);
    _Hevlo_nFilePacketTime = readInt(ini, "Hevlo/FilePacketTime", 60);
    _Hevlo_bOverWrite = ini.value(QStringLiteral("Hevlo/OverWrite"), true).toBool();
    _Hevlo_nAlarmRecordDelayTime = readInt(ini, "Hevlo/AlarmRecordDelayTime", 10);
    const QString disks = ini.value(QStringLiteral("Hevlo/DiskNo"), QString()).toString();
    _hevloDisks = disks.split(QLatin1Char(','));
    _hevloDiskMounts =
        RememberedMounts(disks, ini.value(QStringLiteral("Hevlo/DiskMounts"), QString()).toString());
}

void CRecordData::checkRecord(const Olvar_HevloTime* week, const QDateTime& now, int)
{
    IRecordPlanHost* host = IRecordPlanHost::Get();
    if (!week || !host)
        return;
    // Qt counts Monday 1 to Sunday 7; the remainder turns Sunday into 0 and leaves the other days,
    // which is the index order used for stRecordPanInfo.
    const int day = now.date().dayOfWeek() % 7;
    const QTime time = now.time();
    const int t = time.hour() * 3600 + time.minute() * 60 + time.second();
    for (const Olvar_HevloTimeInfo_Day& period : week->stRecordPanInfo[day].stHevloInfoDay) {
        // Seconds since midnight, start included and end not: a period of 28800 to 32400 matches
        // 08:59:59 (32399) but no longer 09:00:00. The first matching period settles it.
        if (period.nRecordType != 0 && period.nStartTime <= t && t < period.nEndTime) {
            host->StartRecord(static_cast<uint32_t>(week->lDevID), week->nChannel, path);
            return;
        }
    }
    host->StopRecord(static_cast<uint32_t>(week->lDevID), week->nChannel);
}

void CRecordData::ReadRecordSettings()
{
    const CIniSettings ini(userSettingsFile());
    std::lock_guard lock(m_mutex);
    _bCover = ini.value(QStringLiteral("Record/IsCover"), false).toBool();
    _nLeaveSpace = readInt(ini, "Record/LeaveSpace", 0);
    _nPacageTime = readInt(ini, "Record/PackageTime", 30);
    _disks = ini.value(QStringLiteral("Record/Disks"), QStringList()).toStringList();
}

bool CRecordData::SetRecordSettings(const RecordSettings& settings)
{
    {
        // The lock ends before the file is written, and the new values stay in memory even when
        // that write fails.
        std::lock_guard lock(m_mutex);
        static_cast<RecordSettings&>(*this) = settings;
    }
    CIniSettings ini(userSettingsFile());
    ini.setValue(QStringLiteral("Record/IsCover"), settings._bCover);
    ini.setValue(QStringLiteral("Record/LeaveSpace"), settings._nLeaveSpace);
    ini.setValue(QStringLiteral("Record/PackageTime"), settings._nPacageTime);
    ini.setValue(QStringLiteral("Record/Disks"), settings._disks);
    return ini.sync();
}

void CRecordData::GetRecordSettings(RecordSettings& out)
{
    std::lock_guard lock(m_mutex);
    out = *this;
}

CRecordUnit* CRecordData::ensureUnit(int nWnd)
{
    // For a new window operator[] adds an empty pointer, which the test below fills. The map owns
    // the unit; no row is written here.
    std::unique_ptr<CRecordUnit>& unit = m_plans[nWnd];
    if (!unit) {
        unit = std::make_unique<CRecordUnit>();
        unit->_nChannel = nWnd;
    }
    return unit.get();
}

int CRecordData::SetHevlo(const HevloUnit& record)
{
    CRecordUnit* unit = nullptr;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_plans.find(record._nChannel);
        if (found != m_plans.end()) {
            unit = found->second.get();
        } else {
            unit = ensureUnit(record._nChannel);
            static_cast<HevloUnit&>(*unit) = record;
            CStorageManager::Instance()->insertPlan(&record);
        }
    }
    // Runs for old and new plans alike, after m_mutex is released; updateRecord takes the unit's
    // own lock.
    unit->updateRecord(&record);
    return 1;
}

int CRecordData::GetHevlo(int nWnd, HevloUnit& out)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_plans.find(nWnd);
    if (found == m_plans.end())
        return -1;
    out = found->second->unit();
    return 1;
}
