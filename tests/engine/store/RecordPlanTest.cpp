/*
 * Checks the recording plan in hevlo.db: device slots, weekly times, and the change key through
 * which one side tells the other to read again. Plan entries are inserted directly or queued for
 * the worker thread, then looked up in the manager or by direct SQL. CheckRecordChangeType()
 * reacts to the key according to the client type, so tests set the type and the key before they
 * call it. The last two tests hand over changed slots and compare the window and login calls that
 * a fake host recorded.
 */
#include "CIniSettings.h"
#include "CKorviPaths.h"
#include "FakePlanHost.h"
#include "PasswordCipher.h"
#include "StoreFixture.h"
#include "WaitFor.h"
#include "store/CDataCenter.h"
#include "store/CHevloManager.h"
#include "store/CSqlStore.h"

#include <QSqlQuery>

#include <cstring>
#include <string>

namespace {
Olvar_HevloDevice slot(int id, int device, int channel, const char* password = "secret")
{
    Olvar_HevloDevice r{};
    r.lID = id;
    r.lDeviceID = device;
    std::strcpy(r.szDeviceName, "Yard");
    std::strcpy(r.szIP, "127.0.0.2");
    r.nPort = 25001;
    std::strcpy(r.szUserName, "admin");
    // The password has to be shorter than the field, because strncpy adds no terminator to one
    // that fills it.
    std::strncpy(r.szPassWord, password, sizeof(r.szPassWord));
    r.nChannel = channel;
    // The last two bytes are one accented letter in UTF-8, which shows whether names pass through
    // the file unharmed.
    std::strcpy(r.szChannelName, "Kanal \xc3\xa9");
    r.nStreamType = 1;
    // The two lengths differ so that a mix-up between them is noticed.
    r.nAlarmRecordLen = 10;
    r.nRecordLen = 60;
    return r;
}

// Gives each weekday one period of its own, day 3 for example 300 to 350, so a swapped day is
// noticed. Everything else stays zero, which the later byte-wise comparisons rely on.
Olvar_HevloTime week(int device, int channel)
{
    Olvar_HevloTime w{};
    w.lDevID = device;
    w.nChannel = channel;
    for (int d = 0; d < kDaysPerWeek; ++d) {
        w.stRecordPanInfo[d].nPeriodNum = 1;
        w.stRecordPanInfo[d].stHevloInfoDay[0] = {HevloRecord_Regular, d * 100, d * 100 + 50};
    }
    return w;
}

struct RecordPlan : StoreTest
{
    // Fetches the instance on each call, because a pointer kept across restart() would still refer
    // to the dropped one.
    std::shared_ptr<CHevloManager> store() { return CHevloManager::Instance(); }
    // Both reads are needed, since a new manager starts with an empty cache.
    void restart()
    {
        CHevloManager::Uninstance();
        store()->readAllDevices();
        store()->readAllHevloTime();
    }
    void fillPlan()
    {
        for (int n = 1; n <= kHevloSlotCount; ++n) {
            // Slot 5, for example, holds device 105 on channel 1.
            Olvar_HevloDevice r = slot(n, 100 + n, n % 4);
            ASSERT_TRUE(store()->insertDevice(&r));
            ASSERT_EQ(r.lID, n);
        }
    }
};
} // namespace

TEST_F(RecordPlan, SlotsSurviveARestartWithThePasswordProtected)
{
    fillPlan();
    restart();
    Olvar_HevloDevice all[kHevloSlotCount];
    ASSERT_EQ(store()->getAllHevloDevices(all, kHevloSlotCount), kHevloSlotCount);
    // The list follows the slot numbers, which start at 1, so index 4 is slot 5.
    EXPECT_EQ(all[4].lID, 5);
    EXPECT_EQ(all[4].lDeviceID, 105);
    EXPECT_STREQ(all[4].szChannelName, "Kanal \xc3\xa9");
    EXPECT_EQ(all[4].nAlarmRecordLen, 10);
    EXPECT_EQ(all[4].nRecordLen, 60);
    char plain[64] = {};
    // The manager hands out the password still enciphered; callers decipher it themselves.
    ASSERT_TRUE(BlowfishDecryptDeviceKey(all[4].szPassWord, plain, sizeof plain));
    EXPECT_STREQ(plain, "secret");

    // The crossed length columns keep the file's own layout.
    CSqlStore probe(QStringLiteral("probe"), QStringLiteral("hevlo.db"));
    int recordLen = 0;
    probe.select(QStringLiteral("SELECT RecordLen FROM Devices WHERE ID=5"), {},
                 [&](const QSqlQuery& row) { recordLen = row.value(0).toInt(); });
    // The column RecordLen holds the alarm length 10 and not the record length 60. Uncrossing it
    // on one side only would swap the two values for existing files.
    EXPECT_EQ(recordLen, 10);
}

TEST_F(RecordPlan, EmptiedSlotLeavesTheListAndTheCountIsHonoured)
{
    fillPlan();
    // Device -1 marks a slot as empty. It is written like any other but no longer listed.
    Olvar_HevloDevice empty = slot(3, -1, -1);
    ASSERT_TRUE(store()->insertDevice(&empty));
    Olvar_HevloDevice all[kHevloSlotCount];
    EXPECT_EQ(store()->getAllHevloDevices(all, kHevloSlotCount), kHevloSlotCount - 1);
    EXPECT_EQ(store()->getAllHevloDevices(all, 5), 5);
    EXPECT_EQ(store()->getAllHevloDevices(all, 0), 0);
    // Slot 3 held device 103 on channel 3. The lookup answers with a slot number, and 0 means none
    // because slots count from 1.
    EXPECT_EQ(store()->isDeviceChannelNeedRecordByDeviceIDandChannel(103, 3, 0), 0);
}

TEST_F(RecordPlan, LongPasswordsArePlannedAndKeptWholeInTheFile)
{
    const std::string longest(63, 'p');
    // The flag says whether the enciphered text fits into the record's field: it still does for 23
    // characters and no longer for 24.
    const struct
    {
        const char* password;
        bool fitsTheField;
    } cases[] = {
        {"12345678901234567890123", true},
        {"123456789012345678901234", false},
        {longest.c_str(), false},
    };
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        ++id;
        Olvar_HevloDevice r = slot(id, 10 + id, 0, c.password);
        // A password too long for the field must not keep the device out of the plan.
        ASSERT_TRUE(store()->insertDevice(&r));
        EXPECT_TRUE(store()->isExistingDeviceOnHevloByID(10 + id, 0));
    }
    // The first pass sees the cache as insertDevice() left it, the second one what a load from the
    // file makes of the same rows.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as written" : "after a restart");
        Olvar_HevloDevice all[kHevloSlotCount];
        ASSERT_EQ(store()->getAllHevloDevices(all, kHevloSlotCount), 3);
        CSqlStore probe(QStringLiteral("probe"), QStringLiteral("hevlo.db"));
        for (int n = 0; n < 3; ++n) {
            SCOPED_TRACE(cases[n].password);
            EXPECT_EQ(all[n].lDeviceID, 11 + n);
            QByteArray column;
            ASSERT_TRUE(
                probe.select(QStringLiteral("SELECT Password FROM Devices WHERE ID=?"), {n + 1},
                             [&](const QSqlQuery& row) { column = row.value(0).toString().toLatin1(); }));
            char plain[128] = {};
            ASSERT_TRUE(BlowfishDecryptDeviceKey(column.constData(), plain, sizeof plain));
            EXPECT_STREQ(plain, cases[n].password) << "the file keeps the password uncut";
            if (cases[n].fitsTheField)
                EXPECT_EQ(QByteArray(all[n].szPassWord), column);
            else
                EXPECT_STREQ(all[n].szPassWord, "") << "a cut stored text would never decipher";
        }
        restart();
    }
}

TEST_F(RecordPlan, LookupsBySource)
{
    Olvar_HevloDevice r = slot(1, 42, 3);
    r.nStreamType = 0;
    ASSERT_TRUE(store()->insertDevice(&r));
    struct Case
    {
        int source;
        bool exists;
        int slot;
    };
    // Sources 0 and 1 both know the slot; 2 is no valid source and finds nothing.
    for (const Case& c : {Case{0, true, 1}, Case{1, true, 1}, Case{2, false, 0}}) {
        EXPECT_EQ(store()->isExistingDeviceOnHevloByID(42, c.source), c.exists) << c.source;
        EXPECT_EQ(store()->isDeviceChannelNeedRecordByDeviceIDandChannel(42, 3, c.source), c.slot)
            << c.source;
    }
    EXPECT_EQ(store()->getStreamTypeByDeviceIDandChannel(42, 3), 0);
    // Channel 4 is not planned, yet the answer is 0 as for a planned stream type 0, so this call
    // cannot tell the two apart.
    EXPECT_EQ(store()->getStreamTypeByDeviceIDandChannel(42, 4), 0);
    EXPECT_TRUE(store()->removeDevice(&r));
    EXPECT_FALSE(store()->isExistingDeviceOnHevloByID(42, 1));
    EXPECT_FALSE(store()->isExistingDeviceOnHevloByID(42, 0));
}

TEST_F(RecordPlan, WeeksAreUpdatedInPlaceAndReadFromFileOrCache)
{
    Olvar_HevloTime w = week(5, 2);
    ASSERT_TRUE(store()->insertHevloTime(&w));
    // This is the last period of the last day, although the period count stays 1: entries beyond
    // the count are stored too.
    w.stRecordPanInfo[6].stHevloInfoDay[5] = {HevloRecord_Motion, 7, 8};
    ASSERT_TRUE(store()->insertHevloTime(&w));
    int rows = 0;
    {
        CSqlStore probe(QStringLiteral("probe"), QStringLiteral("hevlo.db"));
        probe.select(QStringLiteral("SELECT COUNT(*) FROM Time"), {},
                     [&](const QSqlQuery& row) { rows = row.value(0).toInt(); });
    }
    // One row for each weekday; 14 would mean that the second insert added rows instead of
    // updating them.
    EXPECT_EQ(rows, 7);

    Olvar_HevloTime read{};
    // The 99 shows that a lookup without a hit leaves the caller's record alone.
    read.stRecordPanInfo[0].nPeriodNum = 99;
    EXPECT_EQ(store()->getHevloTimeByIDandChannel(&read, 5, 9, 0), 0);
    EXPECT_EQ(read.stRecordPanInfo[0].nPeriodNum, 99);
    Olvar_HevloTime saved{};
    ASSERT_EQ(store()->getHevloTimeByIDandChannel(&saved, 5, 2, 1), 1) << "a saved week is used at once";
    // Compares all bytes, which works because both records were zeroed before they were filled.
    EXPECT_EQ(std::memcmp(&saved, &w, sizeof w), 0);
    ASSERT_EQ(store()->getHevloTimeByIDandChannel(&read, 5, 2, 0), 1);
    EXPECT_EQ(std::memcmp(&read, &w, sizeof w), 0);

    // Weekdays run from 0 to 6, so 7 is one too many.
    EXPECT_FALSE(store()->updateHevloTime(&w, 7));
    EXPECT_FALSE(store()->updateHevloTime(&w, -2));
    restart();
    Olvar_HevloTime cached{};
    ASSERT_EQ(store()->getHevloTimeByIDandChannel(&cached, 5, 2, 1), 1);
    EXPECT_EQ(std::memcmp(&cached, &w, sizeof w), 0);
    EXPECT_TRUE(store()->removeHevloTime(&w));
    EXPECT_EQ(store()->getHevloTimeByIDandChannel(&read, 5, 2, 0), 0);
    EXPECT_EQ(store()->getHevloTimeByIDandChannel(&read, 5, 2, 1), 0) << "a removed week is no longer used";
}

TEST_F(RecordPlan, ForeignRowsAreBoundedOnLoad)
{
    {
        // Creating the manager first sets up the tables that the inserts below need.
        CHevloManager::Instance();
        CSqlStore file(QStringLiteral("seed"), QStringLiteral("hevlo.db"));
        ASSERT_TRUE(
            file.exec(QStringLiteral("INSERT INTO Time (DeviceID,Channel,WeekDay,PeriodNum,RecordType_0,"
                                     "StartTime_0,EndTime_0,RecordType_1,StartTime_1,EndTime_1,RecordType_2,"
                                     "StartTime_2,EndTime_2,RecordType_3,StartTime_3,EndTime_3,RecordType_4,"
                                     "StartTime_4,EndTime_4,RecordType_5,StartTime_5,EndTime_5) VALUES "
                                     "(1,1,7,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0)")));
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(file.exec(QStringLiteral("INSERT INTO Devices (DeviceID,Name,Port,UserName,Password,"
                                                 "RecordChannel,LoginType) VALUES (?,?,1,'u',?,0,0)"),
                                  {i + 1, QString(300, QLatin1Char('n')), QString(100, QLatin1Char('A'))}));
    }
    // The only row has weekday 7, so nothing usable is left and the load answers false.
    EXPECT_FALSE(store()->readAllHevloTime());
    ASSERT_TRUE(store()->readAllDevices());
    Olvar_HevloDevice all[kHevloSlotCount];
    // The file holds 40 rows, more than there are slots; the surplus must not run past the table.
    ASSERT_EQ(store()->getAllHevloDevices(all, kHevloSlotCount), kHevloSlotCount);
    EXPECT_EQ(std::strlen(all[0].szDeviceName), 63u);
    // The 300 characters of the name are cut to 63, but a password that does not fit is emptied,
    // since part of a cipher text is of no use.
    EXPECT_STREQ(all[0].szPassWord, "");
}

TEST_F(RecordPlan, HandshakeKeyByClientType)
{
    struct Case
    {
        int clientType;
        int before;
        int after;
    };
    // Key 4 returns to 0 for both client types, and 2 stays. Only Hevlo turns 1 and 3 into 4,
    // while Korvi leaves its 1 standing. The negative key falls back to 0, and the decoder does
    // not touch the key at all.
    const Case cases[] = {
        {OlvarClientType_Korvi, 4, 0}, {OlvarClientType_Hevlo, 4, 0},  {OlvarClientType_Korvi, 2, 2},
        {OlvarClientType_Hevlo, 2, 2}, {OlvarClientType_Korvi, 1, 1},  {OlvarClientType_Hevlo, 1, 4},
        {OlvarClientType_Hevlo, 3, 4}, {OlvarClientType_Korvi, -3, 0}, {OlvarClientType_Decoder, 4, 4}};
    for (const Case& c : cases) {
        CDataCenter::Instance()->m_nOlvarClientType = c.clientType;
        ASSERT_TRUE(CHevloManager::SetHevloType(c.before));
        store()->CheckRecordChangeType();
        EXPECT_EQ(CHevloManager::GetHevloType(), c.after) << c.clientType << " " << c.before;
    }
}

TEST_F(RecordPlan, ServiceCheckOnItsThreadRereadsTheSlots)
{
    CDataCenter::Instance()->m_nOlvarClientType = OlvarClientType_Hevlo;
    {
        CSqlStore file(QStringLiteral("seed"), QStringLiteral("hevlo.db"));
        store();
        ASSERT_TRUE(file.exec(QStringLiteral("INSERT INTO Devices (DeviceID,Name,Port,UserName,RecordChannel,"
                                             "LoginType) VALUES (77,'x',1,'u',2,0)")));
    }
    // The row was written behind the manager's back, so the cached slots do not know it yet.
    EXPECT_FALSE(store()->isExistingDeviceOnHevloByID(77, 1));
    ASSERT_TRUE(CHevloManager::SetHevloType(HevloInfoChangeType_Devcies));
    store()->StartCheckRecordChangeTypeThread();
    // Stopping follows at once, so the thread has to complete a check before it obeys, or the next
    // line would fail.
    ASSERT_TRUE(store()->StopCheckRecordChangeTypeThread());
    EXPECT_TRUE(store()->isExistingDeviceOnHevloByID(77, 1));
    EXPECT_EQ(CHevloManager::GetHevloType(), HevloInfoChangeType_FinishReadChange);
}

TEST_F(RecordPlan, WorkerWritesQueuedChangesAndRaisesTheKey)
{
    // The worker holds changes back while the key is raised, so it has to be down before the
    // start.
    ASSERT_TRUE(CHevloManager::SetHevloType(0));
    for (int n = 1; n <= kHevloSlotCount; ++n)
        store()->QueueDevice(slot(n, 200 + n, 0));
    store()->start();
    // The key goes up after the slots are written, so once it is seen the lookup below needs no
    // further waiting.
    ASSERT_TRUE(WaitFor([&] { return CHevloManager::GetHevloType() == HevloInfoChangeType_Devcies; }));
    EXPECT_EQ(store()->isDeviceChannelNeedRecordByDeviceIDandChannel(236, 0, 0), 36);

    // Queued weeks wait while the key is up.
    store()->QueueTime(week(201, 0));
    Olvar_HevloTime read{};
    EXPECT_EQ(store()->getHevloTimeByIDandChannel(&read, 201, 0, 0), 0);
    // Plays the reader that has taken the change and lowers the key, which lets the queued week
    // through.
    ASSERT_TRUE(CHevloManager::SetHevloType(0));
    ASSERT_TRUE(WaitFor([&] { return CHevloManager::GetHevloType() == HevloInfoChangeType_Time; }));
    EXPECT_EQ(store()->getHevloTimeByIDandChannel(&read, 201, 0, 0), 1);
    EXPECT_TRUE(store()->stop());
    EXPECT_TRUE(store()->isFinished());
}

TEST_F(RecordPlan, ReconcilingASlotClosesAndReopensItsWindow)
{
    // Mere construction puts the fake in place of the host. take() returns the calls since the
    // previous take(), so each step below is judged alone.
    FakePlanHost host;
    const Olvar_HevloDevice old = slot(4, 9, 1);
    const Olvar_HevloDevice sameChannel = slot(4, 9, 1);
    const Olvar_HevloDevice otherChannel = slot(4, 9, 2);
    const Olvar_HevloDevice otherDevice = slot(4, 10, 1);
    store()->DealDevicesInfoByReadAllAgain(&old, &sameChannel);
    EXPECT_TRUE(host.take().empty());
    store()->DealDevicesInfoByReadAllAgain(&old, &otherChannel);
    // Slot 4 drives window 3, as windows count from 0. A new channel on the same device closes
    // that window and opens it again.
    EXPECT_EQ(host.take(), (std::vector<std::string>{"close 3 0", "open 9:2 wnd 3 stream 1 110 first"}));
    store()->DealDevicesInfoByReadAllAgain(&old, &otherDevice);
    // For another device the window is only closed; no opening is expected from this call.
    EXPECT_EQ(host.take(), std::vector<std::string>{"close 3 0"});
    store()->DealDevicesInfoByReadAllAgain(&old, nullptr);
    EXPECT_EQ(host.take(), std::vector<std::string>{"close 3 0"});
    store()->DealDevicesInfoByReadAllAgain(nullptr, &old);
    // A slot that was empty before has no window to close, and none is opened here.
    EXPECT_TRUE(host.take().empty());
}

TEST_F(RecordPlan, BackupTableBecomesTheCacheAndLeavingDevicesLogOut)
{
    FakePlanHost host;
    for (int n : {1, 2}) {
        Olvar_HevloDevice r = slot(n, n == 1 ? 5 : 6, 0);
        ASSERT_TRUE(store()->insertDevice(&r));
    }
    // Device 5 moves from slot 1 to slot 2, device 6 leaves the plan and device 8 joins it.
    store()->SetBackupDevices({{2, slot(2, 5, 1)}, {3, slot(3, 8, 0)}});
    store()->DealDevicesAboutLoginAndLogout();
    // Window 1 belongs to slot 2, whose device changed. Device 6 is logged out, while device 5 is
    // still planned in another slot and keeps its login.
    EXPECT_EQ(host.take(), (std::vector<std::string>{"close 1 0", "logout 6 60", "reload"}));
    // Source 1 asks the cache, which must now hold the backup table alone: the old channel is gone
    // and the new slots answer.
    EXPECT_EQ(store()->isDeviceChannelNeedRecordByDeviceIDandChannel(5, 0, 1), 0);
    EXPECT_EQ(store()->isDeviceChannelNeedRecordByDeviceIDandChannel(5, 1, 1), 2);
    EXPECT_EQ(store()->isDeviceChannelNeedRecordByDeviceIDandChannel(8, 0, 1), 3);
}
