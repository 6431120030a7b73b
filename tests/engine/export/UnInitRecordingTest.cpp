/*
 * Checks that recordings which never get a stop call of their own still reach the local index with
 * the right type, window, file and times. Each test opens a preview, starts manual or alarm
 * recordings and waits until their files hold data, then either stops the engine or stalls the
 * camera. The results are read back through the exported query, and once straight from the user's
 * database. After a stop, the engine has to be started and the user logged in again before the
 * query can answer.
 */
#include "ExportsFixture.h"
#include "HostEventLog.h"
#include "WaitFor.h"
#include "store/CDataCenter.h"
#include "store/CRecordData.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <mutex>
#include <vector>

namespace {

// Counted from 0 in the calls and in the index, but from 1 in folder names: window 3 records into
// a folder named "4".
constexpr int kRecordingWnd = 3;
constexpr int kRecordingChannel = 0;
constexpr int kMotionAlarm = 2;
constexpr int kSensorAlarm = 1;

// A host that stops the engine while a window still records, then starts it again.
class UnInitRecordingTest : public ExportsFixture
{
protected:
    // The base must come first, as it starts the engine. The device is added after the login, and
    // the window has to exist before Show opens a preview into it.
    void SetUp() override
    {
        ExportsFixture::SetUp();
        LoginAdmin();
        m_id = AddSimDevice("cam");
        ASSERT_GT(m_id, 0);
        ASSERT_EQ(Olvar_Client_CreatePlayWindow(kRecordingWnd, 0, 0), 0);
    }

    // An open that had to log the device in first ends with the connect event; the host opens again.
    bool Show()
    {
        // Count covers all events since the fixture started, so this stays true once a picture was
        // shown; a second Show in the same test would not wait for a new one.
        const auto shown = [&] {
            return Count(Msg_VideoWindowControl, VideoWindowControlEvent_ShowVideo) > 0;
        };
        const auto answered = [&] {
            return shown() || Count(Msg_DeviceControl, DeviceControlEvent_Connect) > 0;
        };
        // A return of 1 does not promise a picture (it is also the answer for a window that does
        // not exist), so the outcome is taken from the events.
        EXPECT_EQ(Olvar_Client_StartPreview(m_id, kRecordingWnd, kRecordingChannel, StreamType_Main, true),
                  1);
        if (!WaitFor(answered))
            return false;
        if (!shown()) {
            EXPECT_EQ(
                Olvar_Client_StartPreview(m_id, kRecordingWnd, kRecordingChannel, StreamType_Main, true), 1);
        }
        return WaitFor(shown);
    }

    // The engine started again and the operator logged in, with what the login loads.
    bool StartAgain()
    {
        // The chain stops at the first failure. Init reports success as 0 but the login as 1. The
        // restarted engine reports to its own log, so the login event that the first engine sent
        // to the fixture cannot satisfy this wait.
        return Olvar_Client_Init(nullptr, &HostEventLog::Callback, &m_restarted, OlvarClientType_Korvi) ==
                   0 &&
               Olvar_Client_UserLogin("admin", kAdminPassword, Account_Local, nullptr) == 1 &&
               !m_restarted.Wait(Msg_VideoWindowControl, VideoWindowControlEvent_GetLoginLogInfo, 1).empty();
    }

    // The files in a folder.
    static QFileInfoList FilesIn(const QString& folder) { return QDir(folder).entryInfoList(QDir::Files); }

    // The device channel records motion and alarms all day into the folder; both recordings run.
    void RecordMotionAndAlarms(const QString& folder)
    {
        Olvar_HevloTime week{};
        week.lDevID = m_id;
        week.nChannel = kRecordingChannel;
        // Each day gets one period from second 0 to 24 * 3600 = 86400, so the test does not depend
        // on the weekday or hour it runs at.
        for (Olvar_HevloTimeInfo& day : week.stRecordPanInfo) {
            day.nPeriodNum = 1;
            day.stHevloInfoDay[0] = {HevloRecord_Motion | HevloRecord_Alarm, 0, 24 * 3600};
        }
        ASSERT_EQ(Olvar_Client_AddHevloTime(&week), 1);
        ASSERT_TRUE(CDataCenter::Instance()->readAllHevloTime());
        {
            // The folder must be set before the alarms start, since the files are expected below
            // it. The inner scope gives the mutex back before the engine is called again.
            const auto data = CRecordData::Instance();
            std::lock_guard lock(data->m_mutex);
            data->path = folder;
        }
        const auto now = uint32_t(QDateTime::currentSecsSinceEpoch());
        ASSERT_EQ(Olvar_Client_StartAlarmRecord(m_id, kRecordingChannel, kMotionAlarm, now, now), 1);
        ASSERT_EQ(Olvar_Client_StartAlarmRecord(m_id, kRecordingChannel, kSensorAlarm, now, now), 1);
        // Window 3 gives "/4", so the files are awaited in Motion/4 and Alarm/4 below the folder.
        const QString window = "/" + QString::number(kRecordingWnd + 1);
        for (const QString& kind : {folder + "/Motion" + window, folder + "/Alarm" + window})
            ASSERT_TRUE(WaitFor([&] {
                // One file larger than kEmptyRecordBytes shows that recording is under way, not
                // merely that a file was created.
                const QFileInfoList files = QDir(kind).entryInfoList({"*.avi"}, QDir::Files);
                return files.size() == 1 && files[0].size() > kEmptyRecordBytes;
            })) << kind.toStdString();
    }

    int32_t m_id = 0;
    // The restarted engine's callback; a member, so it lives until the tear-down has stopped that engine.
    HostEventLog m_restarted;
};

// Follows one manual recording through stop and restart: the file must survive, and its index
// entry must name it.
TEST_F(UnInitRecordingTest, ARecordingStillRunningAtUnInitIsIndexedForTheNextStart)
{
    const QString folder = home() + "/records";
    const QString windowFolder = folder + "/" + QString::number(kRecordingWnd + 1);
    ASSERT_TRUE(Show());
    // Read before the recording starts, as stopped is read after the engine ends, so that started
    // <= begin <= end <= stopped must hold.
    const int64_t started = QDateTime::currentSecsSinceEpoch();
    ASSERT_EQ(
        Olvar_Client_StartManualRecord(kRecordingWnd, RecordFormat_H264, folder.toLocal8Bit().constData()),
        1);
    ASSERT_TRUE(WaitFor([&] {
        const QFileInfoList files = FilesIn(windowFolder);
        return files.size() == 1 && files[0].size() > kEmptyRecordBytes;
    }));

    EXPECT_EQ(Olvar_Client_UnInit(), 0);
    const int64_t stopped = QDateTime::currentSecsSinceEpoch();
    const QFileInfoList files = FilesIn(windowFolder);
    ASSERT_EQ(files.size(), 1) << "the recording is closed, not removed";

    ASSERT_TRUE(StartAgain());

    // One slot more than expected: count goes in as the capacity and comes back as the number
    // found, so a recording indexed twice would show up as 2.
    Olvar_RecordInfo found[2]{};
    int count = 2;
    ASSERT_EQ(Olvar_Client_QureyLocalRecordByChannel(m_id, kRecordingChannel, 0, LLONG_MAX, 0, found, &count),
              1);
    ASSERT_EQ(count, 1);
    const Olvar_RecordInfo& record = found[0];
    EXPECT_EQ(record.nType, kRecordTypeManual);
    EXPECT_EQ(record.nIndex, kRecordingWnd);
    const QFileInfo file(QString::fromLocal8Bit(record.sFileName));
    EXPECT_EQ(file.absoluteFilePath(), files[0].absoluteFilePath());
    EXPECT_TRUE(file.exists());
    EXPECT_GE(record.stBeginTime, started);
    EXPECT_GE(record.stEndTime, record.stBeginTime);
    EXPECT_LE(record.stEndTime, stopped);
}

TEST_F(UnInitRecordingTest, MotionAndAlarmRecordingsStillRunningAtUnInitAreIndexedForTheNextStart)
{
    ASSERT_TRUE(Show());
    const QString folder = home() + "/records";
    ASSERT_NO_FATAL_FAILURE(RecordMotionAndAlarms(folder));

    EXPECT_EQ(Olvar_Client_UnInit(), 0);
    // Indexed as the engine stopped, not left for the next start to find.
    {
        // The connection and its query live in this scope because Qt wants every user of a
        // connection gone before removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "indexed");
        db.setDatabaseName(home() + "/data/users/admin/storage.db");
        ASSERT_TRUE(db.open());
        QSqlQuery rows(db);
        ASSERT_TRUE(rows.exec("SELECT Type FROM ManualRecord ORDER BY Type"));
        std::vector<int> types;
        while (rows.next())
            types.push_back(rows.value(0).toInt());
        EXPECT_EQ(types, (std::vector<int>{kRecordTypeAlarm, kRecordTypeMotion}));
    }
    QSqlDatabase::removeDatabase("indexed");
    ASSERT_TRUE(StartAgain());

    Olvar_RecordInfo found[3]{};
    int count = 3;
    ASSERT_EQ(Olvar_Client_QureyLocalRecordByChannel(m_id, kRecordingChannel, 0, LLONG_MAX, 0, found, &count),
              2);
    ASSERT_EQ(count, 2);
    // The query's order is not relied on; sorting both sides leaves only the set of types to
    // compare.
    std::vector<int> types{found[0].nType, found[1].nType};
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<int>{kRecordTypeAlarm, kRecordTypeMotion}));
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(QFileInfo::exists(QString::fromLocal8Bit(found[i].sFileName))) << found[i].sFileName;
        EXPECT_EQ(found[i].nIndex, kRecordingWnd);
    }
}

// A camera that stops sending is noticed seconds later; its recordings end with their last pictures.
TEST_F(UnInitRecordingTest, RecordingsCutByALostCameraEndAtTheirLastWrite)
{
    ASSERT_TRUE(Show());
    const QString folder = home() + "/records";
    ASSERT_NO_FATAL_FAILURE(RecordMotionAndAlarms(folder));
    ASSERT_EQ(
        Olvar_Client_StartManualRecord(kRecordingWnd, RecordFormat_H264, folder.toLocal8Bit().constData()),
        1);
    // The manual file lies directly in records/4, apart from Motion/4 and Alarm/4, so exactly one
    // file is expected here.
    ASSERT_TRUE(WaitFor([&] {
        const QFileInfoList files = FilesIn(folder + "/" + QString::number(kRecordingWnd + 1));
        return files.size() == 1 && files[0].size() > kEmptyRecordBytes;
    }));

    m_sim->StallDevice(0);
    const int64_t stalled = QDateTime::currentSecsSinceEpoch();
    Olvar_RecordInfo found[4]{};
    int count = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            // Set again on every poll, because the call before it has overwritten the capacity
            // with its own result.
            count = 4;
            return Olvar_Client_QureyLocalRecordByChannel(m_id, kRecordingChannel, 0, LLONG_MAX, 0, found,
                                                          &count) == 3;
        },
        std::chrono::seconds(60)));
    const int64_t indexed = QDateTime::currentSecsSinceEpoch();
    // Keeps the end time check below meaningful. With a stall at second 100, indexing comes at 103
    // or later, so an end stamped at indexing would miss the limit of 101.
    ASSERT_GE(indexed - stalled, 3) << "the loss is noticed only after a while";
    std::vector<int> types;
    for (int i = 0; i < count; ++i) {
        types.push_back(found[i].nType);
        EXPECT_GE(found[i].stEndTime, found[i].stBeginTime);
        EXPECT_LE(found[i].stEndTime, stalled + 1) << "type " << found[i].nType;
    }
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<int>{kRecordTypeAlarm, kRecordTypeMotion, kRecordTypeManual}));
}

} // namespace
