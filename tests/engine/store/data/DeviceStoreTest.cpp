/*
 * Checks the device and group store through its cache and through its database file. Most tests
 * log in, take the singleton, change something, and then restart the store to see whether the file
 * gives back what the cache held. Lookups copy a record out, while a hold refers to the live
 * record and keeps it alive. Where the cache must stay out of the check, or a failure has to be
 * provoked, a test works on the file itself or opens a second SQLite connection under its own
 * name. Cloud accounts use a store that lives only in memory.
 */
#include "StoreFixture.h"
#include "global/PeerCounts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>

namespace {

struct DeviceStore : StoreFixture
{
    // After Uninstance this pointer still holds the old store until it is assigned again.
    std::shared_ptr<CDeviceInfoManager> store;

    // The store belongs to the user who is logged in, so the login has to come before Instance().
    void open(int accountType = Account_Local)
    {
        login(accountType);
        store = CDeviceInfoManager::Instance();
    }

    // Imitates a new start of the program: the old singleton is dropped, and groups and devices
    // are read back from the file. It suits local accounts only, because reading devices gives
    // false on a memory-only store and the expectation would fail.
    std::shared_ptr<CDeviceInfoManager> restart()
    {
        CDeviceInfoManager::Uninstance();
        store = CDeviceInfoManager::Instance();
        EXPECT_TRUE(store->readAllGroupsFromDB());
        EXPECT_TRUE(store->readAllDevicesFromDB());
        return store;
    }

    // A copy of the cached device the lookup finds, empty when it finds none.
    static std::optional<Olvar_DeviceInfo> found(const std::function<bool(Olvar_DeviceInfo&)>& copy)
    {
        Olvar_DeviceInfo d;
        return copy(d) ? std::optional<Olvar_DeviceInfo>(d) : std::nullopt;
    }
    std::optional<Olvar_DeviceInfo> byId(int32_t id)
    {
        return found([&](Olvar_DeviceInfo& d) { return store->copyDeviceInfo(id, d); });
    }

    // Worked out at each call, since the folder changes with the user who is logged in.
    QString dbPath() const { return CDataCenter::Instance()->GetUserDir() + "/devices.db"; }

    // What the file holds, read beside the store.
    QString storedPassword(int32_t id)
    {
        QString text;
        {
            // The handle and the query live in this inner block so that both are gone before
            // removeDatabase; Qt requires that nothing still uses a connection when it is removed.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "peek");
            db.setDatabaseName(dbPath());
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            q.prepare("select Password from Devices where ID = ?");
            q.addBindValue(id);
            if (q.exec() && q.next())
                text = q.value(0).toString();
        }
        QSqlDatabase::removeDatabase("peek");
        return text;
    }
};

// The channel counts 4, 8, 2 and 3 all differ, so two swapped columns show up in the comparison.
// The quotes in the name and the password would break a statement put together without escaping.
Olvar_DeviceInfo fullDevice()
{
    Olvar_DeviceInfo d = StoreFixture::device("Gate 'north'", "127.0.0.2");
    d.lGroupID = 0;
    d.port = 34567;
    std::strcpy(d.cloudSn, "SN0001");
    std::strcpy(d.mac, "00:11:22:33:44:55");
    std::strcpy(d.username, "operator");
    std::strcpy(d.password, "pa'ss");
    d.analogChanNum = 4;
    d.digtalChanNum = 8;
    d.alarmChannelNum = 2;
    d.devcType = DeviceType_NVS;
    d.loginType = DeviceLoginType_CloudSN;
    d.vendorType = DeviceVendor_DH;
    d.alarmInputNum = 3;
    return d;
}

// The reference count, the removal mark and the login handles are left out, because they belong to
// the running process and are not columns of the table.
void expectSameStoredFields(const Olvar_DeviceInfo& a, const Olvar_DeviceInfo& b)
{
    EXPECT_EQ(a.ID, b.ID);
    EXPECT_EQ(a.lGroupID, b.lGroupID);
    EXPECT_STREQ(a.name, b.name);
    EXPECT_STREQ(a.IP, b.IP);
    EXPECT_EQ(a.port, b.port);
    EXPECT_STREQ(a.cloudSn, b.cloudSn);
    EXPECT_STREQ(a.mac, b.mac);
    EXPECT_STREQ(a.username, b.username);
    EXPECT_STREQ(a.password, b.password);
    EXPECT_EQ(a.analogChanNum, b.analogChanNum);
    EXPECT_EQ(a.digtalChanNum, b.digtalChanNum);
    EXPECT_EQ(a.alarmChannelNum, b.alarmChannelNum);
    EXPECT_EQ(a.devcType, b.devcType);
    EXPECT_EQ(a.loginType, b.loginType);
    EXPECT_EQ(a.vendorType, b.vendorType);
    EXPECT_EQ(a.alarmInputNum, b.alarmInputNum);
}

} // namespace

TEST_F(DeviceStore, FreshLocalUserHasOnlyTheDefaultGroup)
{
    open();
    EXPECT_TRUE(QFile::exists(dbPath()));
    ASSERT_TRUE(store->readAllGroupsFromDB());
    ASSERT_TRUE(store->readAllDevicesFromDB());
    // The first and next calls share a cursor in the store, so the null that follows shows that
    // group 0 stands alone.
    Olvar_DeviceGroupInfo* group = store->GetFirstGroupInfo();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->ID, 0);
    EXPECT_STREQ(group->name, "Default Group");
    EXPECT_EQ(store->GetNextGroupInfo(), nullptr);
    Olvar_DeviceInfo none;
    EXPECT_FALSE(store->copyFirstDevInfo(none));
    EXPECT_EQ(store->GetDevCount(), 0);
}

TEST_F(DeviceStore, DeviceSurvivesARestartWithEveryStoredField)
{
    open();
    Olvar_DeviceInfo d = fullDevice();
    ASSERT_EQ(store->insertDevice(d), 1);
    ASSERT_GT(d.ID, 0);
    // Read through a second connection, so the cache plays no part. The column must hold a changed
    // form of the password: a length that is a multiple of 16, no lower-case letters, and no trace
    // of the plain text.
    const QString stored = storedPassword(d.ID);
    EXPECT_EQ(stored.size() % 16, 0);
    EXPECT_EQ(stored, stored.toUpper());
    EXPECT_FALSE(stored.contains("pa'ss"));

    restart();
    const std::optional<Olvar_DeviceInfo> back = byId(d.ID);
    ASSERT_TRUE(back);
    expectSameStoredFields(*back, d);
    // The single reference is the store's own; handing out a copy adds none.
    EXPECT_EQ(back->atomicInt, 1);
    const std::vector<std::optional<Olvar_DeviceInfo>> byOtherKeys = {
        found([&](Olvar_DeviceInfo& c) { return store->copyDeviceInfoByName("Gate 'north'", c); }),
        found([&](Olvar_DeviceInfo& c) { return store->copyDeviceInfoByIP("127.0.0.2", c); }),
        found([&](Olvar_DeviceInfo& c) { return store->copyDeviceInfoByCloudID("SN0001", c); })};
    // 0 stands for no match and cannot equal d.ID, which was asserted to be positive above.
    for (const std::optional<Olvar_DeviceInfo>& other : byOtherKeys)
        EXPECT_EQ(other ? other->ID : 0, d.ID);
}

TEST_F(DeviceStore, UnboundedCountsOfAnOlderRowAreHeldOnLoad)
{
    open();
    Olvar_DeviceInfo d = fullDevice();
    // After the restart INT32_MAX and 100000 must come back as kMaxCount and -3 as 0, while 7 lies
    // inside the range and stays. The insert itself still succeeds with these numbers.
    d.analogChanNum = INT32_MAX;
    d.digtalChanNum = -3;
    d.alarmInputNum = 100000;
    d.alarmChannelNum = 7;
    ASSERT_EQ(store->insertDevice(d), 1);
    restart();
    const std::optional<Olvar_DeviceInfo> back = byId(d.ID);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->analogChanNum, PeerCounts::kMaxCount);
    EXPECT_EQ(back->digtalChanNum, 0);
    EXPECT_EQ(back->alarmInputNum, PeerCounts::kMaxCount);
    EXPECT_EQ(back->alarmChannelNum, 7);
}

TEST_F(DeviceStore, LongPasswordsAndOverlongTextsComeBackAsCached)
{
    open();
    // 63 characters are the most that a 64-byte field can hold beside its terminating zero. 32 is
    // an exact multiple of 16 and 40 is not, so both kinds of length pass through the stored form.
    const std::vector<std::string> passwords = {std::string(32, 'p'), std::string(40, 'q'),
                                                std::string(63, 'r')};
    std::vector<int32_t> ids;
    for (size_t i = 0; i < passwords.size(); ++i) {
        Olvar_DeviceInfo d = device(("cam" + std::to_string(i)).c_str(), "");
        std::strcpy(d.password, passwords[i].c_str());
        ASSERT_EQ(store->insertDevice(d), 1);
        ids.push_back(d.ID);
    }
    // Every fixed field filled to its last byte, with no terminating zero and a character cut at the end.
    Olvar_DeviceInfo full;
    for (char* field : {full.name, full.IP, full.username, full.password, full.cloudSn})
        std::memset(field, 'x', 64);
    std::memset(full.mac, 'm', sizeof(full.mac));
    // The two-byte character fills bytes 62 and 63. Cutting the name to 63 bytes would leave half
    // a character, so the whole of it has to go and the name ends at 62, while the password keeps
    // 63 bytes and the shorter mac field 31.
    std::memcpy(full.name + 62, "\xC3\xA9", 2);
    ASSERT_EQ(store->insertDevice(full), 1);
    const Olvar_DeviceInfo cached = byId(full.ID).value();
    EXPECT_EQ(std::strlen(cached.name), 62u);
    EXPECT_EQ(std::strlen(cached.mac), 31u);
    EXPECT_EQ(std::strlen(cached.password), 63u);

    restart();
    for (size_t i = 0; i < passwords.size(); ++i)
        EXPECT_EQ(byId(ids[i]).value().password, passwords[i]) << i;
    // The cached copy was already cut at insert, so the file must agree with it; otherwise the
    // user would see one text before the restart and another after it.
    expectSameStoredFields(byId(full.ID).value(), cached);
}

TEST_F(DeviceStore, LookupsByIdentifierIndexAndHandle)
{
    open(Account_Cloud);
    Olvar_DeviceInfo a = fullDevice();
    // Inserted first, so b takes index 0 and leaves 1 to a. It shares the MAC of a but has no
    // serial, so the miss that begins with an underscore would find b if an empty serial were
    // allowed to match.
    Olvar_DeviceInfo b = device("b", "127.0.0.3");
    std::strcpy(b.mac, "00:11:22:33:44:55");
    b.loginHandle = 7;
    b.loginHandleForUpgrade = 9;
    ASSERT_EQ(store->insertDevice(b), 1);
    ASSERT_EQ(store->insertDevice(a), 1);
    // The identifier is the serial, an underscore and the MAC. Text after a space is ignored, but
    // more characters joined directly to the MAC make it a miss. Calling value() on an empty
    // result throws, which gtest reports as a failure.
    const auto byIdentifier = [&](const QString& text) {
        return found([&](Olvar_DeviceInfo& c) { return store->copyDeviceInfoByID(text, c); });
    };
    const auto byIndex = [&](int n) {
        return found([&](Olvar_DeviceInfo& c) { return store->copyDeviceInfoByIndex(n, c); });
    };
    EXPECT_EQ(byIdentifier("SN0001_00:11:22:33:44:55").value().ID, a.ID);
    EXPECT_EQ(byIdentifier("SN0001_00:11:22:33:44:55 tail").value().ID, a.ID);
    for (const char* miss :
         {"_00:11:22:33:44:55", "SN000100:11:22:33:44:55", "SN0001_", "SN0001_00:11:22:33:44:55:66:77:88"})
        EXPECT_FALSE(byIdentifier(miss)) << miss;
    EXPECT_EQ(found([&](Olvar_DeviceInfo& c) { return store->copyDeviceInfoByLoginID(7, c); }).value().ID,
              b.ID);
    EXPECT_EQ(
        found([&](Olvar_DeviceInfo& c) { return store->copyDeviceInfoByUpgradeLoginID(9, c); }).value().ID,
        b.ID);
    EXPECT_EQ(byIndex(1).value().ID, a.ID);
    // Two devices are cached, so -1 and 2 lie just outside the valid range of 0 to 1.
    EXPECT_FALSE(byIndex(-1));
    EXPECT_FALSE(byIndex(2));
    EXPECT_EQ(store->getDeviceIndex(a.ID), 1);
    EXPECT_EQ(store->getDeviceIndex(99), -1);
}

TEST_F(DeviceStore, LookupsByTextFollowInsertUpdateRemovalAndAHoldersChange)
{
    open();
    Olvar_DeviceInfo first = device("cam", "127.0.0.5");
    Olvar_DeviceInfo second = device("cam", "127.0.0.6");
    std::strcpy(second.cloudSn, "SN9");
    ASSERT_EQ(store->insertDevice(first), 1);
    ASSERT_EQ(store->insertDevice(second), 1);
    // The id found, 0 for none.
    const auto byName = [&](const char* text) {
        const auto d = found([&](Olvar_DeviceInfo& c) { return store->copyDeviceInfoByName(text, c); });
        return d ? d->ID : 0;
    };
    const auto byAddress = [&](const char* text) {
        const auto d = found([&](Olvar_DeviceInfo& c) { return store->copyDeviceInfoByIP(text, c); });
        return d ? d->ID : 0;
    };
    const auto bySerial = [&](const char* text) {
        const auto d = found([&](Olvar_DeviceInfo& c) { return store->copyDeviceInfoByCloudID(text, c); });
        return d ? d->ID : 0;
    };
    // A name two devices share finds the lower id, as a scan in id order did.
    EXPECT_EQ(byName("cam"), first.ID);
    EXPECT_EQ(byAddress("127.0.0.6"), second.ID);
    EXPECT_EQ(bySerial("SN9"), second.ID);
    EXPECT_EQ(byName("ca"), 0);

    // Name and address change in one update, so the old lookup entries have to go as the new ones
    // appear. Both devices shared "cam" until now; with first renamed, that name must lead to
    // second instead of to nothing.
    Olvar_DeviceInfo renamed = first;
    std::strcpy(renamed.name, "gate");
    std::strcpy(renamed.IP, "127.0.0.7");
    ASSERT_EQ(store->updateDevice(renamed), 1);
    EXPECT_EQ(byName("cam"), second.ID);
    EXPECT_EQ(byName("gate"), first.ID);
    EXPECT_EQ(byAddress("127.0.0.5"), 0);
    EXPECT_EQ(byAddress("127.0.0.7"), first.ID);

    // A holder's own change is found under the new text at once.
    {
        // change() writes straight into the live record without going through updateDevice, so the
        // serial lookup has to follow it by itself. The block ends the hold before the store is
        // restarted further down.
        const CDeviceHold held = store->holdDevice(second.ID);
        held.change([](Olvar_DeviceInfo& d) { std::strcpy(d.cloudSn, "SN10"); });
        EXPECT_EQ(bySerial("SN9"), 0);
        EXPECT_EQ(bySerial("SN10"), second.ID);
        // Once removed, the held record's changes stay out of the lookups.
        EXPECT_TRUE(store->removeDevice(second.ID));
        held.change([](Olvar_DeviceInfo& d) { std::strcpy(d.cloudSn, "SN11"); });
        EXPECT_EQ(bySerial("SN10"), 0);
        EXPECT_EQ(bySerial("SN11"), 0);
    }

    EXPECT_TRUE(store->removeDevice(first.ID));
    EXPECT_EQ(byName("gate"), 0);
    // Takes up the name that both removed devices once had, so after the restart "cam" can lead
    // only to this row.
    Olvar_DeviceInfo third = device("cam", "127.0.0.8");
    ASSERT_EQ(store->insertDevice(third), 1);
    restart();
    EXPECT_EQ(byName("cam"), third.ID);
    EXPECT_EQ(byName("gate"), 0);
}

TEST_F(DeviceStore, MemoryOnlyAccountsTouchNoFileAndReuseNoLiveId)
{
    open(Account_Cloud);
    EXPECT_FALSE(QFile::exists(CDataCenter::Instance()->GetUserDir() + "/devices.db"));
    // There is no database behind this store, so a read reports false and callers must not take
    // that for an empty device list.
    EXPECT_FALSE(store->readAllDevicesFromDB());
    std::vector<int32_t> ids;
    for (const char* name : {"a", "b", "c"}) {
        Olvar_DeviceInfo d = device(name, "");
        ASSERT_EQ(store->insertDevice(d), 1);
        ids.push_back(d.ID);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3}));
    // Two devices are left after this, so an ID made from the count plus one would be 3, which
    // still belongs to c. The next device must get 4.
    EXPECT_TRUE(store->removeDevice(1));
    Olvar_DeviceInfo d = device("d", "");
    ASSERT_EQ(store->insertDevice(d), 1);
    EXPECT_EQ(d.ID, 4);
    EXPECT_STREQ(byId(3).value().name, "c");

    // insertGroup chooses the ID and writes it back. The second call passes the struct with ID 2
    // already set and must still add another group instead of replacing the first.
    Olvar_DeviceGroupInfo g{0, "first"};
    ASSERT_EQ(store->insertGroup(g), 1);
    EXPECT_EQ(g.ID, 2);
    ASSERT_EQ(store->insertGroup(g), 1);
    EXPECT_EQ(g.ID, 3);
    EXPECT_FALSE(QFile::exists(CDataCenter::Instance()->GetUserDir() + "/devices.db"));
}

TEST_F(DeviceStore, RemovalKeepsARecordAliveForItsHolder)
{
    open();
    Olvar_DeviceInfo d = device("held", "");
    ASSERT_EQ(store->insertDevice(d), 1);
    {
        // The live count is now 2, one for the store and one for this hold. Removal gives up the
        // store's share and sets bRemove, which leaves 1 for the holder.
        const CDeviceHold held = store->holdDevice(d.ID);
        ASSERT_TRUE(held);
        EXPECT_EQ(byId(d.ID).value().atomicInt, 1) << "a copy is nobody's holder";
        EXPECT_TRUE(store->removeDevice(d.ID));
        EXPECT_FALSE(byId(d.ID));
        // The hold reads the record itself, which stays until the hold ends.
        held.change([](Olvar_DeviceInfo& r) {
            EXPECT_EQ(r.atomicInt, 1);
            EXPECT_EQ(r.bRemove, 1);
        });
        EXPECT_STREQ(held.copy().name, "held");
    }
    // A removed device cannot be held again; the hold that comes back tests false, so callers have
    // to check it before use.
    EXPECT_FALSE(store->holdDevice(d.ID));

    // Removing an unknown device counts as done, whereas an unknown group gives false, so callers
    // cannot treat the two results alike.
    EXPECT_TRUE(store->removeDevice(42));
    EXPECT_FALSE(store->removeGroup(42));
    restart();
    EXPECT_EQ(store->GetDevCount(), 0);
}

TEST_F(DeviceStore, UpdateKeepsTheCachedReferenceCountAndWritesTheRow)
{
    open();
    Olvar_DeviceInfo d = fullDevice();
    ASSERT_EQ(store->insertDevice(d), 1);
    const CDeviceHold held = store->holdDevice(d.ID);
    Olvar_DeviceInfo changed = d;
    std::strcpy(changed.name, "renamed");
    // Stands for a caller's outdated count. If 50 replaced the live 2, the record would outlast
    // its holders, so updateDevice keeps the live count and hands it back in the struct.
    changed.atomicInt = 50;
    EXPECT_EQ(store->updateDevice(changed), 1);
    EXPECT_EQ(changed.atomicInt, 2);
    EXPECT_EQ(held.copy().atomicInt, 1) << "a copy is nobody's holder";
    held.change([](Olvar_DeviceInfo& r) { EXPECT_EQ(r.atomicInt, 2); });
    EXPECT_STREQ(byId(d.ID).value().name, "renamed");
    // An ID that the store does not know gives 0 instead of adding a device.
    changed.ID = 999;
    EXPECT_EQ(store->updateDevice(changed), 0);
    restart();
    EXPECT_STREQ(byId(d.ID).value().name, "renamed");
}

TEST_F(DeviceStore, AFailedUpdateLeavesTheCacheAsItWas)
{
    open();
    Olvar_DeviceInfo d = fullDevice();
    ASSERT_EQ(store->insertDevice(d), 1);
    {
        // Dropping the table through a second connection makes the store's next write fail while
        // its own connection stays open. The block releases this handle before removeDatabase.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(dbPath());
        ASSERT_TRUE(other.open());
        ASSERT_TRUE(QSqlQuery(other).exec("drop table Devices"));
        other.close();
    }
    QSqlDatabase::removeDatabase("other");
    Olvar_DeviceInfo changed = d;
    std::strcpy(changed.name, "renamed");
    changed.port = 1;
    EXPECT_EQ(store->updateDevice(changed), 0);
    const Olvar_DeviceInfo cached = byId(d.ID).value();
    // Name and port are both compared, to catch a cache that was changed in part before the write
    // failed.
    EXPECT_STREQ(cached.name, d.name);
    EXPECT_EQ(cached.port, d.port);
}

TEST_F(DeviceStore, GroupsSurviveARestartAndTheLastOfANameWins)
{
    open();
    Olvar_DeviceGroupInfo g{0, "yard"};
    ASSERT_EQ(store->insertGroup(g), 1);
    // Saved now, because the next insert of the same struct overwrites g.ID with a higher one. Two
    // groups may share a name, and the lookup by name then gives the later.
    const int32_t first = g.ID;
    ASSERT_EQ(store->insertGroup(g), 1);
    EXPECT_EQ(store->getGroupInfoByName("yard")->ID, g.ID);
    EXPECT_GT(g.ID, first);
    Olvar_DeviceGroupInfo renamed{first, "dock"};
    EXPECT_EQ(store->updateGroup(first, renamed), 1);
    EXPECT_TRUE(store->removeGroup(g.ID));
    restart();
    EXPECT_STREQ(store->getGroupInfo(first)->name, "dock");
    EXPECT_EQ(store->getGroupInfo(g.ID), nullptr);
    EXPECT_STREQ(store->getGroupInfo(0)->name, "Default Group");
    // Zeroed first, so the name can only come from the database row. A null target gives -1, apart
    // from the 1 of a row that was found.
    Olvar_DeviceGroupInfo fromDb{};
    EXPECT_EQ(store->getGroupInfoFromDB(first, &fromDb), 1);
    EXPECT_STREQ(fromDb.name, "dock");
    EXPECT_EQ(store->getGroupInfoFromDB(first, nullptr), -1);
}

TEST_F(DeviceStore, CursorSkipsARemovedEntry)
{
    open(Account_Cloud);
    for (const char* name : {"a", "b", "c"}) {
        Olvar_DeviceInfo d = device(name, "");
        ASSERT_EQ(store->insertDevice(d), 1);
    }
    Olvar_DeviceInfo d;
    ASSERT_TRUE(store->copyFirstDevInfo(d));
    EXPECT_EQ(d.ID, 1);
    // The cursor has passed a and would give b next. Removing b at this moment must neither end
    // the walk nor hand out the removed record.
    EXPECT_TRUE(store->removeDevice(2));
    ASSERT_TRUE(store->copyNextDevInfo(d));
    EXPECT_EQ(d.ID, 3);
    EXPECT_FALSE(store->copyNextDevInfo(d));
}

TEST_F(DeviceStore, ForeignOrCorruptFileIsSetAsideUnchangedAndANewStoreIsUsed)
{
    // Empty content marks the case in which a real database is built instead: a readable file
    // whose Devices table has other columns. Each case logs in under its own name and so gets its
    // own folder, where exactly one set-aside file is expected.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"corrupt", QByteArray("this is not a database, just text that must survive").repeated(100)},
        {"foreign", QByteArray()},
    };
    for (const auto& [name, content] : cases) {
        login(Account_Local, name);
        if (content.isEmpty()) {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            db.setDatabaseName(dbPath());
            ASSERT_TRUE(db.open());
            QSqlQuery(db).exec("create table Devices(ID INTEGER, Title TEXT)");
            QSqlQuery(db).exec("insert into Devices values(5, 'theirs')");
            db.close();
            // Assigning an empty handle releases the connection without a block of its own, as
            // removeDatabase requires.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("foreign");
        } else {
            QFile f(dbPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // Taken before the store opens the file, as the reference for the comparison byte by byte
        // at the end.
        QFile before(dbPath());
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray original = before.readAll();
        before.close();
        // Events of the earlier case are still in the list, so the check below asks for exactly
        // one more.
        const std::size_t reported = events(Msg_AppError).size();

        store = CDeviceInfoManager::Instance();
        EXPECT_TRUE(store->readAllDevicesFromDB()) << name;
        // Setting the file aside must leave a store that works, not just an error message.
        Olvar_DeviceInfo d = device("new", "");
        EXPECT_EQ(store->insertDevice(d), 1) << name;
        EXPECT_TRUE(found([&](Olvar_DeviceInfo& c) { return store->copyDeviceInfoByName("new", c); }));
        CDeviceInfoManager::Uninstance();

        // The host hears which file it was and where it went; the file is there as it was found.
        const std::vector<SEvent> said = events(Msg_AppError);
        ASSERT_EQ(said.size(), reported + 1) << name;
        EXPECT_EQ(said.back().event, CDataFileCheck::kSetAsideEvent);
        const QString text = QString::fromStdString(said.back().text);
        EXPECT_TRUE(text.contains(dbPath())) << text.toStdString();
        const QStringList aside =
            QDir(CDataCenter::Instance()->GetUserDir()).entryList({"devices.db.damaged-*"});
        ASSERT_EQ(aside.size(), 1) << name;
        EXPECT_TRUE(text.contains(aside[0])) << text.toStdString();
        QFile after(CDataCenter::Instance()->GetUserDir() + '/' + aside[0]);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), original) << name;
    }
}

TEST_F(DeviceStore, TheStoreIsReadableByItsOwnerOnly)
{
    open();
    Olvar_DeviceInfo d = device("a", "");
    ASSERT_EQ(store->insertDevice(d), 1);
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(dbPath()).constData(), &info), 0);
    // The mask drops the file type and keeps the permission, set-ID and sticky bits, so an extra
    // bit of that kind fails the check too.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(DeviceStore, UnusableUserFolderIsReported)
{
    // A file where the folder should be stands for any folder the store cannot write (tests run as root,
    // for whom permissions do not count).
    login();
    const QString folder = CDataCenter::Instance()->GetUserDir();
    // The path has to be free before a plain file can take the folder's name.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    store = CDeviceInfoManager::Instance();
    Olvar_DeviceInfo d = device("x", "");
    // With nothing to write to, the insert gives 0 and the device must not stay in the cache,
    // where it would look saved until the next start.
    EXPECT_EQ(store->insertDevice(d), 0);
    EXPECT_FALSE(found([&](Olvar_DeviceInfo& c) { return store->copyDeviceInfoByName("x", c); }));
    ASSERT_EQ(events(Msg_AppError).size(), 1u);
    EXPECT_FALSE(events(Msg_AppError)[0].text.empty());
}
