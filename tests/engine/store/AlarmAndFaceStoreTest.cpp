/*
 * Checks the alarm settings store and the face store through their public calls and,
 * independently, by querying their database files. Alarm tests save settings, drop the singletons
 * and read everything back, so the values must come from disk. Face tests queue records for a
 * worker thread, poll the table until they arrive, and check how the worker stops.
 */
#include "StoreFixture.h"
#include "WaitFor.h"
#include "store/CAiFaceInfoManager.h"
#include "store/CAlarmData.h"
#include "store/CAlarmManager.h"
#include "store/CSqlStore.h"

#include <QSqlQuery>

#include <cmath>

namespace {
// Returns the first column of the result. Without a row it stays -1, which cannot be mistaken for
// a count of 0; with several rows the last one wins.
int count(const char* file, const QString& sql)
{
    int n = -1;
    CSqlStore probe(QStringLiteral("probe"), QLatin1String(file));
    probe.select(sql, {}, [&](const QSqlQuery& row) { n = row.value(0).toInt(); });
    return n;
}

using AlarmStore = StoreTest;
using FaceStore = StoreTest;

Olvar_AIFaceInfo_CV_Face face(int id)
{
    Olvar_AIFaceInfo_CV_Face f{};
    f.ID = id;
    // Two thirds has no finite decimal form, so the stored value shows how many digits are
    // written.
    f.rect.score = 2.0f / 3.0f;
    f.points_wholearray[67].y = 1.5f;
    f.feature[0] = 9.0f;
    return f;
}
} // namespace

TEST_F(AlarmStore, NewSettingsHaveDefaultsAndSevenRows)
{
    const AlarmSettings fresh;
    for (int i = 0; i < AlarmTypeNum; ++i) {
        EXPECT_EQ(fresh._alarm[i]._type, i);
        EXPECT_TRUE(fresh._alarm[i]._bSound);
        EXPECT_FALSE(fresh._alarm[i]._bEnabled);
    }
    AlarmSettings values;
    values._alarm[2]._bEnabled = true;
    // The apostrophe would end the string early if the path were pasted into the SQL text
    // unescaped.
    values._alarm[2]._soundFile = QStringLiteral("/snd/it's loud.wav");
    EXPECT_EQ(CAlarmData::Instance()->SetAlarmSettings(3, 4, values), 1);
    // One row is stored per alarm type, including those left at their defaults.
    EXPECT_EQ(count("alarmSetting.db", "SELECT COUNT(*) FROM Alarm WHERE DevID=3 AND Channel=4"), 7);
    EXPECT_EQ(count("alarmSetting.db", "SELECT Enable FROM Alarm WHERE DevID=3 AND Channel=4 AND Type=2"), 1);

    // Dropping both singletons discards the settings held in memory, so the read below depends on
    // the file.
    CAlarmData::UnInstance();
    CAlarmManager::Uninstance();
    ASSERT_EQ(CAlarmManager::Instance()->readAllAlarm(), 1);
    AlarmSettings read;
    ASSERT_EQ(CAlarmData::Instance()->GetAlarmSettings(3, 4, read), 1);
    EXPECT_EQ(read._nDevID, 3);
    EXPECT_EQ(read._nChannel, 4);
    EXPECT_TRUE(read._alarm[2]._bEnabled);
    EXPECT_EQ(read._alarm[2]._soundFile, QStringLiteral("/snd/it's loud.wav"));
    EXPECT_EQ(CAlarmData::Instance()->GetAlarmSettings(3, 5, read), -1);
}

// A key such as device * 100 + channel would give 200 for both pairs used here, 1 with 100 and 2
// with 0, and the second save would overwrite the first.
TEST_F(AlarmStore, ChannelsAbove99NeverShareAKey)
{
    AlarmSettings a;
    a._alarm[0]._bEnabled = true;
    AlarmSettings b;
    CAlarmData::Instance()->SetAlarmSettings(1, 100, a);
    CAlarmData::Instance()->SetAlarmSettings(2, 0, b);
    AlarmSettings read;
    ASSERT_EQ(CAlarmData::Instance()->GetAlarmSettings(2, 0, read), 1);
    EXPECT_FALSE(read._alarm[0]._bEnabled);
    ASSERT_EQ(CAlarmData::Instance()->GetAlarmSettings(1, 100, read), 1);
    EXPECT_TRUE(read._alarm[0]._bEnabled);
}

TEST_F(AlarmStore, ForeignTypesCreateTheSettingOnly)
{
    // The INSERT below needs the Alarm table, so the manager is created before the file is seeded.
    CAlarmManager::Instance();
    {
        // The inner scope closes this store before the manager reads the row. Type 9 lies outside
        // the seven types 0 to 6, so it may create the setting but must not enable an entry.
        CSqlStore file(QStringLiteral("seed"), QStringLiteral("alarmSetting.db"));
        ASSERT_TRUE(file.execText(
            QStringLiteral("INSERT INTO Alarm (DevID,Channel,Type,Enable,Sound,SoundFile,MaxWnd) "
                           "VALUES (6,1,9,1,0,'x',1)")));
    }
    ASSERT_EQ(CAlarmManager::Instance()->readAllAlarm(), 1);
    AlarmSettings read;
    ASSERT_EQ(CAlarmData::Instance()->GetAlarmSettings(6, 1, read), 1);
    for (int i = 0; i < AlarmTypeNum; ++i)
        EXPECT_FALSE(read._alarm[i]._bEnabled);

    AlarmSettings untouched;
    untouched._nDevID = 42;
    // A result of 1 does not mean that a row was found: the pair 7, 7 has none, and the struct
    // stays as it was.
    EXPECT_EQ(CAlarmManager::Instance()->selectAlarm(7, 7, &untouched), 1);
    EXPECT_EQ(untouched._nDevID, 42);
    EXPECT_TRUE(CAlarmManager::Instance()->removeAlarm(6, 1));
    EXPECT_EQ(count("alarmSetting.db", "SELECT COUNT(*) FROM Alarm"), 0);
}

TEST_F(FaceStore, QueuedFacesAreWrittenInOrderToTodaysTable)
{
    const auto store = CAiFaceInfoManager::Instance();
    for (int id = 1; id <= 10; ++id) {
        const Olvar_AIFaceInfo_CV_Face f = face(id);
        EXPECT_EQ(store->insertAifaceInfoToList(&f), 1);
    }
    // The table name contains the day, so it has to be worked out at run time.
    const QString table = CAiFaceInfoManager::GetTableName(QDateTime::currentDateTime(), 0);
    ASSERT_TRUE(WaitFor([&] { return count("aiface.db", "SELECT COUNT(*) FROM " + table) == 10; }));
    // The faces were queued with ids 1 to 10, so the row number equals the face id only if they
    // were written in that order.
    EXPECT_EQ(count("aiface.db", "SELECT COUNT(*) FROM " + table + " WHERE FaceID = ID"), 10);
    double score = 0;
    {
        CSqlStore probe(QStringLiteral("probe"), QStringLiteral("aiface.db"));
        probe.select("SELECT CV_Rect_score FROM " + table + " WHERE FaceID=1", {},
                     [&](const QSqlQuery& row) { score = row.value(0).toDouble(); });
    }
    // The score is stored with six decimals, so 2/3 reads back as 0.666667.
    EXPECT_DOUBLE_EQ(score, 0.666667);

    // Counting again without the manager shows that the rows are in the file and stay there.
    CAiFaceInfoManager::Uninstance();
    EXPECT_EQ(count("aiface.db", "SELECT COUNT(*) FROM " + table), 10);
}

TEST_F(FaceStore, StatementsAreBuiltFromNumbersAndFailuresAreReported)
{
    // Month and day are written without leading zeros.
    EXPECT_EQ(CAiFaceInfoManager::GetTableName(QDateTime(QDate(2017, 7, 4), QTime(1, 0)), 0),
              "aifce_2017_7_4");
    const QString create = CAiFaceInfoManager::GetOpertionTableString(nullptr, DB_Opertion_Type_Create, {});
    EXPECT_EQ(create.count(QLatin1Char(',')) + 2, 168);
    EXPECT_TRUE(CAiFaceInfoManager::GetOpertionTableString(nullptr, DB_Opertion_Type_Update, {}).isEmpty());
    Olvar_AIFaceInfo_CV_Feature feature{};
    EXPECT_EQ(CAiFaceInfoManager::GetOpertionTableString(&feature, DB_Opertion_Type_Feature_Insert, {})
                  .count(QStringLiteral("FeatureID_")),
              1000);

    const auto store = CAiFaceInfoManager::Instance();
    Olvar_AIFaceInfo_CV_Face bad = face(1);
    // A NaN score must make the insert return 0. The good face after it shows that one failure
    // does not block later inserts.
    bad.score = std::nanf("");
    EXPECT_EQ(store->insertAiFaceInfo(&bad), 0);
    const Olvar_AIFaceInfo_CV_Face good = face(2);
    EXPECT_EQ(store->insertAiFaceInfo(&good), 1);
    EXPECT_EQ(store->initDB(), 1);
}

// The worker runs as soon as the store exists. After a successful stop, queueing still returns 1
// although no thread is left to write the face.
TEST_F(FaceStore, WorkerStopsWithinItsBound)
{
    const auto store = CAiFaceInfoManager::Instance();
    ASSERT_TRUE(store->isRunning());
    EXPECT_TRUE(store->stop());
    EXPECT_TRUE(store->isFinished());
    // A face handed in after the stop stays queued and is discarded with the store.
    const Olvar_AIFaceInfo_CV_Face f = face(3);
    EXPECT_EQ(store->insertAifaceInfoToList(&f), 1);
    CAiFaceInfoManager::Uninstance();
}
