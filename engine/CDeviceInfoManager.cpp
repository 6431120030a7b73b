/*
 * Keeps device and group records in two id-keyed caches and, for a local account, mirrors them in
 * the user's devices.db. Lookups and the First/Next walks read the caches alone; inserts, updates
 * and removals change both sides, and the readAll methods rebuild a cache from its table. Other
 * account types have no database and get their ids from the cache. One mutex guards the database
 * and one each cache; the database mutex is never held together with a cache mutex. The cache
 * mutexes are taken again by nested calls, so they must be recursive.
 */
#include "CDeviceInfoManager.h"

#include "CDeviceBackup.h"
#include "FixedText.h"
#include "SqlStoreHelpers.h"
#include "global/CDataCenter.h"
#include "global/PasswordCipher.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// The connection is opened and removed under this one name.
const QString kConnection = QStringLiteral("devices");
const QString kDefaultGroup = QStringLiteral("Default Group");
// The order matters: readAllDevicesFromDB selects these columns as listed and reads them by
// position. The list also serves as the schema check and as the set of column names an import
// accepts.
const QStringList kDeviceColumns = {QStringLiteral("ID"),          QStringLiteral("GroupID"),
                                    QStringLiteral("Name"),        QStringLiteral("Address"),
                                    QStringLiteral("Port"),        QStringLiteral("CloudID"),
                                    QStringLiteral("MAC"),         QStringLiteral("UserName"),
                                    QStringLiteral("Password"),    QStringLiteral("AnalogChan"),
                                    QStringLiteral("DigitalChan"), QStringLiteral("AlarmChan"),
                                    QStringLiteral("DeviceType"),  QStringLiteral("LoginType"),
                                    QStringLiteral("Vendor"),      QStringLiteral("AlarmInputChan")};
const QStringList kGroupColumns = {QStringLiteral("ID"), QStringLiteral("Name")};
// The stored password text of the longest password a record can hold (63 bytes) is 128 digits.
constexpr std::size_t kPasswordTextSize = 256;

// Compares the used bytes of a field, which may fill all N bytes without a terminator. Lengths are
// compared first, so a field "cam1" (4) does not match the text "cam" (3).
template <std::size_t N> bool FieldEquals(const char (&field)[N], const QByteArray& text)
{
    return strnlen(field, N) == static_cast<std::size_t>(text.size()) &&
           std::memcmp(field, text.constData(), static_cast<std::size_t>(text.size())) == 0;
}

template <std::size_t N> QString Latin1Field(const char (&field)[N])
{
    return QString::fromLatin1(field, static_cast<qsizetype>(strnlen(field, N)));
}

template <std::size_t N> void SetLatin1Field(char (&field)[N], const QVariant& value)
{
    CopyFixedText(field, N, value.toString().toLatin1());
}

template <std::size_t N> void SetLocalField(char (&field)[N], const QVariant& value)
{
    CopyFixedText(field, N, value.toString().toLocal8Bit());
}

// Every text field ends inside its field, so the cache holds what the file will give back.
template <std::size_t N> void Terminate(char (&field)[N])
{
    // The QByteArray holds its own copy, so CopyFixedText does not read from the field it is
    // writing.
    const QByteArray text(field, static_cast<qsizetype>(strnlen(field, N)));
    CopyFixedText(field, N, text);
}

// Run on a caller's record before it is cached or stored. A text field added to Olvar_DeviceInfo
// has to be added here as well.
void TerminateTexts(Olvar_DeviceInfo& device)
{
    Terminate(device.name);
    Terminate(device.IP);
    Terminate(device.username);
    Terminate(device.password);
    Terminate(device.mac);
    Terminate(device.cloudSn);
}

// The whole stored text is deciphered; a text that does not decipher, or whose clear text would not
// fit the field whole, leaves the field empty.
void ReadStoredPassword(char (&field)[64], const QString& stored)
{
    QByteArray plain;
    // The key choice has to match the one runDeviceStatement encrypts with. The strict comparison
    // leaves a byte for the terminator: 63 bytes fit, 64 do not. Nothing clears the field on
    // failure, so it must be empty beforehand.
    if (DecryptString(stored.toLatin1(), plain, true) &&
        static_cast<std::size_t>(plain.size()) < sizeof(field))
        CopyFixedText(field, sizeof(field), plain);
}

QString SqlError(const QSqlQuery& query)
{
    return query.lastError().text();
}

} // namespace

// Loads no rows: a local account only gets its database opened here, and its caches stay empty
// until the readAll methods run. Other accounts start with the built-in group. Both cursors start
// at the end, so a GetNext call before its GetFirst returns null.
CDeviceInfoManager::CDeviceInfoManager()
{
    m_curIterDevInfo = m_devInfoMap.end();
    m_curIterGroupInfo = m_groupInfoMap.end();
    if (!isLocal()) {
        resetGroups();
        return;
    }
    openDatabase();
}

// Deletes the cached records outright, whatever their reference counts, so no pointer from a
// lookup may be used after this.
CDeviceInfoManager::~CDeviceInfoManager()
{
    {
        std::lock_guard lock(m_mutexDevice);
        for (auto& [id, device] : m_devInfoMap)
            delete device;
        m_devInfoMap.clear();
        m_nDevCount = 0;
    }
    {
        std::lock_guard lock(m_mutexGroup);
        for (auto& [id, group] : m_groupInfoMap)
            delete group;
        m_groupInfoMap.clear();
    }
    if (_dbase.isValid())
        _dbase.close();
    // Qt wants no QSqlDatabase object left on a connection when it is removed, so the member is
    // replaced by an empty one first.
    _dbase = QSqlDatabase();
    QSqlDatabase::removeDatabase(kConnection);
}

bool CDeviceInfoManager::isLocal() const
{
    return CDataCenter::Instance()->GetAccountType() == Account_Local;
}

// On each failure _dbase is left closed. The object still exists then, but its database statements
// fail.
void CDeviceInfoManager::openDatabase()
{
    const QString folder = CDataCenter::Instance()->GetUserDir();
    // Before any login there is no user folder, and the file must not land in the root folder.
    if (folder.isEmpty()) {
        WriteErrorLog(QStringLiteral("database devices open failed, no user is logged in"));
        return;
    }
    const QString path = QStringLiteral("%1/devices.db").arg(folder);
    qDebug() << "CDeviceInfoManager::CreateTable  TablePath:" << path;
    std::lock_guard lock(m_mutexDb);
    _dbase =
        OpenStoreDatabase(kConnection, path, QStringLiteral("database devices open failed, last error = "));
    if (!_dbase.isOpen())
        return;
    // The check comes before CreateTable, which would otherwise add tables to a foreign file.
    if (!SchemaFits(_dbase, {{QStringLiteral("Devices"), kDeviceColumns},
                             {QStringLiteral("Groups"), kGroupColumns}})) {
        // Left untouched: whatever the file holds is not ours to change.
        const QString text = QStringLiteral("%1 is not a device store").arg(path);
        ReportStoreError(QStringLiteral("database devices open failed, last error = ") + text, text);
        _dbase.close();
        return;
    }
    CreateTable();
}

// Takes no lock itself; openDatabase calls it with m_mutexDb held. AUTOINCREMENT is SQLite's
// keyword, and SQLite does not enforce VARCHAR lengths, so the up to 128 digits of a stored
// password fit the VARCHAR(64) column.
void CDeviceInfoManager::CreateTable()
{
    if (!isLocal()) {
        WriteErrorLog(QStringLiteral("Create devices table failed, account type is not Account_Local"));
        return;
    }
    QSqlQuery query(_dbase);
    // Both fail harmlessly when the tables exist.
    query.exec(
        QStringLiteral("create table Devices(ID INTEGER PRIMARY KEY AUTOINCREMENT, GroupID INTEGER NOT NULL, "
                       "Name VARCHAR(64) NOT NULL, Address VARCHAR(32), Port INTEGER NOT NULL, "
                       "CloudID VARCHAR(64), MAC VARCHAR(32), UserName VARCHAR(64) NOT NULL, "
                       "Password VARCHAR(64), AnalogChan INTEGER, DigitalChan INTEGER, AlarmChan INTEGER, "
                       "DeviceType INTEGER, LoginType INTEGER NOT NULL, Vendor INTEGER, "
                       "AlarmInputChan INTEGER)"));
    query.exec(QStringLiteral(
        "create table Groups(ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(64) NOT NULL)"));
}

// Walks the cache in id order and returns the first match, so among duplicates the lowest id wins.
// The test runs under the device mutex, but the returned pointer outlives the lock and still
// belongs to the cache.
Olvar_DeviceInfo* CDeviceInfoManager::findDevice(const std::function<bool(const Olvar_DeviceInfo&)>& match)
{
    std::lock_guard lock(m_mutexDevice);
    for (auto& [id, device] : m_devInfoMap) {
        if (match(*device))
            return device;
    }
    return nullptr;
}

// Null for an unknown id. updateDevice calls this with the device mutex already held.
Olvar_DeviceInfo* CDeviceInfoManager::getDeviceInfo(int32_t id)
{
    std::lock_guard lock(m_mutexDevice);
    auto it = m_devInfoMap.find(id);
    return it == m_devInfoMap.end() ? nullptr : it->second;
}

// Fields are compared as bytes against the text encoded once, rather than decoding every field.
Olvar_DeviceInfo* CDeviceInfoManager::getDeviceInfoByName(const QString& name)
{
    const QByteArray text = name.toLocal8Bit();
    return findDevice([&](const Olvar_DeviceInfo& d) { return FieldEquals(d.name, text); });
}

Olvar_DeviceInfo* CDeviceInfoManager::getDeviceInfoByIP(const QString& ip)
{
    const QByteArray text = ip.toLocal8Bit();
    return findDevice([&](const Olvar_DeviceInfo& d) { return FieldEquals(d.IP, text); });
}

// Finds a device by serial and MAC joined with an underscore. "SN123_00AB rest" has its underscore
// at 5, giving the serial "SN123"; the remainder "00AB rest" is cut at its space to "00AB". The
// first underscore splits, so a serial that contains one cannot be found this way.
Olvar_DeviceInfo* CDeviceInfoManager::getDeviceInfoByID(const QString& identifier)
{
    constexpr qsizetype kMaxIdentifierLen = 35;
    if (identifier.size() > kMaxIdentifierLen)
        return nullptr;
    const QByteArray text = identifier.toLocal8Bit();
    const qsizetype underscore = text.indexOf('_');
    // Covers both a missing underscore (-1) and an empty serial (0).
    if (underscore <= 0)
        return nullptr;
    const QByteArray serial = text.left(underscore);
    QByteArray mac = text.mid(underscore + 1);
    const qsizetype space = mac.indexOf(' ');
    mac = mac.left(space < 0 ? mac.size() : space).trimmed();
    // An empty MAC would match devices whose MAC field is empty.
    if (mac.isEmpty())
        return nullptr;
    return findDevice(
        [&](const Olvar_DeviceInfo& d) { return FieldEquals(d.cloudSn, serial) && FieldEquals(d.mac, mac); });
}

// Decodes each field as Latin-1 and compares characters, unlike the byte comparison of the lookups
// above.
Olvar_DeviceInfo* CDeviceInfoManager::getDeviceInfoByCloudID(const QString& cloudSn)
{
    return findDevice([&](const Olvar_DeviceInfo& d) { return Latin1Field(d.cloudSn) == cloudSn; });
}

// Devices that share a handle value resolve to the one with the lowest id.
Olvar_DeviceInfo* CDeviceInfoManager::getDeviceInfoByLoginID(int32_t handle)
{
    return findDevice([&](const Olvar_DeviceInfo& d) { return d.loginHandle == handle; });
}

Olvar_DeviceInfo* CDeviceInfoManager::getDeviceInfoByUpgradeLoginID(int32_t handle)
{
    return findDevice([&](const Olvar_DeviceInfo& d) { return d.loginHandleForUpgrade == handle; });
}

// The index is the zero-based position in id order, so it shifts when a device with a lower id is
// added or removed. It is counted from the start on each call.
Olvar_DeviceInfo* CDeviceInfoManager::getDeviceInfoByIndex(int n)
{
    std::lock_guard lock(m_mutexDevice);
    if (n < 0 || static_cast<std::size_t>(n) >= m_devInfoMap.size())
        return nullptr;
    return std::next(m_devInfoMap.begin(), n)->second;
}

// The inverse of getDeviceInfoByIndex: with ids 2, 5 and 9, id 5 gives 1 and index 1 gives device
// 5. An unknown id gives -1.
int CDeviceInfoManager::getDeviceIndex(int32_t id)
{
    std::lock_guard lock(m_mutexDevice);
    auto it = m_devInfoMap.find(id);
    return it == m_devInfoMap.end() ? -1 : static_cast<int>(std::distance(m_devInfoMap.begin(), it));
}

Olvar_DeviceGroupInfo* CDeviceInfoManager::getGroupInfo(int32_t id)
{
    std::lock_guard lock(m_mutexGroup);
    auto it = m_groupInfoMap.find(id);
    return it == m_groupInfoMap.end() ? nullptr : it->second;
}

// Searches from the highest id down, so the built-in group under id 0 comes last: a stored group
// also called "Default Group" is found before it.
Olvar_DeviceGroupInfo* CDeviceInfoManager::getGroupInfoByName(const QString& name)
{
    std::lock_guard lock(m_mutexGroup);
    for (auto it = m_groupInfoMap.rbegin(); it != m_groupInfoMap.rend(); ++it) {
        if (ReadFixedText(it->second->name) == name)
            return it->second;
    }
    return nullptr;
}

// Reads the row itself, past the cache. Returns -1 for a null pGroup, 0 for an account without a
// database, and otherwise 1, even when no row has the id; *pGroup then keeps what it held.
int CDeviceInfoManager::getGroupInfoFromDB(int32_t id, Olvar_DeviceGroupInfo* pGroup)
{
    if (!pGroup)
        return -1;
    if (!isLocal())
        return 0;
    std::lock_guard lock(m_mutexDb);
    QSqlQuery query(_dbase);
    query.prepare(QStringLiteral("select ID, Name from Groups where ID = ?"));
    query.addBindValue(id);
    if (query.exec() && query.next()) {
        pGroup->ID = query.value(0).toInt();
        SetLocalField(pGroup->name, query.value(1));
    }
    return 1;
}

// Rewinds the one cursor that all callers share, so two walks at the same time disturb each other.
// GetNextDevInfo locks the same mutex again.
Olvar_DeviceInfo* CDeviceInfoManager::GetFirstDevInfo()
{
    WriteErrorLog(QStringLiteral("Get first device info, device count = %1").arg(m_nDevCount.load()));
    std::lock_guard lock(m_mutexDevice);
    m_curIterDevInfo = m_devInfoMap.begin();
    return GetNextDevInfo();
}

Olvar_DeviceInfo* CDeviceInfoManager::GetNextDevInfo()
{
    std::lock_guard lock(m_mutexDevice);
    if (m_curIterDevInfo == m_devInfoMap.end())
        return nullptr;
    // The cursor moves on before the record is returned, so the caller may remove that device and
    // continue the walk.
    return (m_curIterDevInfo++)->second;
}

// The same walk over the groups, with a shared cursor of its own.
Olvar_DeviceGroupInfo* CDeviceInfoManager::GetFirstGroupInfo()
{
    std::lock_guard lock(m_mutexGroup);
    m_curIterGroupInfo = m_groupInfoMap.begin();
    return GetNextGroupInfo();
}

Olvar_DeviceGroupInfo* CDeviceInfoManager::GetNextGroupInfo()
{
    std::lock_guard lock(m_mutexGroup);
    if (m_curIterGroupInfo == m_groupInfoMap.end())
        return nullptr;
    return (m_curIterGroupInfo++)->second;
}

// Starts at count + 1 and goes up to the first id not in use. Ids 1, 2 and 4 give a count of 3, so
// 4 is tried, found used, and 5 is returned; the gap at 3 stays. Callers hold the mutex of the map
// that the test looks into.
int32_t CDeviceInfoManager::nextFreeId(int count, const std::function<bool(int32_t)>& used) const
{
    int32_t id = count + 1;
    while (used(id))
        ++id;
    return id;
}

// The cache stores its own copy, so the caller keeps ownership of the record passed in.
void CDeviceInfoManager::cacheDevice(int32_t id, const Olvar_DeviceInfo& device)
{
    auto* copy = new Olvar_DeviceInfo(device);
    copy->ID = id;
    // A count of 1 stands for the cache's own hold; whatever count or removal mark the source
    // record carried is not taken over.
    copy->atomicInt = 1;
    copy->bRemove = 0;
    std::lock_guard lock(m_mutexDevice);
    // An id that is already cached keeps its present record, since holders may point at it, and
    // the new copy is discarded.
    if (!m_devInfoMap.emplace(id, copy).second) {
        delete copy;
        return;
    }
    m_nDevCount = static_cast<int>(m_devInfoMap.size());
}

// Takes a record out of the cache; the caller holds the device mutex and passes a valid iterator,
// not end().
void CDeviceInfoManager::dropDevice(std::map<int32_t, Olvar_DeviceInfo*>::iterator it)
{
    // Erasing invalidates the iterator, so a walk standing on this device is moved to the next one
    // first.
    if (m_curIterDevInfo == it)
        ++m_curIterDevInfo;
    Olvar_DeviceInfo* device = it->second;
    m_devInfoMap.erase(it);
    m_nDevCount = static_cast<int>(m_devInfoMap.size());
    // The record is not deleted here because others may still hold it; the call gives up the
    // cache's hold.
    device->removeFromStore();
}

// Runs the insert and the update, which share their first 15 placeholders; the update has a 16th
// for the row's id. The caller holds m_mutexDb. False means the statement did not succeed, and the
// reason is logged.
bool CDeviceInfoManager::runDeviceStatement(const QString& sql, Olvar_DeviceInfo& device, bool bInsert)
{
    char stored[kPasswordTextSize] = {};
    // The password is encrypted before anything is sent, so a failure here leaves the table as it
    // was.
    if (!BlowfishEncrypt(device.password, stored, sizeof(stored), true)) {
        WriteErrorLog(QStringLiteral("database device password could not be protected, device name = %1")
                          .arg(ReadFixedText(device.name)));
        return false;
    }
    QSqlQuery query(_dbase);
    if (!query.prepare(sql)) {
        WriteErrorLog(QStringLiteral("database device statement failed: %1").arg(SqlError(query)));
        return false;
    }
    // Binding is by position: these calls must keep the column order of both SQL texts, from
    // GroupID to AlarmInputChan. Name and user name use one text conversion, address, serial and
    // MAC the Latin-1 one, the same split that readAllDevicesFromDB makes.
    query.addBindValue(device.lGroupID);
    query.addBindValue(ReadFixedText(device.name));
    query.addBindValue(Latin1Field(device.IP));
    query.addBindValue(device.port);
    query.addBindValue(Latin1Field(device.cloudSn));
    query.addBindValue(Latin1Field(device.mac));
    query.addBindValue(ReadFixedText(device.username));
    query.addBindValue(QString::fromLatin1(stored));
    query.addBindValue(device.analogChanNum);
    query.addBindValue(device.digtalChanNum);
    query.addBindValue(device.alarmChannelNum);
    query.addBindValue(device.devcType);
    query.addBindValue(device.loginType);
    query.addBindValue(device.vendorType);
    query.addBindValue(device.alarmInputNum);
    if (!bInsert)
        query.addBindValue(device.ID);
    if (!query.exec()) {
        WriteErrorLog(QStringLiteral("database device statement failed: %1").arg(SqlError(query)));
        return false;
    }
    // The new row's own id: a name is no key, so reading the row back by name could find another.
    if (bInsert)
        device.ID = query.lastInsertId().toInt();
    return true;
}

// Returns 1 and sets device.ID on success, 0 when the row could not be written; nothing is cached
// in that case. The caller's text fields are terminated either way.
int CDeviceInfoManager::insertDevice(Olvar_DeviceInfo& device)
{
    WriteErrorLog(
        QStringLiteral("database insert device, type = %1").arg(CDataCenter::Instance()->GetAccountType()));
    TerminateTexts(device);
    if (!isLocal()) {
        std::lock_guard lock(m_mutexDevice);
        // The id is chosen and used under one lock, so no other thread can take it in between.
        device.ID = nextFreeId(static_cast<int>(m_devInfoMap.size()),
                               [this](int32_t id) { return m_devInfoMap.count(id) != 0; });
        cacheDevice(device.ID, device);
        return 1;
    }
    // The statement works on a copy, and the id goes back to the caller only after success.
    Olvar_DeviceInfo row(device);
    bool inserted = false;
    {
        std::lock_guard lock(m_mutexDb);
        inserted = runDeviceStatement(
            QStringLiteral("insert into Devices(GroupID, Name, Address, Port, CloudID, MAC, "
                           "UserName, Password, AnalogChan, DigitalChan, AlarmChan, DeviceType, "
                           "LoginType, Vendor, AlarmInputChan) "
                           "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            row, true);
    }
    WriteErrorLog(QStringLiteral("account local: database insert device, result = %1").arg(inserted ? 1 : 0));
    if (!inserted)
        return 0;
    device.ID = row.ID;
    cacheDevice(device.ID, device);
    return 1;
}

// Changes the cached record first and the row second; a device that is not cached gives 0 without
// touching the database.
int CDeviceInfoManager::updateDevice(Olvar_DeviceInfo& device)
{
    TerminateTexts(device);
    {
        std::lock_guard lock(m_mutexDevice);
        Olvar_DeviceInfo* cached = getDeviceInfo(device.ID);
        if (!cached)
            return 0;
        // The cached count belongs to the holders of the cached record; everything else comes from the
        // caller.
        if (cached != &device) {
            // Copies the fields declared before atomicInt. A field declared from there on is not
            // covered and needs its own line, as bRemove has.
            std::memcpy(static_cast<void*>(cached), &device, offsetof(Olvar_DeviceInfo, atomicInt));
            cached->bRemove = device.bRemove;
        }
        device.atomicInt = cached->refCount().load();
    }
    if (!isLocal())
        return 1;
    std::lock_guard lock(m_mutexDb);
    return runDeviceStatement(
               QStringLiteral("update Devices set GroupID = ?, Name = ?, Address = ?, Port = ?, CloudID = ?, "
                              "MAC = ?, UserName = ?, Password = ?, AnalogChan = ?, DigitalChan = ?, "
                              "AlarmChan = ?, DeviceType = ?, LoginType = ?, Vendor = ?, AlarmInputChan = ? "
                              "where ID = ?"),
               device, false)
               ? 1
               : 0;
}

// Deletes the row first: if that fails, the device stays cached and the two sides still agree. An
// unknown id gives true, because a delete that matches no row is no error.
bool CDeviceInfoManager::removeDevice(int32_t id)
{
    if (isLocal()) {
        std::lock_guard lock(m_mutexDb);
        QSqlQuery query(_dbase);
        query.prepare(QStringLiteral("delete from Devices where ID = ?"));
        query.addBindValue(id);
        if (!query.exec()) {
            WriteErrorLog(
                QStringLiteral("database remove device %1 failed: %2").arg(id).arg(SqlError(query)));
            return false;
        }
    }
    std::lock_guard lock(m_mutexDevice);
    auto it = m_devInfoMap.find(id);
    if (it != m_devInfoMap.end())
        dropDevice(it);
    return true;
}

// Leaves just the built-in group, under key 0. Group records carry no reference count, so pointers
// from earlier group lookups end here.
void CDeviceInfoManager::resetGroups()
{
    std::lock_guard lock(m_mutexGroup);
    for (auto& [id, group] : m_groupInfoMap)
        delete group;
    m_groupInfoMap.clear();
    auto* builtIn = new Olvar_DeviceGroupInfo{};
    CopyFixedText(builtIn->name, kDefaultGroup);
    m_groupInfoMap.emplace(0, builtIn);
    // clear() invalidated the cursor; at the end position the next GetNextGroupInfo returns null.
    m_curIterGroupInfo = m_groupInfoMap.end();
}

// The id comes from the new row for a local account and from the cache otherwise, and is written
// back to the caller's record. The cache gets its own copy.
int CDeviceInfoManager::insertGroup(Olvar_DeviceGroupInfo& group)
{
    Terminate(group.name);
    if (isLocal()) {
        std::lock_guard lock(m_mutexDb);
        QSqlQuery query(_dbase);
        query.prepare(QStringLiteral("insert into Groups(Name) values(?)"));
        query.addBindValue(ReadFixedText(group.name));
        if (!query.exec() || !query.lastInsertId().isValid()) {
            WriteErrorLog(QStringLiteral("database insert group failed: %1").arg(SqlError(query)));
            return 0;
        }
        group.ID = query.lastInsertId().toInt();
    }
    std::lock_guard lock(m_mutexGroup);
    // With the built-in group alone the count is 1, so the first id handed out is 2.
    if (!isLocal())
        group.ID = nextFreeId(static_cast<int>(m_groupInfoMap.size()),
                              [this](int32_t id) { return m_groupInfoMap.count(id) != 0; });
    auto* copy = new Olvar_DeviceGroupInfo{};
    copy->ID = group.ID;
    CopyFixedText(copy->name, ReadFixedText(group.name));
    if (!m_groupInfoMap.emplace(group.ID, copy).second)
        delete copy;
    return 1;
}

// An id that is not cached gives 0 before any database work. The caller's record is const, so the
// name is terminated in the cached copy.
int CDeviceInfoManager::updateGroup(int32_t id, const Olvar_DeviceGroupInfo& group)
{
    {
        std::lock_guard lock(m_mutexGroup);
        auto it = m_groupInfoMap.find(id);
        if (it == m_groupInfoMap.end())
            return 0;
        *it->second = group;
        Terminate(it->second->name);
    }
    if (!isLocal())
        return 1;
    std::lock_guard lock(m_mutexDb);
    QSqlQuery query(_dbase);
    query.prepare(QStringLiteral("update Groups set Name = ? where ID = ?"));
    query.addBindValue(ReadFixedText(group.name));
    query.addBindValue(id);
    return query.exec() ? 1 : 0;
}

// Works in the opposite order to removeDevice: the cache entry goes first, and a failed delete is
// logged while the result stays true. Devices that name this group keep their lGroupID.
bool CDeviceInfoManager::removeGroup(int32_t id)
{
    {
        std::lock_guard lock(m_mutexGroup);
        auto it = m_groupInfoMap.find(id);
        if (it == m_groupInfoMap.end())
            return false;
        // As in dropDevice, the cursor leaves the entry before it is erased.
        if (m_curIterGroupInfo == it)
            ++m_curIterGroupInfo;
        delete it->second;
        m_groupInfoMap.erase(it);
    }
    if (isLocal()) {
        std::lock_guard lock(m_mutexDb);
        QSqlQuery query(_dbase);
        query.prepare(QStringLiteral("delete from Groups where ID = ?"));
        query.addBindValue(id);
        if (!query.exec())
            WriteErrorLog(QStringLiteral("database remove group %1 failed: %2").arg(id).arg(SqlError(query)));
    }
    return true;
}

// Collects the rows under the database mutex and replaces the cache afterwards under its own. A
// failed select returns early and leaves the cached devices as they were.
bool CDeviceInfoManager::readAllDevicesFromDB()
{
    std::vector<Olvar_DeviceInfo> rows;
    int size = -1;
    {
        std::lock_guard lock(m_mutexDb);
        QSqlQuery query(_dbase);
        if (!query.exec(QStringLiteral("select ") + kDeviceColumns.join(QStringLiteral(", ")) +
                        QStringLiteral(" from Devices"))) {
            WriteErrorLog(QStringLiteral("read all devices from db failed, select* from devices error"));
            return false;
        }
        // Used for the log line only; it is -1 where the driver cannot report a size, as with
        // SQLite.
        size = query.size();
        while (query.next()) {
            Olvar_DeviceInfo device;
            // The numbers are positions in kDeviceColumns. A NULL column reads as 0 or as an empty
            // text.
            device.ID = query.value(0).toInt();
            device.lGroupID = query.value(1).toInt();
            SetLocalField(device.name, query.value(2));
            SetLatin1Field(device.IP, query.value(3));
            device.port = query.value(4).toInt();
            SetLatin1Field(device.cloudSn, query.value(5));
            SetLatin1Field(device.mac, query.value(6));
            SetLocalField(device.username, query.value(7));
            ReadStoredPassword(device.password, query.value(8).toString());
            device.analogChanNum = query.value(9).toInt();
            device.digtalChanNum = query.value(10).toInt();
            device.alarmChannelNum = query.value(11).toInt();
            device.devcType = query.value(12).toInt();
            device.loginType = query.value(13).toInt();
            device.vendorType = query.value(14).toInt();
            device.alarmInputNum = query.value(15).toInt();
            rows.push_back(device);
        }
    }
    {
        std::lock_guard lock(m_mutexDevice);
        // Going through dropDevice keeps records usable for those who hold them. Such a holder
        // then has a different record from the one cached below under the same id.
        while (!m_devInfoMap.empty())
            dropDevice(m_devInfoMap.begin());
        m_curIterDevInfo = m_devInfoMap.end();
    }
    WriteErrorLog(QStringLiteral("real all devices from db, query size = %1").arg(size));
    for (const Olvar_DeviceInfo& device : rows)
        cacheDevice(device.ID, device);
    return true;
}

// Reads the rows first, so a failed select keeps the present groups. The built-in group is put in
// before the rows, and a row with id 0 would not replace it.
bool CDeviceInfoManager::readAllGroupsFromDB()
{
    std::vector<Olvar_DeviceGroupInfo> rows;
    {
        std::lock_guard lock(m_mutexDb);
        QSqlQuery query(_dbase);
        if (!query.exec(QStringLiteral("select ID, Name from Groups"))) {
            WriteErrorLog(QStringLiteral("read all groups from db failed, select* from groups err"));
            return false;
        }
        while (query.next()) {
            Olvar_DeviceGroupInfo group{};
            group.ID = query.value(0).toInt();
            SetLocalField(group.name, query.value(1));
            rows.push_back(group);
        }
    }
    resetGroups();
    std::lock_guard lock(m_mutexGroup);
    for (const Olvar_DeviceGroupInfo& group : rows) {
        auto* copy = new Olvar_DeviceGroupInfo(group);
        if (!m_groupInfoMap.emplace(group.ID, copy).second)
            delete copy;
    }
    return true;
}

// Writes one line per row to devices.backup in the folder; 0 on success, else -1. Rows are handed
// over as the table holds them, so passwords stay in their encrypted form. A table that cannot be
// read is left out.
int CDeviceInfoManager::ExportDeviceDB(const QString& folder)
{
    QStringList lines;
    {
        std::lock_guard lock(m_mutexDb);
        for (const QString& table : _dbase.tables()) {
            if (!table.startsWith(QStringLiteral("Devices")))
                continue;
            QSqlQuery query(_dbase);
            if (!query.exec(QStringLiteral("select * from ") +
                            _dbase.driver()->escapeIdentifier(table, QSqlDriver::TableName)))
                continue;
            while (query.next())
                lines.append(CDeviceBackup::FormatLine(table, query.record()));
        }
    }
    // QSaveFile writes to a temporary file and puts it in place on commit, so an earlier backup
    // survives a failed export.
    QSaveFile file(folder + QStringLiteral("/devices.backup"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return -1;
    QTextStream out(&file);
    for (const QString& line : lines)
        out << line << '\n';
    // The stream buffers its text, which has to reach the file before commit() closes it.
    out.flush();
    if (!file.commit()) {
        WriteErrorLog(QStringLiteral("Export devices failed: %1").arg(file.errorString()));
        return -1;
    }
    return 0;
}

// Adds the backup's rows to the table in one transaction. Of 10 lines, 7 new ones count as
// imported, 2 whose ID is taken as skipped and 1 with an unknown column as refused, and the result
// is still 0. The cache is not touched: readAllDevicesFromDB has to run before the new devices
// show up. *pResult is written on success only.
int CDeviceInfoManager::ImportDeviceDB(const QString& folder, SImportResult* pResult)
{
    QFile file(folder + QStringLiteral("/devices.backup"));
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    SImportResult result;
    // Held to the end, so no other method's statement falls into this transaction.
    std::lock_guard lock(m_mutexDb);
    if (!_dbase.isOpen() || !_dbase.transaction()) {
        WriteErrorLog(QStringLiteral("Import devices failed: the device store is not open"));
        return -1;
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty())
            continue;
        const std::optional<CDeviceBackup::SRow> row = CDeviceBackup::ParseLine(line);
        // Column names become part of the SQL text, where they cannot be bound as values, so each
        // must be one of the known names, in the same letter case.
        const bool known = row && row->strTable == QStringLiteral("Devices") &&
                           std::all_of(row->listColumns.cbegin(), row->listColumns.cend(),
                                       [](const QString& c) { return kDeviceColumns.contains(c); });
        if (!known) {
            ++result.nRefused;
            continue;
        }
        QStringList marks;
        // One mark per column: ID and Name give "insert into Devices(ID,Name) values(?,?)".
        marks.fill(QStringLiteral("?"), row->listColumns.size());
        QSqlQuery query(_dbase);
        query.prepare(QStringLiteral("insert into Devices(%1) values(%2)")
                          .arg(row->listColumns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        for (const QVariant& value : row->listValues)
            query.addBindValue(value);
        // A failed insert, such as a duplicate ID, undoes only itself in SQLite; the transaction
        // goes on with the next line.
        if (query.exec())
            ++result.nImported;
        else
            ++result.nSkipped;
    }
    // If the commit fails, none of the rows counted so far remain.
    if (!_dbase.commit()) {
        _dbase.rollback();
        WriteErrorLog(QStringLiteral("Import devices failed: %1").arg(_dbase.lastError().text()));
        return -1;
    }
    if (result.nRefused > 0) {
        const QString text =
            QStringLiteral("Import devices: %1 lines of devices.backup are not device records and "
                           "were not imported")
                .arg(result.nRefused);
        ReportStoreError(text, text);
    }
    if (pResult)
        *pResult = result;
    return 0;
}
