/*
 * Saves alarm units as rows keyed by device, channel and type, and loads them back into the map of
 * CAlarmData. Writing walks the types of one channel; loading reads the whole table first and then
 * fills the map, taking the map's lock before a setting's own lock.
 */
#include "store/CAlarmManager.h"

#include "store/CAlarmData.h"

#include <vector>

namespace {
struct AlarmRow
{
    int32_t nDevID;
    int32_t nChannel;
    // Kept at 64 bits so that the range check sees the stored number; 4294967296 cut to 32 bits
    // would pass as type 0.
    qlonglong nType;
    AlarmUnit unit;
};

// Expects Enable, Sound, SoundFile and MaxWnd side by side from column first: 0 in selectAlarm(),
// 3 in readAllAlarm(). The unit's type is not touched.
void readUnit(const QSqlQuery& row, int first, AlarmUnit& unit)
{
    unit._bEnabled = row.value(first).toLongLong() != 0;
    unit._bSound = row.value(first + 1).toLongLong() != 0;
    unit._soundFile = row.value(first + 2).toString();
    unit._bMaxWnd = row.value(first + 3).toLongLong() != 0;
}
} // namespace

CAlarmManager::CAlarmManager() : _dbase(QStringLiteral("alarmSetting"), QStringLiteral("alarmSetting.db"))
{
    if (_dbase.isOpen())
        CreateTable(0);
}

// On an existing table the statement fails and the table stays as it is, so the result is ignored.
void CAlarmManager::CreateTable(int)
{
    _dbase.execText(
        QStringLiteral("CREATE TABLE Alarm (ID INTEGER PRIMARY KEY AUTOINCREMENT, DevID INTEGER NOT "
                       "NULL, Channel INTEGER NOT NULL, Type INTEGER NOT NULL, Enable INTEGER NOT NULL, "
                       "Sound INTEGER NOT NULL, SoundFile VARCHAR(256) NOT NULL, MaxWnd INTEGER NOT "
                       "NULL)"));
}

bool CAlarmManager::insertAlarm(const AlarmSettings* settings)
{
    if (!settings)
        return false;
    bool all = true;
    for (int i = 0; i < AlarmTypeNum; ++i) {
        const AlarmUnit& unit = settings->_alarm[i];
        // The call stands left of &&, so the remaining rows are still tried after one has failed.
        all =
            _dbase.exec(QStringLiteral("INSERT INTO Alarm (DevID,Channel,Type,Enable,Sound,SoundFile,MaxWnd) "
                                       "VALUES (?,?,?,?,?,?,?)"),
                        {settings->_nDevID, settings->_nChannel, i, unit._bEnabled ? 1 : 0,
                         unit._bSound ? 1 : 0, unit._soundFile, unit._bMaxWnd ? 1 : 0}) &&
            all;
    }
    return all;
}

// Changes existing rows only; a channel needs its rows from insertAlarm() first.
bool CAlarmManager::updateAlarm(const AlarmSettings* settings)
{
    if (!settings)
        return false;
    bool all = true;
    for (int i = 0; i < AlarmTypeNum; ++i) {
        const AlarmUnit& unit = settings->_alarm[i];
        all = _dbase.exec(
                  QStringLiteral("UPDATE Alarm SET Enable=?,Sound=?,SoundFile=?,MaxWnd=? WHERE DevID=? AND "
                                 "Channel=? AND Type=?"),
                  {unit._bEnabled ? 1 : 0, unit._bSound ? 1 : 0, unit._soundFile, unit._bMaxWnd ? 1 : 0,
                   settings->_nDevID, settings->_nChannel, i}) &&
              all;
    }
    return all;
}

bool CAlarmManager::removeAlarm(int32_t nDevID, int32_t nChannel)
{
    return _dbase.exec(QStringLiteral("DELETE FROM Alarm WHERE DevID=? AND Channel=?"), {nDevID, nChannel});
}

// Rows arrive in ID order, so the last one wins if a type has several. Identity is set only when a
// row is found.
int CAlarmManager::selectAlarm(int32_t nDevID, int32_t nChannel, AlarmSettings* settings)
{
    if (!settings)
        return 1;
    for (int i = 0; i < AlarmTypeNum; ++i) {
        _dbase.select(
            QStringLiteral("SELECT Enable,Sound,SoundFile,MaxWnd FROM Alarm WHERE DevID=? AND Channel=? "
                           "AND Type=? ORDER BY ID"),
            {nDevID, nChannel, i}, [&](const QSqlQuery& row) {
                settings->_nDevID = nDevID;
                settings->_nChannel = nChannel;
                settings->_alarm[i]._type = i;
                readUnit(row, 0, settings->_alarm[i]);
            });
    }
    return 1;
}

int CAlarmManager::readAllAlarm()
{
    std::vector<AlarmRow> rows;
    const bool read = _dbase.select(
        QStringLiteral("SELECT DevID,Channel,Type,Enable,Sound,SoundFile,MaxWnd FROM Alarm ORDER BY ID"), {},
        [&](const QSqlQuery& row) {
            AlarmRow entry{row.value(0).toInt(), row.value(1).toInt(), row.value(2).toLongLong(), {}};
            readUnit(row, 3, entry.unit);
            rows.push_back(entry);
        });
    if (!read)
        return 0;
    // Every row is read before the map's lock is taken.
    const auto data = CAlarmData::Instance();
    std::lock_guard lock(data->m_mutex);
    for (const AlarmRow& row : rows) {
        std::unique_ptr<CAlarmSetting>& setting = data->m_alarms[{row.nDevID, row.nChannel}];
        if (!setting) {
            setting = std::make_unique<CAlarmSetting>();
            setting->_nDevID = row.nDevID;
            setting->_nChannel = row.nChannel;
        }
        // Checked before the type is used as an index. The channel keeps its entry even if this
        // row is skipped.
        if (row.nType < 0 || row.nType >= AlarmTypeNum)
            continue;
        std::lock_guard settingLock(setting->m_mutex);
        AlarmUnit& unit = setting->_alarm[row.nType];
        // The unit read from the row carries no type of its own, so the slot's type is saved and
        // put back.
        const int type = unit._type;
        unit = row.unit;
        unit._type = type;
    }
    return 1;
}
