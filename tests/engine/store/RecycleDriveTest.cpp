/*
 * Runs the overwrite that deletes old recordings on a full drive while the drive changes under it.
 * A test writes files, indexes them, takes the drive's identity, then calls RemoveFile with that
 * identity and the last record id to consider; index rows and files are compared afterwards. The
 * free space source and the hook before a removal are static in CStorageManager, so they would
 * outlast a test if TearDown did not clear them.
 */
#include "StoreFixture.h"
#include "DriveMount.h"
#include "store/CDataCenter.h"
#include "store/CRecordData.h"
#include "store/CSqlStore.h"
#include "store/CStorageManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <atomic>
#include <memory>

namespace {
constexpr int kManualType = 4;
constexpr int64_t kReserveMiB = 100;
// Within the headroom above the reserve: full, as the overwrite sees it.
constexpr int64_t kFullMiB = kReserveMiB + 1024;
// Far above kFullMiB, which is 1124, so the drive no longer counts as short.
constexpr int64_t kRoomyMiB = 100'000;

enum class Moment
{
    Never,
    // Between the disk pass's look at the drive and the overwrite that follows it.
    AfterTheCheck,
    // The hook applies this value and the next; the test body applies AfterTheCheck itself.
    BeforeTheFirst,
    BeforeTheSecond,
};

// Each value takes away one condition for deleting: the drive is the one checked, it is short of
// space, the settings name it.
enum class Change
{
    Unmounted,
    GotRoom,
    NoLongerChosen,
};

struct RecycleCase
{
    const char* name;
    Moment moment;
    Change change;
    bool firstRemoved;
    bool secondRemoved;
};

void PrintTo(const RecycleCase& c, std::ostream* os)
{
    *os << c.name;
}

class RecycleDriveTest : public StoreTest, public ::testing::WithParamInterface<RecycleCase>
{
protected:
    // The hook refers to locals of the finished test body and the free-space source to this
    // fixture, so both go first. The drive lies inside the user's folder and goes before the base
    // class tears down.
    void TearDown() override
    {
        CStorageManager::SetBeforeRemoveHook(nullptr);
        CStorageManager::SetFreeSpaceSource(nullptr);
        m_drive.reset();
        StoreTest::TearDown();
    }

    QString drive() const { return userDir() + QStringLiteral("/usb"); }

    static bool writeFile(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // The text is 8 bytes, so a short write counts as a failure.
        return file.open(QIODevice::WriteOnly) && file.write("pictures") == 8;
    }

    // Adds a row only; the file must be written separately. A failed ASSERT leaves this helper but
    // not the calling test.
    static void index(const QString& path, int64_t start)
    {
        LocalRecordFile rec;
        rec.nType = kManualType;
        rec.tmStart = start;
        rec.tmEnd = start + 60;
        rec.strPath = path;
        rec.nSizeKiB = 1;
        ASSERT_TRUE(CStorageManager::Instance()->WriteRecordFile(rec));
    }

    static bool indexed(const QString& path)
    {
        bool found = false;
        CSqlStore probe(QStringLiteral("probe"), QStringLiteral("storage.db"));
        probe.select(QStringLiteral("SELECT 1 FROM ManualRecord WHERE FilePath=?"), {path},
                     [&](const QSqlQuery&) { found = true; });
        return found;
    }

    void apply(Change change)
    {
        switch (change) {
        case Change::Unmounted:
            ASSERT_TRUE(m_drive->unmount());
            break;
        case Change::GotRoom:
            m_freeMiB = kRoomyMiB;
            break;
        case Change::NoLongerChosen: {
            RecordSettings settings = m_settings;
            settings._disks = QStringList{userDir() + QStringLiteral("/other/")};
            ASSERT_TRUE(CRecordData::Instance()->SetRecordSettings(settings));
            break;
        }
        }
    }

    std::unique_ptr<CDriveMount> m_drive;
    RecordSettings m_settings;
    std::atomic<int64_t> m_freeMiB{kFullMiB};
};

TEST_P(RecycleDriveTest, TheOverwriteDeletesOnlyOnTheFullChosenDriveItChecked)
{
    const RecycleCase& c = GetParam();
    // A file of the system disk at the drive's own path, hidden while the drive is mounted over it.
    const QString shadowed = drive() + QStringLiteral("/Records/2.h264");
    // Written before the mount, or it would land on the drive instead.
    ASSERT_TRUE(writeFile(shadowed));
    m_drive = std::make_unique<CDriveMount>(drive(), 8);
    if (!m_drive->mounted())
        GTEST_SKIP() << "cannot mount a tmpfs drive here: " << m_drive->why().toStdString();
    const QString first = drive() + QStringLiteral("/Records/1.h264");
    const QString second = shadowed;
    const QString onSystem = userDir() + QStringLiteral("/Records/3.h264");
    ASSERT_TRUE(writeFile(first));
    // Same path as shadowed, but with the drive mounted this makes a second file, on the drive.
    ASSERT_TRUE(writeFile(second));
    ASSERT_TRUE(writeFile(onSystem));
    index(first, 1000);
    index(second, 2000);
    index(onSystem, 3000);

    m_settings._bCover = true;
    m_settings._nLeaveSpace = kReserveMiB;
    m_settings._disks = QStringList{drive() + QStringLiteral("/")};
    ASSERT_TRUE(CRecordData::Instance()->SetRecordSettings(m_settings));
    // The answer is in bytes: 1124 MiB shifted by 20 bits is 1178599424. The drive's figure is
    // read anew at each call, so GotRoom shows from the next one.
    CStorageManager::SetFreeSpaceSource([this](const QString& path) {
        return (path.startsWith(drive()) ? m_freeMiB.load() : kRoomyMiB) << 20;
    });
    const std::optional<RecycleDrive> checked = CStorageManager::IdentifyDrive(drive() + QStringLiteral("/"));
    ASSERT_TRUE(checked);
    int seen = 0;
    CStorageManager::SetBeforeRemoveHook([&](const QString&) {
        // Counts removals from 0, so BeforeTheSecond acts when the first file has had its turn.
        const int at = seen++;
        if ((c.moment == Moment::BeforeTheFirst && at == 0) ||
            (c.moment == Moment::BeforeTheSecond && at == 1))
            apply(c.change);
    });
    if (c.moment == Moment::AfterTheCheck)
        apply(c.change);

    // The 2 is expected even when neither file is deleted, so it is no count of deletions; the
    // file outside the drive is not part of it.
    EXPECT_EQ(
        CStorageManager::Instance()->RemoveFile({*checked}, CStorageManager::Instance()->LastRecordId()), 2);
    EXPECT_EQ(indexed(first), !c.firstRemoved);
    EXPECT_EQ(indexed(second), !c.secondRemoved);
    EXPECT_TRUE(indexed(onSystem));
    // After an unmount these paths no longer lead to the drive's files, so the index has to tell
    // what happened.
    if (c.change != Change::Unmounted) {
        EXPECT_EQ(QFileInfo::exists(first), !c.firstRemoved);
        EXPECT_EQ(QFileInfo::exists(second), !c.secondRemoved);
    }
    // Nothing outside the drive disappears.
    ASSERT_TRUE(m_drive->unmount());
    // The second recording shares this path, so a delete by path after an unmount would have hit
    // this file.
    EXPECT_TRUE(QFileInfo::exists(shadowed));
    EXPECT_TRUE(QFileInfo::exists(onSystem));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecycleDriveTest,
    ::testing::Values(
        RecycleCase{"DriveStays", Moment::Never, Change::Unmounted, true, true},
        RecycleCase{"UnmountedAfterTheCheck", Moment::AfterTheCheck, Change::Unmounted, false, false},
        RecycleCase{"UnmountedBeforeTheFirst", Moment::BeforeTheFirst, Change::Unmounted, false, false},
        RecycleCase{"UnmountedBeforeTheSecond", Moment::BeforeTheSecond, Change::Unmounted, true, false},
        RecycleCase{"RoomBeforeTheSecond", Moment::BeforeTheSecond, Change::GotRoom, true, false},
        RecycleCase{"UnchosenBeforeTheSecond", Moment::BeforeTheSecond, Change::NoLongerChosen, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecycleDriveTest, WhatClosedSinceTheShortageBeganIsNeverTaken)
{
    const QString folder = userDir() + QStringLiteral("/rec/");
    const QString older = folder + QStringLiteral("1.h264");
    const QString closedSince = folder + QStringLiteral("2.h264");
    ASSERT_TRUE(writeFile(older));
    ASSERT_TRUE(writeFile(closedSince));
    m_settings._bCover = true;
    m_settings._nLeaveSpace = kReserveMiB;
    m_settings._disks = QStringList{folder};
    ASSERT_TRUE(CRecordData::Instance()->SetRecordSettings(m_settings));
    CStorageManager::SetFreeSpaceSource([](const QString&) { return kFullMiB << 20; });
    index(older, 1000);
    // Taken between the two inserts, so the mark covers older and leaves closedSince beyond it.
    const int64_t mark = CStorageManager::Instance()->LastRecordId();
    index(closedSince, 2000);
    const std::optional<RecycleDrive> checked = CStorageManager::IdentifyDrive(folder);
    ASSERT_TRUE(checked);

    EXPECT_EQ(CStorageManager::Instance()->RemoveFile({*checked}, mark), 1);
    EXPECT_FALSE(QFileInfo::exists(older));
    // Space is still short, as the source never changes its answer, so the mark is what spares
    // closedSince.
    EXPECT_EQ(CStorageManager::Instance()->RemoveFile({*checked}, mark), 0) << "nothing older is left";
    EXPECT_TRUE(QFileInfo::exists(closedSince));
    EXPECT_TRUE(indexed(closedSince));
}

} // namespace
