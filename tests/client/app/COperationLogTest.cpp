/*
 * Checks the log records built for operator actions, the remembered playback position, the days a
 * log is kept and the conversion of stored time text. The record builders are called directly and
 * their optional results compared field by field, with no store involved. The playback position is
 * state shared between calls, so its test sets a known value before trying to disturb it.
 */
#include "core/COperationLog.h"
#include "core/CSqlLogManager.h"
#include "core/LogTime.h"

#include "TempHome.h"

#include <QDir>
#include <QFile>

#include <tuple>

#include <gtest/gtest.h>

namespace {

// A device or channel of -1 marks a record that belongs to none; talk records carry channel 0
// instead.
struct SExpected
{
    const char* name;
    // Kept as an optional so that a builder that gives nothing fails under the name of its case.
    std::optional<Olvar_LogInfo> record;
    int subType;
    int device;
    int channel;
    QByteArray description;
};

} // namespace

TEST(OperationLog, EachOccasionGivesItsRecord)
{
    // The second of slack on each side allows for record times in whole seconds. A record made at
    // 10:00:00.700 may hold 10:00:00, which is earlier than a clock reading of 10:00:00.650 taken
    // just before it.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QString seventy(70, QLatin1Char('v'));
    // For playback the third argument picks sub-type 9 or 10 and the fourth picks the text, so 0
    // with 2 gives 9 and "Unknow". A sound state other than 0 or 1 still gives a record, with
    // sub-type 0. View names must come through unformatted, "%1" and "%s" included. The
    // description is cut at 64 bytes: "View Name : " takes 12, which leaves 52 of the 70 letters.
    const SExpected cases[] = {
        {"login", COperationLog::LoginRecord(), 1, -1, -1, ""},
        {"main stream", COperationLog::RealPlayRecord(4, 2, 0), 5, 4, 2, "Stream Type:Main Stream"},
        {"sub stream", COperationLog::RealPlayRecord(4, 2, 1), 5, 4, 2, "Stream Type:Sub Stream"},
        {"stop preview", COperationLog::RealPlayRecord(4, 2, 2), 6, 4, 2, ""},
        {"start record", COperationLog::RecordingRecord(4, 3, LogType_Operation_StartRecord), 7, 4, 3, ""},
        {"local playback", COperationLog::PlaybackRecord(5, 1, 0, 0), 9, 5, 1, "Local Playback"},
        {"device playback", COperationLog::PlaybackRecord(7, 2, 1, 1), 10, 7, 2, "Device Playback"},
        {"unknown playback", COperationLog::PlaybackRecord(7, 2, 0, 2), 9, 7, 2, "Unknow"},
        {"download",
         COperationLog::DownloadRecord(6, 0, QDateTime(QDate(2024, 1, 31), QTime(23, 0)),
                                       QDateTime(QDate(2024, 1, 31), QTime(23, 30))),
         11, 6, 0, "2024-01-31 23:00:00-23:30:00"},
        {"close sound", COperationLog::SoundRecord(2, 1, 0), 13, 2, 1, ""},
        {"open sound", COperationLog::SoundRecord(2, 1, 1), 12, 2, 1, ""},
        {"odd sound state", COperationLog::SoundRecord(2, 1, 3), 0, 2, 1, ""},
        {"start talk", COperationLog::TalkRecord(9, 1), 14, 9, 0, ""},
        {"stop talk", COperationLog::TalkRecord(9, 0), 15, 9, 0, ""},
        {"ptz", COperationLog::PtzRecord(3, 5), 16, 3, 5, ""},
        {"colour", COperationLog::ColorRecord(3, 5), 17, 3, 5, ""},
        {"save view", COperationLog::ViewRecord(LogType_Operation_SaveView, "Hall"), 18, -1, -1,
         "View Name : Hall"},
        {"percent view", COperationLog::ViewRecord(LogType_Operation_CallView, "50%1 %s"), 20, -1, -1,
         "View Name : 50%1 %s"},
        {"long view", COperationLog::ViewRecord(LogType_Operation_RemoveView, seventy), 19, -1, -1,
         ("View Name : " + seventy.toUtf8()).left(64)},
        {"modify address", COperationLog::ModifyIpRecord("admin"), 26, -1, -1, ""},
    };
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    for (const SExpected& c : cases) {
        ASSERT_TRUE(c.record.has_value()) << c.name;
        const Olvar_LogInfo& r = *c.record;
        EXPECT_EQ(r.type, LogTypeOperation) << c.name;
        EXPECT_EQ(r.subType, c.subType) << c.name;
        EXPECT_EQ(r.lDevID, c.device) << c.name;
        EXPECT_EQ(r.nChannel, c.channel) << c.name;
        // The text is read up to its terminating zero, so the 64-byte case also shows that a full
        // description is still terminated.
        EXPECT_EQ(QByteArray(r.DescrInfo), c.description) << c.name;
        const QDateTime time = FromLogTime(r.time);
        EXPECT_TRUE(time >= before && time <= after) << c.name;
        // The weekday is left at 0 whatever the date.
        EXPECT_EQ(r.time.wday, 0) << c.name;
    }
    EXPECT_STREQ(COperationLog::ModifyIpRecord("admin").UserName, "admin");
    // A state outside the known ones gives no record at all: talk knows 0 and 1, live view 0 to 2.
    EXPECT_FALSE(COperationLog::TalkRecord(9, 2).has_value());
    EXPECT_FALSE(COperationLog::RealPlayRecord(9, 1, 3).has_value());
}

class OperationLogStore : public TempHome
{
protected:
    void TearDown() override
    {
        // The store is closed before the temporary home that holds its files is taken down.
        CSqlLogManager::Uninstance();
        TempHome::TearDown();
    }
};

TEST_F(OperationLogStore, PlaybackOfNoDeviceKeepsTheRememberedOne)
{
    COperationLog::updatePlaybackState(7, 2, 1, 1);
    // A device number of zero or below is ignored together with its channel, so neither 4 nor 5
    // may replace the remembered 2.
    COperationLog::updatePlaybackState(0, 4, 0, 0);
    COperationLog::updatePlaybackState(-3, 5, 0, 0);
    EXPECT_EQ(COperationLog::PlayBackDeviceID(), 7);
    EXPECT_EQ(COperationLog::PlayBackChannelNo(), 2);
}

TEST_F(OperationLogStore, KeepDaysAreAtLeastThirty)
{
    // Thirty is both the default and the floor: 10 is raised to 30, while 45 is kept. The last
    // case also shows that section and key are found whatever their case.
    const std::pair<QByteArray, int> cases[] = {
        {"", 30}, {"[System]\nLogSavingdays=10\n", 30}, {"[system]\nlogsavingdays=45\n", 45}};
    int n = 0;
    for (const auto& [content, days] : cases) {
        // A file each: a rewrite of one file to the same size within a clock tick keeps its time stamp,
        // and the settings cache would serve what the file held before.
        const QString file = home() + QStringLiteral("/config%1.ini").arg(++n);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
        out.close();
        EXPECT_EQ(COperationLog::LogKeepDays(file), days) << content.constData();
    }
    // Without a file name the default applies.
    EXPECT_EQ(COperationLog::LogKeepDays(QString()), 30);
}

TEST(LogTime, TheStoredTextReadsAsTheTimeItHolds)
{
    const struct
    {
        const char* text;
        int year, month, day, hour, minute, second;
    } cases[] = {
        {"2026-12-17T08:05:09", 2026, 12, 17, 8, 5, 9},
        {"2026-12-17T08:05:09.250", 2026, 12, 17, 8, 5, 9},
        {"1999-01-02 23:59:58", 1999, 1, 2, 23, 59, 58},
        {"2026-12-17", 2026, 12, 17, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const Olvar_Time t = LogTimeFromText(QString::fromLatin1(c.text));
        // The casts bring the stored fields to int, so that both tuples have the same type
        // whatever the width of the fields.
        EXPECT_EQ(
            std::make_tuple(int(t.year), int(t.month), int(t.day), int(t.hour), int(t.minute), int(t.second)),
            std::make_tuple(c.year, c.month, c.day, c.hour, c.minute, c.second))
            << c.text;
    }
    // What the store writes for a time reads back as that time.
    const QDateTime time(QDate(2026, 3, 4), QTime(5, 6, 7));
    const Olvar_Time back = LogTimeFromText(time.toString(Qt::ISODateWithMs));
    EXPECT_EQ(FromLogTime(back), time);
}
