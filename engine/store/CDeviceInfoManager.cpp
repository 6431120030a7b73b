/*
 * Keeps the device and group lists in memory, keyed by id, and for a local account also in a
 * SQLite file; other accounts have the memory copy only. A local store starts empty and is filled
 * by readAllDevicesFromDB and readAllGroupsFromDB. Device inserts, updates and removals reach the
 * file first and the cache after it, so a failed statement leaves the cache as it was. Device
 * records are counted: the store has one reference, a CDeviceHold another, and lookups either copy
 * a record under the lock or return a bare pointer. Both mutexes are taken again by nested calls
 * on the same thread, so they have to be recursive. Export and import move the device table
 * through a text backup, line by line.
 */
#include "store/CDeviceInfoManager.h"

#include "FixedText.h"
#include "PasswordCipher.h"
#include "global/DeviceFields.h"
#include "global/EngineLog.h"
#include "global/PeerCounts.h"
#include "store/CDataCenter.h"
#include "store/CDeviceBackup.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <map>

namespace {

const QString kConnection = QStringLiteral("devices");
const QString kDefaultGroup = QStringLiteral("Default Group");
// The column list of the schema's first table. readAllDevicesFromDB selects these columns and
// reads them back by position, so a change of order in the schema has to be matched there.
const QStringList& kDeviceColumns = CDataFileCheck::DeviceStoreSchema().front().second;
// The stored password text of the longest password a record can hold (63 bytes) is 128 digits.
constexpr std::size_t kPasswordTextSize = 256;

// What each column of an imported backup line may hold. A null passes here; the table's own
// constraints decide on it.
using ValueRule = std::function<bool(const QVariant&)>;

// Both ends are allowed. The type has to be qlonglong exactly, so with the range 1 to 10 the
// integer 5 passes while the double 5.0 and the text '5' do not. The bounds are captured by value
// because the rule outlives this call.
ValueRule IntegerIn(qlonglong low, qlonglong high)
{
    return [=](const QVariant& value) {
        return value.typeId() == QMetaType::LongLong && value.toLongLong() >= low &&
               value.toLongLong() <= high;
    };
}

// Capacity is measured against the UTF-8 bytes and not the characters, so one accented letter may
// use up two. A blob value is refused, as only QString passes. Without a rule the length alone
// decides.
ValueRule TextOf(std::size_t capacity, bool (*rule)(const QByteArray&) = nullptr)
{
    return [=](const QVariant& value) {
        if (value.typeId() != QMetaType::QString)
            return false;
        const QByteArray text = value.toString().toUtf8();
        return FitsFixedText(capacity, text) && (!rule || rule(text));
    };
}

bool IsAddressOrEmpty(const QByteArray& text)
{
    return text.isEmpty() || IsDeviceAddress(text);
}

// Also the gate for column names: ImportDeviceDB writes the names of a line into its SQL text, and
// a name that is not a key of this table makes the line fail. The lookup is exact, so "id" is
// refused where "ID" passes.
bool IsImportableValue(const QString& column, const QVariant& value)
{
    constexpr qlonglong kMaxId = std::numeric_limits<int32_t>::max();
    // Built on the first call and kept, since the import asks once for each value of each line. A
    // new column of Devices needs an entry here before backups that contain it can be imported.
    static const std::map<QString, ValueRule> rules = {
        {QStringLiteral("ID"), IntegerIn(1, kMaxId)},
        {QStringLiteral("GroupID"), IntegerIn(0, kMaxId)},
        {QStringLiteral("Name"), TextOf(sizeof(Olvar_DeviceInfo::name), IsPrintableText)},
        {QStringLiteral("Address"), TextOf(sizeof(Olvar_DeviceInfo::IP), IsAddressOrEmpty)},
        {QStringLiteral("Port"), IntegerIn(kMinDevicePort, kMaxDevicePort)},
        {QStringLiteral("CloudID"), TextOf(sizeof(Olvar_DeviceInfo::cloudSn), IsPrintableText)},
        {QStringLiteral("MAC"), TextOf(sizeof(Olvar_DeviceInfo::mac), IsPrintableText)},
        {QStringLiteral("UserName"), TextOf(sizeof(Olvar_DeviceInfo::username))},
        {QStringLiteral("Password"), TextOf(kPasswordTextSize)},
        {QStringLiteral("AnalogChan"), IntegerIn(0, kMaxDeviceChannels)},
        {QStringLiteral("DigitalChan"), IntegerIn(0, kMaxDeviceChannels)},
        {QStringLiteral("AlarmChan"), IntegerIn(0, kMaxDeviceChannels)},
        {QStringLiteral("DeviceType"), IntegerIn(DeviceType_DVR, DeviceType_MVR)},
        {QStringLiteral("LoginType"), IntegerIn(DeviceLoginType_Auto, DeviceLoginType_IPV6)},
        {QStringLiteral("Vendor"), IntegerIn(DeviceVendor_Olv, DeviceVendor_Yadrel_Harlo)},
        {QStringLiteral("AlarmInputChan"), IntegerIn(0, kMaxDeviceChannels)},
    };
    const auto rule = rules.find(column);
    return rule != rules.end() && (value.isNull() || rule->second(value));
}

// The next line of the file without its end; nothing for a line longer than a backup line can be,
// which is read to its end and dropped.
std::optional<QString> ReadBackupLine(QIODevice& file)
{
    // The extra byte is for the line end: a line of 8192 bytes and its '\n' still arrives in one
    // read.
    QByteArray line = file.readLine(CDeviceBackup::kMaxLineLength + 1);
    if (line.endsWith('\n'))
        return QString::fromUtf8(line.chopped(1));
    // The last line of a file may lack its '\n' and is still a line.
    if (file.atEnd())
        return QString::fromUtf8(line);
    // Reads the rest in pieces so that the next call starts on a fresh line. A line of 20000 bytes
    // with its end is read as 8193, 8192 and 3615 bytes. The atEnd test stops the loop when an
    // overlong last line has no '\n'.
    do
        line = file.readLine(CDeviceBackup::kMaxLineLength);
    while (!line.endsWith('\n') && !file.atEnd());
    return std::nullopt;
}

// Comparing lengths first keeps "cam" from matching "cam1". strnlen stops at the field's size, so
// a field without a terminating zero is not read past its end. An empty text matches an empty
// field.
template <std::size_t N> bool FieldEquals(const char (&field)[N], const QByteArray& text)
{
    return strnlen(field, N) == static_cast<std::size_t>(text.size()) &&
           std::memcmp(field, text.constData(), static_cast<std::size_t>(text.size())) == 0;
}

// Turns each byte into one character, up to the first zero or the end of the field.
template <std::size_t N> QString Latin1Field(const char (&field)[N])
{
    return QString::fromLatin1(field, static_cast<qsizetype>(strnlen(field, N)));
}

// A null database value becomes an empty string and so an empty field.
template <std::size_t N> void SetLatin1Field(char (&field)[N], const QVariant& value)
{
    CopyFixedText(field, N, value.toString().toLatin1());
}

// For name and username, which are kept in the system's local encoding; the address, serial and
// MAC go through SetLatin1Field instead.
template <std::size_t N> void SetLocalField(char (&field)[N], const QVariant& value)
{
    CopyFixedText(field, N, value.toString().toLocal8Bit());
}

// A copy handed out is nobody's holder and was never in the store.
void CopyRecord(const Olvar_DeviceInfo& from, Olvar_DeviceInfo& to)
{
    // The byte copy brings the source's reference count and removal mark along, which is why both
    // are set again right after it. Callers hold m_mutexDevice, or the record could change halfway
    // through.
    std::memcpy(static_cast<void*>(&to), &from, sizeof to);
    to.atomicInt = 1;
    to.bRemove = 0;
}

// Every text field ends inside its field, so the cache holds what the file will give back.
template <std::size_t N> void Terminate(char (&field)[N])
{
    // The QByteArray has its own copy of the bytes, so the field is not source and target of the
    // copy at once.
    const QByteArray text(field, static_cast<qsizetype>(strnlen(field, N)));
    CopyFixedText(field, N, text);
}

// Run on the caller's record before it is stored, so the caller, the cache and the statement all
// see the same texts. A new text field of the record has to be added here too.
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
    // On failure the field is not written at all, so it must be empty on entry. A clear text of 63
    // bytes is taken; one of 64 is not, as it would leave no room for the terminating zero.
    QByteArray plain;
    if (DecryptString(stored.toLatin1(), plain, true) &&
        static_cast<std::size_t>(plain.size()) < sizeof(field))
        CopyFixedText(field, sizeof(field), plain);
}

// Takes plain progress lines as well as failures, so an entry in this log does not by itself mean
// an error.
void WriteErrorLog(const QString& text)
{
    CSqlStore::ErrorLog(text);
}

} // namespace

// The account type is read once, here. Both cursors start at the end, so asking for the next entry
// before the first one gives nothing. An account that is not local gets the built-in group at once
// and opens no file.
CDeviceInfoManager::CDeviceInfoManager()
    : _dbase(kConnection), m_bLocal(CDataCenter::Instance()->GetAccountType() == Account_Local)
{
    m_curIterDevInfo = m_devInfoMap.end();
    m_curIterGroupInfo = m_groupInfoMap.end();
    if (!isLocal()) {
        resetGroups();
        return;
    }
    openDatabase();
}

// Devices are given up through removeFromStore because others may still hold them; groups have no
// count and are deleted directly. Each mutex is released before the other is taken.
CDeviceInfoManager::~CDeviceInfoManager()
{
    {
        std::lock_guard lock(m_mutexDevice);
        // A login still running on a record holds it; the last holder frees it.
        for (auto& [id, device] : m_devInfoMap)
            device->removeFromStore();
        m_devInfoMap.clear();
        m_keys.Clear();
        m_nDevCount = 0;
    }
    {
        std::lock_guard lock(m_mutexGroup);
        for (auto& [id, group] : m_groupInfoMap)
            delete group;
        m_groupInfoMap.clear();
    }
}

bool CDeviceInfoManager::isLocal() const
{
    return m_bLocal;
}

void CDeviceInfoManager::openDatabase()
{
    const QString folder = CDataCenter::Instance()->GetUserDir();
    // Before any login there is no user folder, and the file must not land in the root folder.
    if (folder.isEmpty()) {
        WriteErrorLog(QStringLiteral("database devices open failed, no user is logged in"));
        return;
    }
    const QString path = QStringLiteral("%1/devices.db").arg(folder);
    qCDebug(lcEngineStore) << "CDeviceInfoManager::CreateTable  TablePath:" << path;
    // The tables are written as soon as the store is made: an empty file lost them and the devices.
    if (_dbase.open(path, QStringLiteral("database devices open failed, last error = "),
                    CDataFileCheck::DeviceStoreSchema(), CDataFileCheck::EEmpty::Damaged))
        CreateTable();
}

// AUTOINCREMENT keeps SQLite from giving the id of a deleted row to a new one, so an old id does
// not come to mean another device.
void CDeviceInfoManager::CreateTable()
{
    if (!isLocal()) {
        WriteErrorLog(QStringLiteral("Create devices table failed, account type is not Account_Local"));
        return;
    }
    // Both fail harmlessly when the tables exist.
    _dbase.execText(
        QStringLiteral("create table Devices(ID INTEGER PRIMARY KEY AUTOINCREMENT, GroupID INTEGER NOT NULL, "
                       "Name VARCHAR(64) NOT NULL, Address VARCHAR(32), Port INTEGER NOT NULL, "
                       "CloudID VARCHAR(64), MAC VARCHAR(32), UserName VARCHAR(64) NOT NULL, "
                       "Password VARCHAR(64), AnalogChan INTEGER, DigitalChan INTEGER, AlarmChan INTEGER, "
                       "DeviceType INTEGER, LoginType INTEGER NOT NULL, Vendor INTEGER, "
                       "AlarmInputChan INTEGER)"));
    // SQLite numbers these rows from 1, which leaves id 0 to the built-in group that exists only
    // in the cache.
    _dbase.execText(QStringLiteral(
        "create table Groups(ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(64) NOT NULL)"));
}

// Walks the devices in id order, so the lowest matching id wins. The lock ends with this call: a
// caller that goes on to use the pointer needs the lock around both, as copyFound has it.
Olvar_DeviceInfo* CDeviceInfoManager::findDevice(const std::function<bool(const Olvar_DeviceInfo&)>& match)
{
    std::lock_guard lock(m_mutexDevice);
    for (auto& [id, device] : m_devInfoMap) {
        if (match(*device))
            return device;
    }
    return nullptr;
}

// The index only narrows the search to candidate ids; match decides on the record itself. This
// costs far less than findDevice on a long list, but works only for fields the index has a key
// for.
Olvar_DeviceInfo* CDeviceInfoManager::findIndexed(CDeviceKeyIndex::Key key, const QByteArray& text,
                                                  const std::function<bool(const Olvar_DeviceInfo&)>& match)
{
    std::lock_guard lock(m_mutexDevice);
    for (int32_t id : m_keys.Find(key, text.toStdString())) {
        auto it = m_devInfoMap.find(id);
        if (it != m_devInfoMap.end() && match(*it->second))
            return it->second;
    }
    return nullptr;
}

// The pointer carries no reference and is good only while the caller keeps m_mutexDevice. Use
// copyDeviceInfo for a snapshot or holdDevice to keep the record.
Olvar_DeviceInfo* CDeviceInfoManager::getDeviceInfo(int32_t id)
{
    std::lock_guard lock(m_mutexDevice);
    auto it = m_devInfoMap.find(id);
    return it == m_devInfoMap.end() ? nullptr : it->second;
}

// Full scan for fields without an index key, such as the login handles. The search runs inside
// copyFound, under the same lock as the copy.
bool CDeviceInfoManager::copyMatch(const std::function<bool(const Olvar_DeviceInfo&)>& match,
                                   Olvar_DeviceInfo& out)
{
    return copyFound([&] { return findDevice(match); }, out);
}

// Fields are compared as bytes against the text encoded once, rather than decoding every field.
bool CDeviceInfoManager::copyDeviceInfoByName(const QString& name, Olvar_DeviceInfo& out)
{
    const QByteArray text = name.toLocal8Bit();
    return copyFound(
        [&] {
            return findIndexed(CDeviceKeyIndex::Key_Name, text,
                               [&](const Olvar_DeviceInfo& d) { return FieldEquals(d.name, text); });
        },
        out);
}

bool CDeviceInfoManager::copyDeviceInfoByIP(const QString& ip, Olvar_DeviceInfo& out)
{
    const QByteArray text = ip.toLocal8Bit();
    return copyFound(
        [&] {
            return findIndexed(CDeviceKeyIndex::Key_Address, text,
                               [&](const Olvar_DeviceInfo& d) { return FieldEquals(d.IP, text); });
        },
        out);
}

// Splits an identifier of the form serial_mac, with anything after a space ignored. "AB12_00:11:22
// x" has its underscore at 4, which gives the serial "AB12" and the MAC "00:11:22"; both must
// match the same record. The serial is looked up in the index and the MAC then picks among the
// devices found.
bool CDeviceInfoManager::copyDeviceInfoByID(const QString& identifier, Olvar_DeviceInfo& out)
{
    constexpr qsizetype kMaxIdentifierLen = 35;
    if (identifier.size() > kMaxIdentifierLen)
        return false;
    const QByteArray text = identifier.toLocal8Bit();
    const qsizetype underscore = text.indexOf('_');
    // Refuses a text without an underscore (-1) and one whose serial part is empty (0).
    if (underscore <= 0)
        return false;
    const QByteArray serial = text.left(underscore);
    QByteArray mac = text.mid(underscore + 1);
    // Without a space the whole remainder is the MAC. A space directly after the underscore leaves
    // an empty MAC, which is refused below rather than matched against devices that have none.
    const qsizetype space = mac.indexOf(' ');
    mac = mac.left(space < 0 ? mac.size() : space).trimmed();
    if (mac.isEmpty())
        return false;
    return copyFound(
        [&] {
            return findIndexed(CDeviceKeyIndex::Key_Serial, serial, [&](const Olvar_DeviceInfo& d) {
                return FieldEquals(d.cloudSn, serial) && FieldEquals(d.mac, mac);
            });
        },
        out);
}

// toLatin1 loses characters outside Latin-1, so the bytes used for the index may fit a serial that
// differs from the one asked for. The final comparison is therefore made on the decoded text.
bool CDeviceInfoManager::copyDeviceInfoByCloudID(const QString& cloudSn, Olvar_DeviceInfo& out)
{
    return copyFound(
        [&] {
            return findIndexed(CDeviceKeyIndex::Key_Serial, cloudSn.toLatin1(),
                               [&](const Olvar_DeviceInfo& d) { return Latin1Field(d.cloudSn) == cloudSn; });
        },
        out);
}

// The extra condition is asked only of records whose handle matches, and an empty function accepts
// them. It lets a caller tell apart records that carry the same handle value.
bool CDeviceInfoManager::copyDeviceInfoByLoginID(int32_t handle, Olvar_DeviceInfo& out,
                                                 const std::function<bool(const Olvar_DeviceInfo&)>& also)
{
    return copyMatch([&](const Olvar_DeviceInfo& d) { return d.loginHandle == handle && (!also || also(d)); },
                     out);
}

bool CDeviceInfoManager::copyDeviceInfoByUpgradeLoginID(int32_t handle, Olvar_DeviceInfo& out)
{
    return copyMatch([&](const Olvar_DeviceInfo& d) { return d.loginHandleForUpgrade == handle; }, out);
}

// The index is a position in id order, not an id: with the ids 2, 5 and 9, index 1 is device 5.
// Positions shift when a device is added or removed, and reaching one takes n steps through the
// map.
Olvar_DeviceInfo* CDeviceInfoManager::getDeviceInfoByIndex(int n)
{
    std::lock_guard lock(m_mutexDevice);
    if (n < 0 || static_cast<std::size_t>(n) >= m_devInfoMap.size())
        return nullptr;
    return std::next(m_devInfoMap.begin(), n)->second;
}

// The reverse of getDeviceInfoByIndex: with the ids 2, 5 and 9, id 9 is at index 2. An unknown id
// gives -1.
int CDeviceInfoManager::getDeviceIndex(int32_t id)
{
    std::lock_guard lock(m_mutexDevice);
    auto it = m_devInfoMap.find(id);
    return it == m_devInfoMap.end() ? -1 : static_cast<int>(std::distance(m_devInfoMap.begin(), it));
}

// The common path of the copying lookups. The lock spans the search and the copy, so the record
// found cannot be dropped and freed in between. The search usually locks the same mutex again.
// When nothing is found, out is left untouched.
bool CDeviceInfoManager::copyFound(const std::function<Olvar_DeviceInfo*()>& find, Olvar_DeviceInfo& out)
{
    std::lock_guard lock(m_mutexDevice);
    const Olvar_DeviceInfo* device = find();
    if (device)
        CopyRecord(*device, out);
    return device != nullptr;
}

bool CDeviceInfoManager::copyDeviceInfo(int32_t id, Olvar_DeviceInfo& out)
{
    return copyFound([&] { return getDeviceInfo(id); }, out);
}

bool CDeviceInfoManager::copyDeviceInfoByIndex(int n, Olvar_DeviceInfo& out)
{
    return copyFound([&] { return getDeviceInfoByIndex(n); }, out);
}

// Starts a walk that copyNextDevInfo continues. The cursor is a member of the store, not of the
// caller, so a second walk started meanwhile moves the first one too.
bool CDeviceInfoManager::copyFirstDevInfo(Olvar_DeviceInfo& out)
{
    WriteErrorLog(QStringLiteral("Get first device info, device count = %1").arg(m_nDevCount.load()));
    std::lock_guard lock(m_mutexDevice);
    m_curIterDevInfo = m_devInfoMap.begin();
    return copyFound([&] { return GetNextDevInfo(); }, out);
}

bool CDeviceInfoManager::copyNextDevInfo(Olvar_DeviceInfo& out)
{
    return copyFound([&] { return GetNextDevInfo(); }, out);
}

// Stops at capacity, so the result is the number of records written and not the size of the group.
// A result equal to capacity may mean that more devices exist. A capacity of 0 or less writes
// nothing, and out is then not touched.
int CDeviceInfoManager::copyDevicesOfGroup(int32_t groupId, Olvar_DeviceInfo* out, int capacity)
{
    int copied = 0;
    std::lock_guard lock(m_mutexDevice);
    for (auto it = m_devInfoMap.begin(); it != m_devInfoMap.end() && copied < capacity; ++it) {
        if (it->second->lGroupID == groupId)
            CopyRecord(*it->second, out[copied++]);
    }
    return copied;
}

// Copies in id order, which puts the built-in group 0 first, and stops at capacity as
// copyDevicesOfGroup does.
int CDeviceInfoManager::copyGroups(Olvar_DeviceGroupInfo* out, int capacity)
{
    int copied = 0;
    std::lock_guard lock(m_mutexGroup);
    for (auto it = m_groupInfoMap.begin(); it != m_groupInfoMap.end() && copied < capacity; ++it)
        out[copied++] = *it->second;
    return copied;
}

bool CDeviceInfoManager::copyGroupInfo(int32_t id, Olvar_DeviceGroupInfo& out)
{
    std::lock_guard lock(m_mutexGroup);
    const Olvar_DeviceGroupInfo* group = getGroupInfo(id);
    if (group)
        out = *group;
    return group != nullptr;
}

// The reference is taken under the lock that found the record, so no removal can free it in
// between. The hold also keeps the store itself alive, which requires the store to be owned by a
// shared_ptr. An unknown id gives an empty hold.
CDeviceHold CDeviceInfoManager::holdDevice(int32_t id)
{
    std::lock_guard lock(m_mutexDevice);
    Olvar_DeviceInfo* device = getDeviceInfo(id);
    if (!device)
        return {};
    device->ref();
    return CDeviceHold(shared_from_this(), device);
}

// Changes the cached record only and writes nothing to the file; updateDevice does both. The
// callback runs under m_mutexDevice, so it must not wait for a thread that needs the store. It
// must also leave ID alone, as the map and the index go by the old one.
bool CDeviceInfoManager::changeDevice(int32_t id, const std::function<void(Olvar_DeviceInfo&)>& change)
{
    std::lock_guard lock(m_mutexDevice);
    Olvar_DeviceInfo* device = getDeviceInfo(id);
    if (device) {
        change(*device);
        // The callback may have changed the name, address or serial, and the index would still
        // lead to the old values.
        m_keys.Put(id, *device);
    }
    return device != nullptr;
}

// The pointer dies when the group is removed or the groups are read again; copyGroupInfo gives a
// copy that does not.
Olvar_DeviceGroupInfo* CDeviceInfoManager::getGroupInfo(int32_t id)
{
    std::lock_guard lock(m_mutexGroup);
    auto it = m_groupInfoMap.find(id);
    return it == m_groupInfoMap.end() ? nullptr : it->second;
}

// Searches from the highest id down, so of two groups of the same name, ids 3 and 7, group 7 is
// returned.
Olvar_DeviceGroupInfo* CDeviceInfoManager::getGroupInfoByName(const QString& name)
{
    std::lock_guard lock(m_mutexGroup);
    for (auto it = m_groupInfoMap.rbegin(); it != m_groupInfoMap.rend(); ++it) {
        if (ReadFixedText(it->second->name) == name)
            return it->second;
    }
    return nullptr;
}

int CDeviceInfoManager::getGroupInfoFromDB(int32_t id, Olvar_DeviceGroupInfo* pGroup)
{
    if (!pGroup)
        return -1;
    if (!isLocal())
        return 0;
    bool first = true;
    _dbase.select(QStringLiteral("select ID, Name from Groups where ID = ?"), {id},
                  [&](const QSqlQuery& row) {
                      if (!std::exchange(first, false))
                          return;
                      pGroup->ID = row.value(0).toInt();
                      SetLocalField(pGroup->name, row.value(1));
                  });
    return 1;
}

// Moves the cursor on before returning, so the device just returned can be removed without
// disturbing the walk.
Olvar_DeviceInfo* CDeviceInfoManager::GetNextDevInfo()
{
    std::lock_guard lock(m_mutexDevice);
    if (m_curIterDevInfo == m_devInfoMap.end())
        return nullptr;
    return (m_curIterDevInfo++)->second;
}

Olvar_DeviceGroupInfo* CDeviceInfoManager::GetFirstGroupInfo()
{
    std::lock_guard lock(m_mutexGroup);
    m_curIterGroupInfo = m_groupInfoMap.begin();
    return GetNextGroupInfo();
}

// Shares one cursor among all callers, as the device walk does. Reading the groups again ends a
// walk, since resetGroupsLocked puts the cursor at the end.
Olvar_DeviceGroupInfo* CDeviceInfoManager::GetNextGroupInfo()
{
    std::lock_guard lock(m_mutexGroup);
    if (m_curIterGroupInfo == m_groupInfoMap.end())
        return nullptr;
    return (m_curIterGroupInfo++)->second;
}

// Starts above the number of entries and steps over ids in use. With the ids 1, 3 and 4 the count
// is 3, so 4 is tried first and 5 is returned. The caller must hold the map's lock until the id is
// entered, or two callers could get the same one.
int32_t CDeviceInfoManager::nextFreeId(int count, const std::function<bool(int32_t)>& used) const
{
    int32_t id = count + 1;
    while (used(id))
        ++id;
    return id;
}

void CDeviceInfoManager::cacheDevice(int32_t id, const Olvar_DeviceInfo& device)
{
    std::lock_guard lock(m_mutexDevice);
    cacheDeviceLocked(id, device);
}

// Call with m_mutexDevice held. The store keeps its own heap copy with a count of 1, which is the
// store's reference, so the caller's record stays the caller's.
void CDeviceInfoManager::cacheDeviceLocked(int32_t id, const Olvar_DeviceInfo& device)
{
    auto* copy = new Olvar_DeviceInfo(device);
    copy->ID = id;
    copy->atomicInt = 1;
    copy->bRemove = 0;
    // An id already cached keeps its record, as others may hold it; the new copy is discarded and
    // the index stays as it was.
    if (!m_devInfoMap.emplace(id, copy).second) {
        delete copy;
        return;
    }
    m_keys.Put(id, *copy);
    m_nDevCount = static_cast<int>(m_devInfoMap.size());
}

// The one way a single device leaves the cache; call it with m_mutexDevice held. The cursor steps
// off the entry first, because erasing would leave it invalid.
void CDeviceInfoManager::dropDevice(std::map<int32_t, Olvar_DeviceInfo*>::iterator it)
{
    if (m_curIterDevInfo == it)
        ++m_curIterDevInfo;
    Olvar_DeviceInfo* device = it->second;
    m_keys.Remove(it->first);
    m_devInfoMap.erase(it);
    m_nDevCount = static_cast<int>(m_devInfoMap.size());
    // Comes last because it may free the record.
    device->removeFromStore();
}

// Shared by the insert and the update, so both statements must name their columns in the order of
// the values below. The password is enciphered first, and if that fails nothing is sent to the
// file.
bool CDeviceInfoManager::runDeviceStatement(const QString& sql, Olvar_DeviceInfo& device, bool bInsert)
{
    char stored[kPasswordTextSize] = {};
    if (!BlowfishEncrypt(device.password, stored, sizeof(stored), true)) {
        WriteErrorLog(QStringLiteral("database device password could not be protected, device name = %1")
                          .arg(ReadFixedText(device.name)));
        return false;
    }
    QVariantList values{device.lGroupID,
                        ReadFixedText(device.name),
                        Latin1Field(device.IP),
                        device.port,
                        Latin1Field(device.cloudSn),
                        Latin1Field(device.mac),
                        ReadFixedText(device.username),
                        QString::fromLatin1(stored),
                        device.analogChanNum,
                        device.digtalChanNum,
                        device.alarmChannelNum,
                        device.devcType,
                        device.loginType,
                        device.vendorType,
                        device.alarmInputNum};
    // The insert has 15 placeholders; the update has a sixteenth, the id of its where clause.
    if (!bInsert)
        values << device.ID;
    CSqlStore::SOutcome outcome;
    if (!_dbase.exec(sql, values, &outcome)) {
        WriteErrorLog(QStringLiteral("database device statement failed: %1").arg(outcome.error.text()));
        return false;
    }
    // The new row's own id: a name is no key, so reading the row back by name could find another.
    if (bInsert)
        device.ID = outcome.insertId.toInt();
    return true;
}

int CDeviceInfoManager::insertDevice(Olvar_DeviceInfo& device)
{
    WriteErrorLog(
        QStringLiteral("database insert device, type = %1").arg(CDataCenter::Instance()->GetAccountType()));
    // Done before the branch, so both kinds of account cache the same texts.
    TerminateTexts(device);
    if (!isLocal()) {
        std::lock_guard lock(m_mutexDevice);
        // The lock covers the choice of the id and its entry in the map, so two inserts cannot end
        // up with the same id.
        device.ID = nextFreeId(static_cast<int>(m_devInfoMap.size()),
                               [this](int32_t id) { return m_devInfoMap.count(id) != 0; });
        cacheDevice(device.ID, device);
        return 1;
    }
    // The statement works on a copy, so a failed insert leaves the caller's record with the ID it
    // came with.
    Olvar_DeviceInfo row(device);
    const bool inserted = runDeviceStatement(
        QStringLiteral("insert into Devices(GroupID, Name, Address, Port, CloudID, MAC, "
                       "UserName, Password, AnalogChan, DigitalChan, AlarmChan, DeviceType, "
                       "LoginType, Vendor, AlarmInputChan) "
                       "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        row, true);
    WriteErrorLog(QStringLiteral("account local: database insert device, result = %1").arg(inserted ? 1 : 0));
    if (!inserted)
        return 0;
    device.ID = row.ID;
    // If another thread reads all devices between the statement and this line, the row is already
    // cached and that record stays.
    cacheDevice(device.ID, device);
    return 1;
}

// Returns 0 for an id that is not cached, without touching the file, and 0 with the cache
// unchanged when the statement fails. The copy into the cached record stops at atomicInt, so a
// field declared after it in the structure would not be taken over. The record stays at its
// address, so holders see the new values.
int CDeviceInfoManager::updateDevice(Olvar_DeviceInfo& device)
{
    TerminateTexts(device);
    // Held across the statement, so the cache and the file take concurrent updates in one order.
    std::lock_guard lock(m_mutexDevice);
    Olvar_DeviceInfo* cached = getDeviceInfo(device.ID);
    if (!cached)
        return 0;
    if (isLocal() &&
        !runDeviceStatement(
            QStringLiteral("update Devices set GroupID = ?, Name = ?, Address = ?, Port = ?, CloudID = ?, "
                           "MAC = ?, UserName = ?, Password = ?, AnalogChan = ?, DigitalChan = ?, "
                           "AlarmChan = ?, DeviceType = ?, LoginType = ?, Vendor = ?, AlarmInputChan = ? "
                           "where ID = ?"),
            device, false))
        return 0;
    // The cached count and removal mark belong to the holders of the cached record; everything else comes
    // from the caller.
    std::memcpy(static_cast<void*>(cached), &device, offsetof(Olvar_DeviceInfo, atomicInt));
    m_keys.Put(device.ID, *cached);
    device.atomicInt = cached->refCount().load();
    return 1;
}

// False means only that the file refused the delete. An id that is not cached still gives true,
// and removed is then left as it was. Threads that hold the record keep it until they let go.
bool CDeviceInfoManager::removeDevice(int32_t id, Olvar_DeviceInfo* removed)
{
    CSqlStore::SOutcome outcome;
    if (isLocal() && !_dbase.exec(QStringLiteral("delete from Devices where ID = ?"), {id}, &outcome)) {
        WriteErrorLog(
            QStringLiteral("database remove device %1 failed: %2").arg(id).arg(outcome.error.text()));
        return false;
    }
    std::lock_guard lock(m_mutexDevice);
    auto it = m_devInfoMap.find(id);
    if (it == m_devInfoMap.end())
        return true;
    if (removed)
        CopyRecord(*it->second, *removed);
    dropDevice(it);
    return true;
}

// For callers without the lock; readAllGroupsFromDB, which has it already, uses resetGroupsLocked.
void CDeviceInfoManager::resetGroups()
{
    std::lock_guard lock(m_mutexGroup);
    resetGroupsLocked();
}

// Call with m_mutexGroup held. Leaves the built-in group, id 0, as the sole entry; pointers from
// getGroupInfo are dead afterwards.
void CDeviceInfoManager::resetGroupsLocked()
{
    for (auto& [id, group] : m_groupInfoMap)
        delete group;
    m_groupInfoMap.clear();
    auto* builtIn = new Olvar_DeviceGroupInfo{};
    CopyFixedText(builtIn->name, kDefaultGroup);
    m_groupInfoMap.emplace(0, builtIn);
    // The cursor may have pointed at an entry that was just cleared.
    m_curIterGroupInfo = m_groupInfoMap.end();
}

// With a local account the file gives the id, otherwise nextFreeId does, and the caller finds it
// in group.ID. A failed statement returns 0 before the cache is touched.
int CDeviceInfoManager::insertGroup(Olvar_DeviceGroupInfo& group)
{
    Terminate(group.name);
    if (isLocal()) {
        CSqlStore::SOutcome outcome;
        if (!_dbase.exec(QStringLiteral("insert into Groups(Name) values(?)"), {ReadFixedText(group.name)},
                         &outcome) ||
            !outcome.insertId.isValid()) {
            WriteErrorLog(QStringLiteral("database insert group failed: %1").arg(outcome.error.text()));
            return 0;
        }
        group.ID = outcome.insertId.toInt();
    }
    std::lock_guard lock(m_mutexGroup);
    // With only the built-in group cached the size is 1, so the first added group gets id 2.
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

// The whole record is copied in, ID included, so group.ID has to equal id for the entry to agree
// with its key. The lock is released before the statement runs, and an unknown id returns 0
// without one.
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
    return _dbase.exec(QStringLiteral("update Groups set Name = ? where ID = ?"),
                       {ReadFixedText(group.name), id})
               ? 1
               : 0;
}

// Touches groups only: devices of the group keep their lGroupID. Pointers to the group are dead
// after this call.
bool CDeviceInfoManager::removeGroup(int32_t id)
{
    {
        std::lock_guard lock(m_mutexGroup);
        auto it = m_groupInfoMap.find(id);
        if (it == m_groupInfoMap.end())
            return false;
        // Erasing would leave the cursor invalid, so it moves to the following group first.
        if (m_curIterGroupInfo == it)
            ++m_curIterGroupInfo;
        delete it->second;
        m_groupInfoMap.erase(it);
    }
    CSqlStore::SOutcome outcome;
    if (isLocal() && !_dbase.exec(QStringLiteral("delete from Groups where ID = ?"), {id}, &outcome))
        WriteErrorLog(
            QStringLiteral("database remove group %1 failed: %2").arg(id).arg(outcome.error.text()));
    return true;
}

bool CDeviceInfoManager::readAllDevicesFromDB()
{
    // The read and the refill are one step for the cache: a device another thread inserts meanwhile is
    // either read or cached after the refill, never dropped by it.
    std::lock_guard lock(m_mutexDevice);
    // Rows are collected before the cache is touched, so a failed read leaves the old list in
    // place.
    std::vector<Olvar_DeviceInfo> rows;
    int size = -1;
    const bool read = _dbase.select(QStringLiteral("select ") + kDeviceColumns.join(QStringLiteral(", ")) +
                                        QStringLiteral(" from Devices"),
                                    {}, [&](const QSqlQuery& row) {
                                        size = row.size();
                                        Olvar_DeviceInfo device;
                                        // The positions 0 to 15 follow kDeviceColumns.
                                        device.ID = row.value(0).toInt();
                                        device.lGroupID = row.value(1).toInt();
                                        SetLocalField(device.name, row.value(2));
                                        SetLatin1Field(device.IP, row.value(3));
                                        device.port = row.value(4).toInt();
                                        SetLatin1Field(device.cloudSn, row.value(5));
                                        SetLatin1Field(device.mac, row.value(6));
                                        SetLocalField(device.username, row.value(7));
                                        ReadStoredPassword(device.password, row.value(8).toString());
                                        device.analogChanNum = row.value(9).toInt();
                                        device.digtalChanNum = row.value(10).toInt();
                                        device.alarmChannelNum = row.value(11).toInt();
                                        device.devcType = row.value(12).toInt();
                                        device.loginType = row.value(13).toInt();
                                        device.vendorType = row.value(14).toInt();
                                        device.alarmInputNum = row.value(15).toInt();
                                        // Rows written before counts were bounded.
                                        PeerCounts::BoundDevice(device);
                                        rows.push_back(device);
                                    });
    if (!read) {
        WriteErrorLog(QStringLiteral("read all devices from db failed, select* from devices error"));
        return false;
    }
    // Goes through dropDevice rather than clear(), because records still held elsewhere must
    // outlive the cache and the index has to be emptied with it.
    while (!m_devInfoMap.empty())
        dropDevice(m_devInfoMap.begin());
    m_curIterDevInfo = m_devInfoMap.end();
    WriteErrorLog(QStringLiteral("real all devices from db, query size = %1").arg(size));
    // The devices become new records, even under the same ids. What the table does not store, such
    // as loginHandle, is not carried over, and an existing CDeviceHold keeps the old record, which
    // is no longer in the store.
    for (const Olvar_DeviceInfo& device : rows)
        cacheDeviceLocked(device.ID, device);
    return true;
}

bool CDeviceInfoManager::readAllGroupsFromDB()
{
    // One step for the cache, as for the devices: a group inserted meanwhile is never dropped by it.
    std::lock_guard lock(m_mutexGroup);
    std::vector<Olvar_DeviceGroupInfo> rows;
    if (!_dbase.select(QStringLiteral("select ID, Name from Groups"), {}, [&](const QSqlQuery& row) {
            Olvar_DeviceGroupInfo group{};
            group.ID = row.value(0).toInt();
            SetLocalField(group.name, row.value(1));
            rows.push_back(group);
        })) {
        WriteErrorLog(QStringLiteral("read all groups from db failed, select* from groups err"));
        return false;
    }
    resetGroupsLocked();
    for (const Olvar_DeviceGroupInfo& group : rows) {
        auto* copy = new Olvar_DeviceGroupInfo(group);
        // An id that is already there keeps its entry, so a row with id 0 would not replace the
        // built-in group.
        if (!m_groupInfoMap.emplace(group.ID, copy).second)
            delete copy;
    }
    return true;
}

// Rows are written as stored, so the password leaves in its enciphered form, and ImportDeviceDB
// puts it back the same way. Returns 0 on success and -1 when the backup cannot be written.
int CDeviceInfoManager::ExportDeviceDB(const QString& folder)
{
    QStringList tables;
    _dbase.select(QStringLiteral("select name from sqlite_master where type = 'table'"), {},
                  [&](const QSqlQuery& row) { tables.append(row.value(0).toString()); });
    QStringList lines;
    for (const QString& table : tables) {
        if (!table.startsWith(QStringLiteral("Devices")))
            continue;
        // The name comes from the file itself, so it travels quoted as an identifier.
        const QString quoted = QLatin1Char('"') +
                               QString(table).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                               QLatin1Char('"');
        _dbase.select(QStringLiteral("select * from ") + quoted, {}, [&](const QSqlQuery& row) {
            lines.append(CDeviceBackup::FormatLine(table, row.record()));
        });
    }
    // QSaveFile writes to a temporary file and replaces devices.backup only in commit(), so a
    // failed export leaves an earlier backup intact.
    QSaveFile file(folder + QStringLiteral("/devices.backup"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return -1;
    QTextStream out(&file);
    for (const QString& line : lines)
        out << line << '\n';
    // The stream buffers its text; without the flush, commit() could close the file before the
    // last lines are in it.
    out.flush();
    if (!file.commit()) {
        WriteErrorLog(QStringLiteral("Export devices failed: %1").arg(file.errorString()));
        return -1;
    }
    return 0;
}

// Adds the backup's rows to the file only. The cache does not learn of them until
// readAllDevicesFromDB runs. Of 10 lines with 2 unreadable and 1 whose ID is taken, 7 are
// imported, 1 is skipped and 2 are refused, and the result is still 0. On -1 pResult is not
// written.
int CDeviceInfoManager::ImportDeviceDB(const QString& folder, SImportResult* pResult)
{
    QFile file(folder + QStringLiteral("/devices.backup"));
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    if (!_dbase.isOpen()) {
        WriteErrorLog(QStringLiteral("Import devices failed: the device store is not open"));
        return -1;
    }
    // Lines are read and checked before the store is locked; only the inserts run under it.
    SImportResult result;
    std::vector<CDeviceBackup::SRow> rows;
    while (!file.atEnd()) {
        const std::optional<QString> line = ReadBackupLine(file);
        // Blank lines are passed over without counting as refused.
        if (line && line->trimmed().isEmpty())
            continue;
        // A line dropped for its length arrives here as nothing and is refused like one that does
        // not parse.
        std::optional<CDeviceBackup::SRow> row = line ? CDeviceBackup::ParseLine(*line) : std::nullopt;
        bool importable = row && row->strTable == QStringLiteral("Devices");
        // Names and values are walked with one index, which relies on ParseLine returning as many
        // values as columns. One bad value refuses the whole line.
        for (qsizetype i = 0; importable && i < row->listColumns.size(); ++i)
            importable = IsImportableValue(row->listColumns[i], row->listValues[i]);
        if (!importable) {
            ++result.nRefused;
            continue;
        }
        rows.push_back(std::move(*row));
    }
    const bool imported = _dbase.transaction([&] {
        for (const CDeviceBackup::SRow& row : rows) {
            QStringList marks;
            // One mark for each column: the columns ID and Name give "insert into Devices(ID,Name)
            // values(?,?)". Only the names enter the text, and they have passed IsImportableValue;
            // the values are bound.
            marks.fill(QStringLiteral("?"), row.listColumns.size());
            if (_dbase.exec(QStringLiteral("insert into Devices(%1) values(%2)")
                                .arg(row.listColumns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                            row.listValues))
                ++result.nImported;
            else
                ++result.nSkipped;
        }
        // True even when some inserts failed: a row the table rejects, say for a duplicate ID, is
        // counted as skipped and is no reason to give up the others.
        return true;
    });
    if (!imported) {
        WriteErrorLog(QStringLiteral("Import devices failed: %1").arg(_dbase.lastError()));
        return -1;
    }
    if (result.nRefused > 0) {
        const QString text =
            QStringLiteral("Import devices: %1 lines of devices.backup are not device records and "
                           "were not imported")
                .arg(result.nRefused);
        CSqlStore::ReportError(text, text);
    }
    if (pResult)
        *pResult = result;
    return 0;
}

// Takes over the reference that holdDevice has already counted and adds none of its own; release()
// gives it back.
CDeviceHold::CDeviceHold(std::shared_ptr<CDeviceInfoManager> store, Olvar_DeviceInfo* record)
    : m_pStore(std::move(store)), m_pRecord(record)
{}

CDeviceHold::~CDeviceHold()
{
    release();
}

// The source is left without a record, so the reference is given back once and not twice.
CDeviceHold::CDeviceHold(CDeviceHold&& other) noexcept
    : m_pStore(std::move(other.m_pStore)), m_pRecord(std::exchange(other.m_pRecord, nullptr))
{}

CDeviceHold& CDeviceHold::operator=(CDeviceHold&& other) noexcept
{
    // Moving a hold onto itself would otherwise release the record it is meant to keep.
    if (this != &other) {
        release();
        m_pStore = std::move(other.m_pStore);
        m_pRecord = std::exchange(other.m_pRecord, nullptr);
    }
    return *this;
}

// The record goes before the store, because dropping the last pointer to the store destroys it.
// Clearing m_pRecord makes a second call do nothing, which the destructor relies on after a move.
void CDeviceHold::release()
{
    if (m_pRecord)
        std::exchange(m_pRecord, nullptr)->deref();
    m_pStore.reset();
}

// Works for a record already removed from the store, since the hold keeps it alive. The lock keeps
// a concurrent change from being copied halfway. An empty hold gives a default record.
Olvar_DeviceInfo CDeviceHold::copy() const
{
    Olvar_DeviceInfo out;
    if (m_pRecord) {
        std::lock_guard lock(m_pStore->m_mutexDevice);
        CopyRecord(*m_pRecord, out);
    }
    return out;
}

// Goes by device.ID, not by the record held, so pass a record obtained from copy(). Returns 0 for
// an empty hold and when the device has left the store.
int CDeviceHold::update(Olvar_DeviceInfo& device) const
{
    return m_pStore ? m_pStore->updateDevice(device) : 0;
}

// Edits the held record in memory, whether or not the store still has it, and writes nothing to
// the file. The index is refreshed only if the store has this very record: after
// readAllDevicesFromDB the same id may belong to a newer one, whose keys must not be replaced by
// those of the old.
void CDeviceHold::change(const std::function<void(Olvar_DeviceInfo&)>& change) const
{
    if (!m_pRecord)
        return;
    std::lock_guard lock(m_pStore->m_mutexDevice);
    // Read before the callback runs, so the lookup uses the id the record was cached under.
    const int32_t id = m_pRecord->ID;
    change(*m_pRecord);
    // A record removed meanwhile must not come back into the lookups.
    if (m_pStore->getDeviceInfo(id) == m_pRecord)
        m_pStore->m_keys.Put(id, *m_pRecord);
}
