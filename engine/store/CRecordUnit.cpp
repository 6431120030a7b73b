/*
 * Holds one window's plan under its own lock, so that checkRecord judges a whole plan and never a
 * half-updated one before it tells the host to start or stop.
 */
#include "CRecordUnit.h"

#include "CRecordData.h"
#include "global/IRecordPlanHost.h"
#include "store/CStorageManager.h"

CRecordUnit::CRecordUnit() : HevloUnit{0, 0, 1, 0, 86399, 1, 1, 1, 1, 1, 1, 1, 1} {}

void CRecordUnit::updateRecord(const HevloUnit* record)
{
    if (!record)
        return;
    std::lock_guard lock(m_mutex);
    static_cast<HevloUnit&>(*this) = *record;
    CStorageManager::Instance()->updatePlan(record);
}

bool CRecordUnit::selectRecord(int nDayOfWeek) const
{
    const uint8_t flags[] = {_bMon, _bTue, _bWedn, _bThur, _bFri, _bSat, _bSun};
    return nDayOfWeek >= 1 && nDayOfWeek <= 7 && flags[nDayOfWeek - 1] != 0;
}

void CRecordUnit::checkRecord(const QDateTime& now)
{
    std::lock_guard lock(m_mutex);
    IRecordPlanHost* host = IRecordPlanHost::Get();
    if (!host)
        return;
    const QTime time = now.time();
    const int t = time.hour() * 3600 + time.minute() * 60 + time.second();
    const bool day = _bDaysWeek || selectRecord(now.date().dayOfWeek());
    // Both ends count, so 0 to 86399 covers the day through 23:59:59. A plan with both times 0
    // also means the whole day.
    const bool span = (_nBeginTime <= t && t <= _nEndTime) || (_nBeginTime == 0 && _nEndTime == 0);
    // The host gets a call on every check, not just when the answer changes.
    if (_bEnabled && day && span)
        host->StartRecord(_nChannel, CRecordData::Instance()->path);
    else
        host->StopRecord(_nChannel);
}

HevloUnit CRecordUnit::unit() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<const HevloUnit&>(*this);
}
