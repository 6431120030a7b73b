/*
 * Keeps a recording plan in an SQL file and mirrors it in two maps, device slots by row ID and
 * week schedules by device and channel, each map under its own mutex. Callers may write directly
 * or queue records for the worker thread in run(), which writes one only while the Hevlo/HevloType
 * key in config.ini is 0. The worker then sets the key to tell the reading side what changed;
 * CheckRecordChangeType does the reload there and steers the key back to 0, which lets the next
 * queued record through. Passwords come in plain and are kept ciphered in both file and map.
 */
#include "store/CHevloManager.h"

#include "CIniSettings.h"
#include "CKorviPaths.h"
#include "FixedText.h"
#include "PasswordCipher.h"
#include "global/EngineLog.h"
#include "global/IRecordPlanHost.h"
#include "store/CDataCenter.h"

#include <QDebug>

#include <cstring>
#include <optional>

namespace {
constexpr int kStoredPasswordBuffer = 256;
const char* const kDeviceQueryFailed = "database insert device failed, select* from devices";
const char* const kHevloDeviceColumns =
    "DeviceID,Name,Address,Port,CloudID,MAC,UserName,Password,RecordChannel,"
    "ChannelName,StreamType,DeviceType,LoginType,VendorType,RecordLen,"
    "AlarmRecordLen";

// strnlen stops at the end of the field, so a field filled to its last byte without a terminator
// is still read within bounds.
template <size_t N> QString latin1Field(const char (&field)[N])
{
    return QString::fromLatin1(field, static_cast<qsizetype>(strnlen(field, N)));
}

template <size_t N> void copyLatin1(char (&field)[N], const QString& text)
{
    // Latin-1 is one byte per character, so the cut never splits one. At most N - 1 bytes are
    // kept, and the zeroed rest ends the text: a field of 16 holds up to 15 characters.
    const QByteArray bytes = text.toLatin1().left(N - 1);
    std::memset(field, 0, N);
    std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The stored password text of the record's plain password, whole: the file keeps it even where the
// record's field cannot.
std::optional<QByteArray> storedPassword(const Olvar_HevloDevice& record)
{
    // One byte longer than the field, so a password that fills the field completely still ends in
    // a zero before it is ciphered.
    char plain[sizeof(record.szPassWord) + 1] = {};
    std::memcpy(plain, record.szPassWord, strnlen(record.szPassWord, sizeof(record.szPassWord)));
    char stored[kStoredPasswordBuffer] = {};
    if (!BlowfishEncrypt(plain, stored, sizeof(stored), true))
        return std::nullopt;
    return QByteArray(stored);
}

// A stored text too long for the field is left out rather than cut, since a cut one never deciphers;
// the slot still names its device, whose password the device store holds.
template <size_t N> void copyStoredPassword(char (&field)[N], const QString& stored)
{
    std::memset(field, 0, N);
    // The comparison is strict to leave room for the terminator: in a field of 64, a text of 63
    // characters is kept and one of 64 leaves the field empty.
    if (stored.size() < static_cast<qsizetype>(N))
        copyLatin1(field, stored);
}

// Gives the 16 values in the order of kHevloDeviceColumns, which the UPDATE in writeDevice
// repeats. The password comes separately because the record holds the plain one and its field may
// be too short for the ciphered text. The row ID is left out: an insert lets the database assign
// it, and an update appends it for its WHERE clause.
QVariantList deviceValues(const Olvar_HevloDevice& r, const QByteArray& password)
{
    return {r.lDeviceID,
            ReadFixedText(r.szDeviceName),
            latin1Field(r.szIP),
            r.nPort,
            latin1Field(r.szCloudSn),
            latin1Field(r.szMac),
            ReadFixedText(r.szUserName),
            QString::fromLatin1(password),
            r.nChannel,
            ReadFixedText(r.szChannelName),
            r.nStreamType,
            r.nDeviceType,
            r.nLoginType,
            r.nVendorType,
            r.nAlarmRecordLen,
            r.nRecordLen};
}

// Reads by position from SELECT *, so it depends on the column order in CreateTable, with the row
// ID at 0. Fields pair with columns exactly as deviceValues binds them; a change of order there
// must be made here too. The password field receives the ciphered text, not the plain one.
Olvar_HevloDevice readDevice(const QSqlQuery& row)
{
    Olvar_HevloDevice r{};
    r.lID = row.value(0).toInt();
    r.lDeviceID = row.value(1).toInt();
    CopyFixedText(r.szDeviceName, row.value(2).toString());
    copyLatin1(r.szIP, row.value(3).toString());
    r.nPort = row.value(4).toInt();
    copyLatin1(r.szCloudSn, row.value(5).toString());
    copyLatin1(r.szMac, row.value(6).toString());
    CopyFixedText(r.szUserName, row.value(7).toString());
    copyStoredPassword(r.szPassWord, row.value(8).toString());
    r.nChannel = row.value(9).toInt();
    CopyFixedText(r.szChannelName, row.value(10).toString());
    r.nStreamType = row.value(11).toInt();
    r.nDeviceType = row.value(12).toInt();
    r.nLoginType = row.value(13).toInt();
    r.nVendorType = row.value(14).toInt();
    r.nAlarmRecordLen = row.value(15).toInt();
    r.nRecordLen = row.value(16).toInt();
    return r;
}

// Names the columns in the order dayValues binds them and readDay reads them: PeriodNum, then
// RecordType_0, StartTime_0, EndTime_0, RecordType_1 and so on, 1 + 3 * kHevloPeriodCount in all.
QString timeColumns()
{
    QStringList columns{QStringLiteral("PeriodNum")};
    for (int k = 0; k < kHevloPeriodCount; ++k)
        columns << QStringLiteral("RecordType_%1").arg(k) << QStringLiteral("StartTime_%1").arg(k)
                << QStringLiteral("EndTime_%1").arg(k);
    return columns.join(QLatin1Char(','));
}

// Goes through the whole period array, whatever nPeriodNum says, because the statements have a
// placeholder for every period column.
QVariantList dayValues(const Olvar_HevloTimeInfo& day)
{
    QVariantList values{day.nPeriodNum};
    for (const Olvar_HevloTimeInfo_Day& period : day.stHevloInfoDay)
        values << period.nRecordType << period.nStartTime << period.nEndTime;
    return values;
}

// Columns 0 to 3 are ID, DeviceID, Channel and WeekDay, so period k starts at 5 + 3k: period 2 is
// read from columns 11, 12 and 13.
void readDay(const QSqlQuery& row, Olvar_HevloTimeInfo& day)
{
    day.nPeriodNum = row.value(4).toInt();
    for (int k = 0; k < kHevloPeriodCount; ++k) {
        day.stHevloInfoDay[k].nRecordType = row.value(5 + 3 * k).toInt();
        day.stHevloInfoDay[k].nStartTime = row.value(6 + 3 * k).toInt();
        day.stHevloInfoDay[k].nEndTime = row.value(7 + 3 * k).toInt();
    }
}

// The colon keeps pairs apart that would otherwise run together: device 1 with channel 23 gives
// "1:23", device 12 with channel 3 gives "12:3".
QString weekKey(int lDeviceID, int nChannel)
{
    return QStringLiteral("%1:%2").arg(lDeviceID).arg(nChannel);
}

QString globalSettingsFile()
{
    return CKorviPaths::DataRoot() + QStringLiteral("/config.ini");
}
} // namespace

CHevloManager::CHevloManager()
    : _db(QStringLiteral("hevlo"), QStringLiteral("hevlo.db"),
          QStringLiteral("database hevlo open failed, last error = "))
{
    // The CREATE TABLE statements have no IF NOT EXISTS. On a file that already holds the tables
    // they fail and leave the rows alone, and the outcome is not looked at here.
    if (_db.isOpen()) {
        CreateTable(0);
        CreateTable(1);
    }
}

CHevloManager::~CHevloManager()
{
    // Both threads use members of this object, and destroying a QThread that still runs ends the
    // program. So each bounded wait that runs out is followed by one without a limit.
    if (!stop()) {
        qWarning("The record plan worker did not stop within %d ms; waiting for it", kWorkerStopMs);
        wait();
    }
    // A false result implies that the pointer is set, since StopCheckRecordChangeTypeThread
    // answers true when there is no thread.
    if (!StopCheckRecordChangeTypeThread())
        m_threadCheckRecordChangeType->wait();
}

// Kind 0 creates Devices and kind 1 creates Time; another kind does nothing. Accounts other than
// Account_Local get no tables.
void CHevloManager::CreateTable(int nKind)
{
    if (CDataCenter::Instance()->GetAccountType() != Account_Local) {
        CSqlStore::ErrorLog(QStringLiteral("Create hevlo table failed, account type is not Account_Local"));
        return;
    }
    if (nKind == 0) {
        _db.execText(QStringLiteral(
            "CREATE TABLE Devices (ID INTEGER PRIMARY KEY AUTOINCREMENT, DeviceID INTEGER NOT NULL, Name "
            "VARCHAR(64) NOT NULL, Address VARCHAR(64), Port INTEGER NOT NULL, CloudID VARCHAR(64), MAC "
            "VARCHAR(32), UserName VARCHAR(64) NOT NULL, Password VARCHAR(64), RecordChannel INTEGER NOT "
            "NULL, "
            "ChannelName VARCHAR(64), StreamType INTEGER, DeviceType INTEGER, LoginType INTEGER NOT NULL, "
            "VendorType INTEGER, RecordLen INTEGER, AlarmRecordLen INTEGER)"));
    } else if (nKind == 1) {
        QStringList periods;
        for (int k = 0; k < kHevloPeriodCount; ++k)
            periods << QStringLiteral(
                           "RecordType_%1 INTEGER NOT NULL, StartTime_%1 INTEGER NOT NULL, EndTime_%1 "
                           "INTEGER NOT NULL")
                           .arg(k);
        // readDay and readAllHevloTime address these columns by number, so a new column may only
        // go at the end unless their indexes change with it.
        _db.execText(
            QStringLiteral("CREATE TABLE Time (ID INTEGER PRIMARY KEY AUTOINCREMENT, DeviceID INTEGER NOT "
                           "NULL, Channel INTEGER NOT NULL, WeekDay INTEGER NOT NULL, PeriodNum INTEGER NOT "
                           "NULL, %1)")
                .arg(periods.join(QStringLiteral(", "))));
    }
}

void CHevloManager::cacheDevice(int slot, const Olvar_HevloDevice& record)
{
    std::lock_guard lock(m_mutexDevice);
    // The new entry is null only until it is filled below, under the same lock. That is why the
    // loops over this map dereference its pointers without a test.
    std::unique_ptr<Olvar_HevloDevice>& cached = m_recordDevInfoMap[slot];
    if (cached)
        *cached = record;
    else
        cached = std::make_unique<Olvar_HevloDevice>(record);
}

// Expects the plain password in the record. A record taken from the cache carries the ciphered
// text and would be ciphered a second time. If ciphering fails, neither file nor cache is touched,
// and the cache changes only after the statement has succeeded.
bool CHevloManager::writeDevice(const Olvar_HevloDevice& record, bool insert)
{
    const std::optional<QByteArray> password = storedPassword(record);
    if (!password) {
        CSqlStore::ErrorLog(
            QStringLiteral("database insert device failed, password of device %1 could not be protected")
                .arg(record.lDeviceID));
        return false;
    }
    // The cache gets this copy with the ciphered password, while the caller's record keeps the
    // plain one.
    Olvar_HevloDevice stored = record;
    copyStoredPassword(stored.szPassWord, QString::fromLatin1(*password));
    QVariantList values = deviceValues(record, *password);
    if (!insert) {
        const bool updated = _db.exec(QStringLiteral("UPDATE Devices SET DeviceID=?,Name=?,Address=?,Port=?,"
                                                     "CloudID=?,MAC=?,UserName=?,Password=?,RecordChannel=?,"
                                                     "ChannelName=?,StreamType=?,DeviceType=?,LoginType=?,"
                                                     "VendorType=?,RecordLen=?,AlarmRecordLen=? WHERE ID=?"),
                                      values << record.lID);
        // The row ID is bound as the 17th value, for the WHERE clause.
        if (!updated) {
            qCDebug(lcEngineStore) << "CHevloManager::updateDevice" << _db.lastError();
            CSqlStore::ErrorLog(QLatin1String(kDeviceQueryFailed));
            return false;
        }
        cacheDevice(record.lID, stored);
        return true;
    }
    const bool inserted =
        _db.exec(QStringLiteral("INSERT INTO Devices (%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                     .arg(QLatin1String(kHevloDeviceColumns)),
                 values);
    CSqlStore::ErrorLog(QStringLiteral("database insert device, result = %1").arg(inserted ? 1 : 0));
    if (!inserted) {
        qCDebug(lcEngineStore) << "CHevloManager::insertDevice" << _db.lastError();
        return false;
    }
    // The ID assigned by the database is looked up by device and channel. The order by ID and the
    // test for an empty slot keep the lowest match: of rows 5 and 9 it takes 5.
    std::optional<int> slot;
    const bool found =
        _db.select(QStringLiteral("SELECT ID FROM Devices WHERE DeviceID=? AND RecordChannel=? "
                                  "ORDER BY ID"),
                   {record.lDeviceID, record.nChannel}, [&](const QSqlQuery& row) {
                       if (!slot)
                           slot = row.value(0).toInt();
                   });
    if (!found)
        CSqlStore::ErrorLog(
            QStringLiteral("database insert device failed, select* from devices, device name = %1 "
                           ",deviceid=%2 ,channel=%3")
                .arg(latin1Field(record.szDeviceName))
                .arg(record.lDeviceID)
                .arg(record.nChannel));
    // Without an ID the row stays in the file but is not cached, and the result is still true
    // because the insert itself succeeded.
    if (slot) {
        stored.lID = *slot;
        cacheDevice(*slot, stored);
    }
    return true;
}

// The row ID alone decides between update and insert. AUTOINCREMENT hands out IDs from 1, so a
// record with lID 0 is normally inserted as a new row.
bool CHevloManager::insertDevice(Olvar_HevloDevice* record)
{
    if (!record)
        return false;
    bool exists = false;
    if (!_db.select(QStringLiteral("SELECT ID FROM Devices WHERE ID=?"), {record->lID},
                    [&](const QSqlQuery&) { exists = true; })) {
        CSqlStore::ErrorLog(QLatin1String(kDeviceQueryFailed));
        qCDebug(lcEngineStore) << "CHevloManager::insertDevice" << _db.lastError();
        return false;
    }
    if (exists)
        return writeDevice(*record, false);
    if (!writeDevice(*record, true))
        return false;
    // Taken only after writeDevice has returned, because cacheDevice locks the same non-recursive
    // mutex. The loop hands the assigned slot back in lID, which run() tests afterwards; with no
    // cached match, lID stays as it was.
    std::lock_guard lock(m_mutexDevice);
    for (const auto& [slot, cached] : m_recordDevInfoMap) {
        if (cached->lDeviceID == record->lDeviceID && cached->nChannel == record->nChannel) {
            record->lID = slot;
            break;
        }
    }
    return true;
}

bool CHevloManager::updateDevice(Olvar_HevloDevice* record)
{
    return record && writeDevice(*record, false);
}

// The two removals match differently: the cached slot must agree in ID, device and channel, while
// the file loses each row with that device and channel. The cache entry goes first and is not put
// back if the DELETE fails.
bool CHevloManager::removeDevice(const Olvar_HevloDevice* record)
{
    if (!record)
        return false;
    {
        std::lock_guard lock(m_mutexDevice);
        for (auto it = m_recordDevInfoMap.begin(); it != m_recordDevInfoMap.end(); ++it) {
            const Olvar_HevloDevice& cached = *it->second;
            if (cached.lID == record->lID && cached.lDeviceID == record->lDeviceID &&
                cached.nChannel == record->nChannel) {
                m_recordDevInfoMap.erase(it);
                // The erase invalidates the iterator, so the loop has to end here.
                break;
            }
        }
    }
    return _db.exec(QStringLiteral("DELETE FROM Devices WHERE DeviceID=? AND RecordChannel=?"),
                    {record->lDeviceID, record->nChannel});
}

// Adds or overwrites slots but drops none: one whose row is gone stays cached until removeDevice
// or DealDevicesAboutLoginAndLogout takes it out. A failed query leaves the cache as it was.
bool CHevloManager::readAllDevices()
{
    const int clientType = CDataCenter::Instance()->m_nOlvarClientType;
    if (clientType != OlvarClientType_Korvi && clientType != OlvarClientType_Hevlo)
        return true;
    qCDebug(lcEngineStore) << "CHevloManager::readAllDevices, client type" << clientType;
    // Rows are collected first and cached after the query, so m_mutexDevice is not held during
    // file access and cacheDevice can take it for each row.
    std::vector<Olvar_HevloDevice> rows;
    const bool read = _db.select(QStringLiteral("SELECT * FROM Devices"), {}, [&](const QSqlQuery& row) {
        if (rows.size() < kHevloSlotCount)
            rows.push_back(readDevice(row));
    });
    if (!read) {
        CSqlStore::ErrorLog(QLatin1String(kDeviceQueryFailed));
        return true;
    }
    for (const Olvar_HevloDevice& record : rows) {
        cacheDevice(record.lID, record);
        if (clientType == OlvarClientType_Hevlo)
            qCDebug(lcEngineStore) << "hevlo slot" << record.lID << "device" << record.lDeviceID << "channel"
                                   << record.nChannel;
    }
    return true;
}

int CHevloManager::getAllHevloDevices(Olvar_HevloDevice* buffer, int nNum)
{
    if (!buffer)
        return 0;
    // A zero or negative nNum gives a limit that stops the loop before the first copy, so the
    // result is 0.
    const int limit = std::min(nNum, kHevloSlotCount);
    int copied = 0;
    std::lock_guard lock(m_mutexDevice);
    for (const auto& [slot, cached] : m_recordDevInfoMap) {
        if (copied >= limit)
            break;
        // Slots without a positive device ID are skipped and the rest are packed in slot order, so
        // the index in the buffer is not the slot number; lID tells that.
        if (cached->lDeviceID > 0)
            buffer[copied++] = *cached;
    }
    return copied;
}

// A failed query is logged and answers false, the same as a device that is not there.
bool CHevloManager::isExistingDeviceOnHevloByID(int lDeviceID, int nSource)
{
    if (nSource == 0) {
        bool exists = false;
        if (!_db.select(QStringLiteral("SELECT ID FROM Devices WHERE DeviceID=?"), {lDeviceID},
                        [&](const QSqlQuery&) { exists = true; })) {
            CSqlStore::ErrorLog(QLatin1String(kDeviceQueryFailed));
            return false;
        }
        return exists;
    }
    if (nSource != 1)
        return false;
    std::lock_guard lock(m_mutexDevice);
    for (const auto& [slot, cached] : m_recordDevInfoMap)
        if (cached->lDeviceID == lDeviceID)
            return true;
    return false;
}

// Answers with the slot's row ID rather than a flag, 0 meaning not planned. If slots 4 and 9 hold
// the same device and channel, either source gives 4, as the query and the map both run in
// ascending order.
int CHevloManager::isDeviceChannelNeedRecordByDeviceIDandChannel(int lDeviceID, int nChannel, int nSource)
{
    if (nSource == 0) {
        std::optional<int> slot;
        if (!_db.select(
                QStringLiteral("SELECT ID FROM Devices WHERE DeviceID=? AND RecordChannel=? ORDER BY ID"),
                {lDeviceID, nChannel}, [&](const QSqlQuery& row) {
                    if (!slot)
                        slot = row.value(0).toInt();
                })) {
            CSqlStore::ErrorLog(QLatin1String(kDeviceQueryFailed));
            return 0;
        }
        return slot.value_or(0);
    }
    if (nSource != 1)
        return 0;
    std::lock_guard lock(m_mutexDevice);
    for (const auto& [slot, cached] : m_recordDevInfoMap)
        if (cached->lDeviceID == lDeviceID && cached->nChannel == nChannel)
            return cached->lID;
    return 0;
}

// The loop does not stop at a match, so the highest matching slot decides. The stream is then
// reduced to 0 or 1: a stored 2 gives 1, while a negative value or an unplanned channel gives 0.
int CHevloManager::getStreamTypeByDeviceIDandChannel(int lDeviceID, int nChannel)
{
    int stream = 0;
    std::lock_guard lock(m_mutexDevice);
    for (const auto& [slot, cached] : m_recordDevInfoMap)
        if (cached->lDeviceID == lDeviceID && cached->nChannel == nChannel)
            stream = cached->nStreamType;
    return stream > 0 ? 1 : 0;
}

// Writes the seven days one by one, updating a day that has a row and inserting one that has not.
// A failed day does not end the loop, so the result can be false with some days already written;
// the cached week is then left unchanged.
bool CHevloManager::insertHevloTime(const Olvar_HevloTime* week)
{
    if (!week)
        return false;
    bool allWritten = true;
    for (int d = 0; d < kDaysPerWeek; ++d) {
        // If the lookup itself fails this stays false, and the insert is tried.
        bool exists = false;
        if (!_db.select(QStringLiteral("SELECT ID FROM Time WHERE DeviceID=? AND Channel=? AND WeekDay=?"),
                        {week->lDevID, week->nChannel, d}, [&](const QSqlQuery&) { exists = true; }))
            qCDebug(lcEngineStore) << "CHevloManager::insertHevloTime" << _db.lastError();
        if (exists) {
            // The call stands left of the && so that it runs even after an earlier day has failed.
            allWritten = updateHevloTime(week, d) && allWritten;
            continue;
        }
        // The placeholders must match the bound values: three for device, channel and weekday,
        // then one for PeriodNum and three for each period. Four periods would need 3 + 13 = 16.
        const bool inserted =
            _db.exec(QStringLiteral("INSERT INTO Time (DeviceID,Channel,WeekDay,%1) VALUES (?,?,?%2)")
                         .arg(timeColumns(), QStringLiteral(",?").repeated(1 + 3 * kHevloPeriodCount)),
                     QVariantList{week->lDevID, week->nChannel, d} + dayValues(week->stRecordPanInfo[d]));
        CSqlStore::ErrorLog(QStringLiteral("database insert Time, result = %1").arg(inserted ? 1 : 0));
        allWritten = inserted && allWritten;
    }
    // The recordings look plans up in the copy read at login: a plan saved since is used at once.
    if (allWritten) {
        std::lock_guard lock(m_mutexTime);
        m_recordTimeInfoMap[weekKey(week->lDevID, week->nChannel)] = std::make_unique<Olvar_HevloTime>(*week);
    }
    return allWritten;
}

// Changes only the file; insertHevloTime, which calls this for days that exist, replaces the
// cached week itself.
bool CHevloManager::updateHevloTime(const Olvar_HevloTime* week, int nIndex)
{
    if (!week || nIndex < -1 || nIndex >= kDaysPerWeek)
        return false;
    // An index of 3 gives the range 3 to 3, and -1 gives 0 to 6.
    const int first = nIndex == -1 ? 0 : nIndex;
    const int last = nIndex == -1 ? kDaysPerWeek - 1 : nIndex;
    QStringList set;
    for (const QString& column : timeColumns().split(QLatin1Char(',')))
        set << column + QStringLiteral("=?");
    bool allWritten = true;
    for (int d = first; d <= last; ++d) {
        // The day's values are bound before the keys because the SET list stands before the WHERE
        // clause.
        const bool updated =
            _db.exec(QStringLiteral("UPDATE Time SET %1 WHERE DeviceID=? AND Channel=? AND WeekDay=?")
                         .arg(set.join(QLatin1Char(','))),
                     dayValues(week->stRecordPanInfo[d]) + QVariantList{week->lDevID, week->nChannel, d});
        if (!updated) {
            qCDebug(lcEngineStore) << "CHevloManager::updateHevloTime" << _db.lastError();
            CSqlStore::ErrorLog(QStringLiteral("database insert Time, result = 0"));
        }
        allWritten = updated && allWritten;
    }
    return allWritten;
}

// The cached week is dropped only after the file has accepted the DELETE, so a failure leaves both
// as they were.
bool CHevloManager::removeHevloTime(const Olvar_HevloTime* week)
{
    if (!week || !_db.exec(QStringLiteral("DELETE FROM Time WHERE DeviceID=? AND Channel=?"),
                           {week->lDevID, week->nChannel}))
        return false;
    std::lock_guard lock(m_mutexTime);
    m_recordTimeInfoMap.erase(weekKey(week->lDevID, week->nChannel));
    return true;
}

bool CHevloManager::readAllHevloTime()
{
    // Held for the whole query, since the row callback fills the map. The callback must therefore
    // not call anything that takes m_mutexTime.
    std::lock_guard lock(m_mutexTime);
    bool result = false;
    _db.select(QStringLiteral("SELECT * FROM Time ORDER BY ID"), {}, [&](const QSqlQuery& row) {
        const int device = row.value(1).toInt();
        const int channel = row.value(2).toInt();
        const qlonglong day = row.value(3).toLongLong();
        // The weekday indexes the week's array, so a row outside 0 to 6 is skipped. It is read as
        // 64 bits so that a large number is tested before any narrowing.
        if (day < 0 || day >= kDaysPerWeek)
            return;
        std::unique_ptr<Olvar_HevloTime>& week = m_recordTimeInfoMap[weekKey(device, channel)];
        if (!week)
            week = std::make_unique<Olvar_HevloTime>();
        week->lDevID = device;
        week->nChannel = channel;
        // Rows arrive by ascending ID, so if a day has two rows the later one stands. The result
        // is true once one usable row was read.
        readDay(row, week->stRecordPanInfo[day]);
        result = true;
    });
    return result;
}

int CHevloManager::getHevloTimeByIDandChannel(Olvar_HevloTime* week, int lDeviceID, int nChannel, int nSource)
{
    if (!week)
        return 0;
    if (nSource == 1) {
        std::lock_guard lock(m_mutexTime);
        for (const auto& [key, cached] : m_recordTimeInfoMap) {
            if (cached->lDevID == lDeviceID && cached->nChannel == nChannel) {
                *week = *cached;
                return 1;
            }
        }
        return 0;
    }
    if (nSource != 0)
        return 0;
    // From the file, only days that have a row are filled in. The others keep what the caller's
    // record held, so it should be cleared before the call.
    int result = 0;
    for (int d = 0; d < kDaysPerWeek; ++d) {
        const bool read = _db.select(QStringLiteral("SELECT * FROM Time WHERE DeviceID=? AND Channel=? AND "
                                                    "WeekDay=? ORDER BY ID"),
                                     {lDeviceID, nChannel, d}, [&](const QSqlQuery& row) {
                                         week->lDevID = lDeviceID;
                                         week->nChannel = nChannel;
                                         readDay(row, week->stRecordPanInfo[d]);
                                         result = 1;
                                     });
        if (!read)
            result = 0;
    }
    return result;
}

// Opens the settings anew on each call and keeps no copy, because the other side of the handshake
// changes the key too. A missing key reads as 0, unchanged.
int CHevloManager::GetHevloType()
{
    const CIniSettings ini(globalSettingsFile());
    return ini.value(QStringLiteral("Hevlo/HevloType"), 0).toInt();
}

bool CHevloManager::SetHevloType(int nValue)
{
    CIniSettings ini(globalSettingsFile());
    ini.setValue(QStringLiteral("Hevlo/HevloType"), nValue);
    return ini.sync();
}

void CHevloManager::CheckRecordChangeType()
{
    const int value = GetHevloType();
    switch (CDataCenter::Instance()->m_nOlvarClientType) {
    // This side only clears the key. Values 0 to 3 stand, so a change not yet taken is kept, while
    // 4, set once the change has been read, is outside the range and goes back to 0.
    case OlvarClientType_Korvi:
        if (value < HevloInfoChangeType_UnChange || value > HevloInfoChangeType_Time)
            SetHevloType(HevloInfoChangeType_UnChange);
        break;
    case OlvarClientType_Hevlo:
        // The reload comes before the key moves to 4. Set earlier, the key could return to 0 and
        // let the worker write the next record during the read. So 1 or 3 becomes 4 in one check
        // and 4 becomes 0 in a later one; 2 is left alone.
        if (value == HevloInfoChangeType_Devcies) {
            readAllDevices();
            SetHevloType(HevloInfoChangeType_FinishReadChange);
        } else if (value == HevloInfoChangeType_Time) {
            readAllHevloTime();
            SetHevloType(HevloInfoChangeType_FinishReadChange);
        } else if (value == HevloInfoChangeType_FinishReadChange) {
            SetHevloType(HevloInfoChangeType_UnChange);
        }
        break;
    default:
        break;
    }
}

int CHevloManager::CheckRecordChangeTypeThread(void* param)
{
    if (param)
        static_cast<CHevloManager*>(param)->CheckRecordChangeType();
    return 1;
}

void CHevloManager::StartCheckRecordChangeTypeThread()
{
    // A check still running after its bound is left to finish rather than destroyed under its thread.
    if (!StopCheckRecordChangeTypeThread())
        return;
    // Replacing the pointer destroys the previous QThread, which must have finished by then; the
    // wait above makes sure of it.
    m_threadCheckRecordChangeType.reset(QThread::create([this] {
        CheckRecordChangeTypeThread(this);
        // A Qt database connection may be used only in the thread that created it, so the close
        // has to run in this thread, as its last step.
        _db.closeThreadConnection();
    }));
    m_threadCheckRecordChangeType->start(QThread::InheritPriority);
}

// Nothing tells the check to end early; this only waits up to kCheckStopMs for it. With no check
// started the answer is true.
bool CHevloManager::StopCheckRecordChangeTypeThread()
{
    return !m_threadCheckRecordChangeType ||
           m_threadCheckRecordChangeType->wait(QDeadlineTimer(kCheckStopMs));
}

bool CHevloManager::stop()
{
    {
        // Setting the flag under the wake mutex keeps it from falling between the worker's test
        // and its sleep, where the notification would be lost. The flag is never cleared, so a
        // worker started after this ends at once.
        std::lock_guard lock(m_mutexWake);
        m_bExit = true;
    }
    m_wake.notify_all();
    return wait(QDeadlineTimer(kWorkerStopMs));
}

// The record is copied, and its password must be plain, as writeDevice ciphers it. The list lock
// is released before wakeWorker: the worker takes the list locks while holding m_mutexWake, so the
// opposite order here could deadlock.
void CHevloManager::QueueDevice(const Olvar_HevloDevice& record)
{
    {
        std::lock_guard lock(m_mutexDeviceList);
        m_deviceList.push_back(record);
    }
    wakeWorker();
}

void CHevloManager::QueueTime(const Olvar_HevloTime& week)
{
    {
        std::lock_guard lock(m_mutexTimeList);
        m_timeList.push_back(week);
    }
    wakeWorker();
}

bool CHevloManager::hasQueued()
{
    // Both mutexes are taken together by scoped_lock, which avoids a deadlock whatever order other
    // code takes them in.
    std::scoped_lock lock(m_mutexDeviceList, m_mutexTimeList);
    return !m_deviceList.empty() || !m_timeList.empty();
}

void CHevloManager::wakeWorker()
{
    // Taking the lock once orders this after the worker's last look at the queues.
    {
        std::lock_guard lock(m_mutexWake);
    }
    // The worker has by now either seen the new record in its test or is already waiting, so this
    // notification reaches it.
    m_wake.notify_all();
}

// Writes at most one record a pass and reads the key again before the next; weeks are taken only
// when no device is queued. The exit flag is tested between records, so those still queued at a
// stop are not written.
void CHevloManager::run()
{
    while (!m_bExit) {
        bool wrote = false;
        if (GetHevloType() == HevloInfoChangeType_UnChange) {
            std::optional<Olvar_HevloDevice> device;
            {
                std::lock_guard lock(m_mutexDeviceList);
                if (!m_deviceList.empty()) {
                    device = m_deviceList.front();
                    m_deviceList.pop_front();
                }
            }
            if (device) {
                insertDevice(&*device);
                // The change is announced only with the last slot, so a full table of 36 devices
                // goes through while the key is still 0 and is reloaded once.
                if (device->lID == kHevloSlotCount)
                    SetHevloType(HevloInfoChangeType_Devcies);
                wrote = true;
            } else {
                std::optional<Olvar_HevloTime> week;
                {
                    std::lock_guard lock(m_mutexTimeList);
                    if (!m_timeList.empty()) {
                        week = m_timeList.front();
                        m_timeList.pop_front();
                    }
                }
                if (week) {
                    insertHevloTime(&*week);
                    // Each week is announced by itself, so a second queued week waits until the
                    // key has gone from 3 through 4 back to 0.
                    SetHevloType(HevloInfoChangeType_Time);
                    wrote = true;
                }
            }
        }
        if (!wrote) {
            // With nothing queued the worker sleeps until a record or the stop comes.
            std::unique_lock lock(m_mutexWake);
            // Something queued means the key was not 0, or the record came after the look above.
            // Only the exit flag ends this wait early: testing the queues too would return at once
            // and spin. The key is thus read again every 200 ms.
            if (hasQueued())
                m_wake.wait_for(lock, std::chrono::milliseconds(kHandshakePollMs),
                                [this] { return m_bExit.load(); });
            else
                m_wake.wait(lock, [this] { return m_bExit || hasQueued(); });
        }
    }
    _db.closeThreadConnection();
}

// Replaces the whole backup table. It shares m_mutexDevice with the cache, so the two can be
// compared and merged under one lock.
void CHevloManager::SetBackupDevices(const std::map<int, Olvar_HevloDevice>& plan)
{
    std::lock_guard lock(m_mutexDevice);
    m_recordDevInfoMapForBackup.clear();
    for (const auto& [slot, record] : plan)
        m_recordDevInfoMapForBackup[slot] = std::make_unique<Olvar_HevloDevice>(record);
}

void CHevloManager::DealDevicesInfoByReadAllAgain(const Olvar_HevloDevice* oldRecord,
                                                  const Olvar_HevloDevice* newRecord)
{
    IRecordPlanHost* host = IRecordPlanHost::Get();
    if (!oldRecord || !host)
        return;
    if (newRecord && newRecord->lDeviceID == oldRecord->lDeviceID &&
        newRecord->nChannel == oldRecord->nChannel)
        return;
    // Windows count from 0 and slots from 1. If slot 3 goes from channel 1 to channel 2 of the
    // same device, window 2 is closed and then opened on channel 2; with another device or no new
    // record it is only closed.
    host->CloseVideobyWnd(oldRecord->lID - 1, 0);
    if (newRecord && newRecord->lDeviceID == oldRecord->lDeviceID)
        host->OpenVideo(static_cast<uint32_t>(newRecord->lDeviceID), newRecord->nChannel, newRecord->lID - 1,
                        StreamType_Extra, 1, 1, 0, true);
}

// SetBackupDevices has to come before each call: the backup is emptied at the end, and an empty
// one counts as a plan without devices, which clears slots 1 to 36. Without a host the cache is
// still brought in line.
void CHevloManager::DealDevicesAboutLoginAndLogout()
{
    IRecordPlanHost* host = IRecordPlanHost::Get();
    std::vector<Olvar_HevloDevice> leaving;
    {
        std::lock_guard lock(m_mutexDevice);
        for (int slot = 1; slot <= kHevloSlotCount; ++slot) {
            const auto cached = m_recordDevInfoMap.find(slot);
            if (cached == m_recordDevInfoMap.end())
                continue;
            // Only the device ID is compared, over all backup slots, so a device that merely moved
            // to another slot or channel is not logged out.
            bool stays = false;
            for (int other = 1; other <= kHevloSlotCount && !stays; ++other) {
                const auto backup = m_recordDevInfoMapForBackup.find(other);
                stays = backup != m_recordDevInfoMapForBackup.end() &&
                        backup->second->lDeviceID == cached->second->lDeviceID;
            }
            // Copied by value, because the lock is released before the host calls and the cached
            // entry may change meanwhile.
            if (!stays)
                leaving.push_back(*cached->second);
        }
    }
    // The monitor handler is asked outside the cache lock.
    if (host) {
        for (const Olvar_HevloDevice& record : leaving) {
            host->CloseVideobyWnd(record.lID - 1, 0);
            const uint32_t device = static_cast<uint32_t>(record.lDeviceID);
            host->NotifyLogoutDevice(device, host->DeviceLoginHandle(device));
        }
    }
    {
        std::lock_guard lock(m_mutexDevice);
        // With devices A and B cached in slots 1 and 2 and a backup of B in 1 and C in 3, slot 1
        // is overwritten with B, slot 2 is erased and slot 3 is created for C.
        for (int slot = 1; slot <= kHevloSlotCount; ++slot) {
            const auto backup = m_recordDevInfoMapForBackup.find(slot);
            const auto cached = m_recordDevInfoMap.find(slot);
            if (backup == m_recordDevInfoMapForBackup.end()) {
                if (cached != m_recordDevInfoMap.end())
                    m_recordDevInfoMap.erase(cached);
            } else if (cached != m_recordDevInfoMap.end()) {
                *cached->second = *backup->second;
            } else {
                m_recordDevInfoMap[slot] = std::make_unique<Olvar_HevloDevice>(*backup->second);
            }
        }
        m_recordDevInfoMapForBackup.clear();
    }
    // Comes last and outside the lock, when the cache already equals the new plan.
    if (host)
        host->ReadAllDevInfoFormDB();
}
