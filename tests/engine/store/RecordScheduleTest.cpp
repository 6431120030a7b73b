/*
 * Runs the recording schedule against fixed moments in July 2017, then stores settings and plans
 * and reads them back. The schedule tests build a plan, hand it to checkRecord with a moment, and
 * turn what the fake host received into one line of text to compare. The storage tests write
 * through the CRecordData and CStorageManager singletons, so a restart is played by dropping both
 * and asking for them again.
 */
#include "CIniSettings.h"
#include "CKorviPaths.h"
#include "FakePlanHost.h"
#include "StoreFixture.h"
#include "store/CDataCenter.h"
#include "store/CRecordData.h"
#include "store/CStorageManager.h"

namespace {
// 2017-07-02 is a Sunday.
QDateTime at(int dayOfJuly, const char* time)
{
    // A text that does not match the format gives an invalid QTime, which QDateTime turns into
    // midnight on a valid date, so a mistyped time would quietly test 00:00:00.
    return QDateTime(QDate(2017, 7, dayOfJuly),
                     QTime::fromString(QLatin1String(time), QStringLiteral("HH:mm:ss")));
}

struct RecordSchedule : StoreTest
{
    FakePlanHost host;
    void SetUp() override
    {
        StoreTest::SetUp();
        CRecordData::Instance()->path = QStringLiteral("/rec/Records");
    }
    std::string decide(CRecordUnit& unit, const QDateTime& now)
    {
        unit.checkRecord(now);
        const auto calls = host.take();
        // A plan must lead to exactly one host call. With none or several the text becomes a count
        // such as "calls: 2", which equals no expected line.
        return calls.size() == 1 ? calls[0] : "calls: " + std::to_string(calls.size());
    }
    std::string decide(const Olvar_HevloTime& week, const QDateTime& now)
    {
        CRecordData::Instance()->checkRecord(&week, now, 0);
        const auto calls = host.take();
        return calls.size() == 1 ? calls[0] : "calls: " + std::to_string(calls.size());
    }
};
} // namespace

TEST_F(RecordSchedule, WindowPlanSpanIsInclusiveAtBothEnds)
{
    struct Case
    {
        int begin, end;
        const char* time;
        bool records;
    };
    // Begin and end are seconds since midnight, so 7200 still records at 02:00:00. Equal ends of
    // 3600 cover that one second, while 0 and 0 cover the whole day, as 13:00:00 shows.
    const Case cases[] = {{0, 86399, "00:00:00", true},    {0, 86399, "23:59:59", true},
                          {0, 0, "13:00:00", true},        {3600, 3600, "01:00:00", true},
                          {3600, 3600, "01:00:01", false}, {3600, 7200, "00:59:59", false},
                          {3600, 7200, "02:00:00", true}};
    for (const Case& c : cases) {
        CRecordUnit unit;
        unit._nChannel = 5;
        unit._bEnabled = 1;
        unit._nBeginTime = c.begin;
        unit._nEndTime = c.end;
        EXPECT_EQ(decide(unit, at(4, c.time)), c.records ? "start wnd 5 /rec/Records" : "stop wnd 5")
            << c.begin << "-" << c.end << " at " << c.time;
    }
    CRecordUnit off;
    EXPECT_EQ(decide(off, at(4, "12:00:00")), "stop wnd 0");
}

TEST_F(RecordSchedule, WindowPlanDaysOfTheWeek)
{
    CRecordUnit unit;
    unit._bEnabled = 1;
    unit._bDaysWeek = 0;
    // Sunday keeps its default and is the one day left on, so 2 July starts and 3 to 8 July,
    // Monday to Saturday, stop.
    unit._bMon = unit._bTue = unit._bWedn = unit._bThur = unit._bFri = unit._bSat = 0;
    EXPECT_EQ(decide(unit, at(2, "10:00:00")), "start wnd 0 /rec/Records");
    for (int day = 3; day <= 8; ++day)
        EXPECT_EQ(decide(unit, at(day, "10:00:00")), "stop wnd 0") << day;
    EXPECT_FALSE(unit.selectRecord(0));
    EXPECT_FALSE(unit.selectRecord(8));
    EXPECT_TRUE(unit.selectRecord(7));
}

TEST_F(RecordSchedule, ChannelWeekEndIsExclusiveAndWrapsToSunday)
{
    Olvar_HevloTime week{};
    week.lDevID = 9;
    week.nChannel = 2;
    // Days are indexed from Sunday as 0 to Saturday as 6, unlike the window plan. The spans sit in
    // different slots, so a check that looks at slot 0 alone would miss Saturday's.
    week.stRecordPanInfo[0].stHevloInfoDay[0] = {HevloRecord_Regular, 0, 3600};
    week.stRecordPanInfo[6].stHevloInfoDay[5] = {HevloRecord_Alarm, 82800, 86400};
    // Type 0 does not record even over a whole day, and the empty span of 3600 to 3600 below does
    // not record at 01:00:00.
    week.stRecordPanInfo[1].stHevloInfoDay[2] = {0, 0, 86400};
    week.stRecordPanInfo[2].stHevloInfoDay[1] = {HevloRecord_Motion, 3600, 3600};
    struct Case
    {
        int day;
        const char* time;
        bool records;
    };
    // The end is left out: 3600 stops at 01:00:00, while 86400 still lets 23:59:59, second 86399,
    // record.
    const Case cases[] = {{2, "00:00:00", true},  {2, "00:59:59", true},  {2, "01:00:00", false},
                          {8, "23:59:59", true},  {8, "22:59:59", false}, {3, "12:00:00", false},
                          {4, "01:00:00", false}, {9, "00:30:00", true}};
    for (const Case& c : cases)
        EXPECT_EQ(decide(week, at(c.day, c.time)), c.records ? "start 9:2 /rec/Records" : "stop 9:2")
            << "July " << c.day << " " << c.time;
}

TEST_F(RecordSchedule, ServiceDiskKeysAreReadOnlyInTheService)
{
    const auto data = CRecordData::Instance();
    data->getdiskInfo();
    EXPECT_EQ(data->_Hevlo_nDiskReserveSpace, 0);
    EXPECT_TRUE(data->_hevloDisks.isEmpty());

    // Before this the call left the fields at zero and empty; now keys absent from the file get
    // their defaults.
    CDataCenter::Instance()->m_nOlvarClientType = OlvarClientType_Hevlo;
    data->getdiskInfo();
    EXPECT_EQ(data->_Hevlo_nDiskReserveSpace, 5);
    EXPECT_EQ(data->_Hevlo_nFilePacketTime, 60);
    EXPECT_TRUE(data->_Hevlo_bOverWrite);
    EXPECT_EQ(data->_Hevlo_nAlarmRecordDelayTime, 10);
    EXPECT_EQ(data->_hevloDisks, QStringList{QString()});

    {
        CIniSettings ini(userDir() + QStringLiteral("/config.ini"));
        ini.setValue(QStringLiteral("Hevlo/DiskNo"), QStringLiteral("/mnt/a,,/mnt/b"));
        // Too large for a 32-bit int; the result is 5, neither wrapped nor cut to the maximum.
        ini.setValue(QStringLiteral("Hevlo/DiskReserveSpace"), QStringLiteral("99999999999"));
        ini.setValue(QStringLiteral("Hevlo/OverWrite"), false);
        ASSERT_TRUE(ini.sync());
    }
    data->getdiskInfo();
    EXPECT_EQ(data->_hevloDisks, (QStringList{"/mnt/a", "", "/mnt/b"}));
    EXPECT_EQ(data->_Hevlo_nDiskReserveSpace, 5);
    EXPECT_FALSE(data->_Hevlo_bOverWrite);
}

TEST_F(RecordSchedule, RecordSettingsAndWindowPlansSurviveARestart)
{
    RecordSettings settings;
    settings._bCover = true;
    settings._nLeaveSpace = 2048;
    settings._nPacageTime = 15;
    settings._disks = QStringList{"/media/rec1", "/media/rec2"};
    ASSERT_TRUE(CRecordData::Instance()->SetRecordSettings(settings));

    // The day flags alternate from Monday, so a column read one place off would change Tuesday's 0
    // or Wednesday's 1 below.
    HevloUnit plan{7, 1, 1, 3600, 7200, 0, 1, 0, 1, 0, 1, 0, 1};
    EXPECT_EQ(CRecordData::Instance()->SetHevlo(plan), 1);
    plan._nEndTime = 9000;
    EXPECT_EQ(CRecordData::Instance()->SetHevlo(plan), 1);
    HevloUnit missing{};
    EXPECT_EQ(CRecordData::Instance()->GetHevlo(8, missing), -1);

    // Without dropping both singletons the checks could be met from memory rather than from what
    // was stored.
    CRecordData::UnInstance();
    CStorageManager::Uninstance();
    CRecordData::Instance()->ReadRecordSettings();
    ASSERT_EQ(CStorageManager::Instance()->readAllPlan(), 1);
    RecordSettings read;
    CRecordData::Instance()->GetRecordSettings(read);
    EXPECT_TRUE(read._bCover);
    EXPECT_EQ(read._nLeaveSpace, 2048);
    EXPECT_EQ(read._nPacageTime, 15);
    EXPECT_EQ(read._disks, settings._disks);
    HevloUnit back{};
    ASSERT_EQ(CRecordData::Instance()->GetHevlo(7, back), 1);
    EXPECT_EQ(back._nEndTime, 9000);
    EXPECT_EQ(back._nBeginTime, 3600);
    EXPECT_EQ(back._bTue, 0);
    EXPECT_EQ(back._bWedn, 1);
    EXPECT_EQ(back._bSun, 1);
}

TEST_F(RecordSchedule, PlanRowsInsertOnceAndUpdateOnlyExistingWindows)
{
    const auto store = CStorageManager::Instance();
    HevloUnit plan{3, 1, 0, 10, 20, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(store->insertPlan(&plan), 1);
    HevloUnit again = plan;
    again._nBeginTime = 99;
    // Window 3 already has a row, so the second insert reports 0 and the begin time stays 10.
    EXPECT_EQ(store->insertPlan(&again), 0);
    HevloUnit other = plan;
    other._nChannel = 4;
    EXPECT_EQ(store->updatePlan(&other), 1);
    HevloUnit read{};
    // A marker: window 4 has no row, so updatePlan reports 1 without making one, and selectPlan
    // then reports 1 and leaves -5 in place.
    read._nBeginTime = -5;
    EXPECT_EQ(store->selectPlan(4, &read), 1);
    EXPECT_EQ(read._nBeginTime, -5);
    EXPECT_EQ(store->selectPlan(3, &read), 1);
    EXPECT_EQ(read._nBeginTime, 10);
    EXPECT_EQ(read._bDaysOfWeek, 1);
}
