/*
 * Checks the index of local recordings in storage.db: searching it, recycling old files and taking
 * in recordings that a crash left open. Small files are indexed through CStorageManager and read
 * back through its queries or by direct SQL. Dropping the singleton between two steps stands for a
 * restart, which matters for recovery because recordings opened in the current run are left alone.
 * For a real crash a forked child writes an AVI and kills itself. Settings, client type and the
 * free-space source are process-wide, so the recycling test sets them before each kind of pass.
 */
#include "StoreFixture.h"
#include "Tovrin.h"
#include "store/AviConv.h"
#include "store/CDataCenter.h"
#include "store/CMountPointCache.h"
#include "store/CRecordData.h"
#include "store/CSqlStore.h"
#include "store/CStorageManager.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtEndian>

#include <csignal>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {
// Window 2, device 3 and channel 1 are the same for whatever record() indexes, so the results of a
// search differ by type, time span and presence on disk alone.
struct RecordIndex : StoreTest
{
    QString drive() const { return userDir() + QStringLiteral("/rec"); }

    // A real file of the given type on the test drive, indexed with the given span.
    QString record(int n, int type, int64_t start, int64_t end, bool onDisk = true)
    {
        const QString path = drive() + QStringLiteral("/%1.h264").arg(n);
        // With onDisk false the row is written without a file behind it, which lets tests see how
        // queries and recycling treat such rows.
        if (onDisk) {
            QDir().mkpath(drive());
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("frame");
        }
        LocalRecordFile rec;
        rec.nWnd = 2;
        rec.lDevID = 3;
        rec.nChannel = 1;
        rec.nType = type;
        rec.tmStart = start;
        rec.tmEnd = end;
        rec.strPath = path;
        rec.nSizeKiB = 4;
        rec.nProvider = 8;
        EXPECT_TRUE(CStorageManager::Instance()->WriteRecordFile(rec));
        return path;
    }
    int rows()
    {
        // Stays -1 if the select yields no row, so a failed query cannot pass for an empty table.
        int count = -1;
        CSqlStore probe(QStringLiteral("probe"), QStringLiteral("storage.db"));
        probe.select(QStringLiteral("SELECT COUNT(*) FROM ManualRecord"), {},
                     [&](const QSqlQuery& row) { count = row.value(0).toInt(); });
        return count;
    }
};
} // namespace

TEST_F(RecordIndex, ChannelSearchCountsEdgesAndSurvivesARestart)
{
    const int64_t begin = 1'000'000;
    const int64_t end = 2'000'000;
    // Both ends of the searched span are inclusive: record 1 ends exactly at begin and record 2
    // starts exactly at end, and both count. Record 3 ends one second too early and does not.
    record(1, 4, begin - 100, begin);
    record(2, 4, end, end + 100);
    record(3, 4, begin - 100, begin - 1);
    record(4, 1, begin + 10, begin + 20);
    // Neither 5 nor 6 has a file. The search still lists 5, of type 2, but drops 6, of type 4.
    record(5, 2, begin + 30, begin + 40, false);
    record(6, 4, begin + 50, begin + 60, false);
    // These times exceed 32 bits, so a column or variable of that width anywhere on the way would
    // lose the record.
    record(7, 4, int64_t{5'000'000'000}, int64_t{5'000'000'100});

    CStorageManager::Uninstance();
    QList<LocalRecordFile> found;
    EXPECT_EQ(CStorageManager::Instance()->QueryRecordByChannel(3, 1, begin, end, found, 0), 4);
    QStringList names;
    for (const LocalRecordFile& r : found)
        names << QFileInfo(r.strPath).baseName();
    EXPECT_EQ(names, (QStringList{"1", "2", "4", "5"}));
    EXPECT_EQ(found[0].nWnd, 2);
    EXPECT_EQ(found[0].nProvider, 8);
    EXPECT_EQ(found[0].nSizeKiB, 4);
    // The last argument filters by type, with 0 for no filter. Of the type 4 records only 1 and 2
    // lie in the span and have their file.
    EXPECT_EQ(CStorageManager::Instance()->QueryRecordByChannel(3, 1, begin, end, found, 4), 2);
    EXPECT_EQ(CStorageManager::Instance()->QueryRecordByChannel(3, 2, begin, end, found, 0), 0);
    // The span lies wholly inside record 7, so the search has to test for overlap and not for a
    // start or end within the span.
    EXPECT_EQ(CStorageManager::Instance()->QueryRecordByChannel(3, 1, int64_t{5'000'000'050},
                                                                int64_t{5'000'000'060}, found, 0),
              1);
    EXPECT_EQ(CStorageManager::Instance()->QueryRecordByWnd(2, begin, end, found), 3);
}

TEST_F(RecordIndex, DayIsTheLocalDateOfTheBeginAndPathsStayWhole)
{
    // The recording starts ten seconds before local midnight and ends ten seconds after it, so a
    // day taken from its end or from UTC could come out different.
    const QDateTime lateEvening(QDate(2017, 7, 4), QTime(23, 59, 50));
    const QString longName = QString(200, QLatin1Char('x'));
    LocalRecordFile rec;
    rec.lDevID = 1;
    rec.tmStart = lateEvening.toSecsSinceEpoch();
    rec.tmEnd = rec.tmStart + 20;
    rec.strPath = drive() + QLatin1Char('/') + longName;
    ASSERT_TRUE(CStorageManager::Instance()->WriteRecordFile(rec));
    int date = 0;
    QString path;
    QString driveColumn;
    {
        CSqlStore probe(QStringLiteral("probe"), QStringLiteral("storage.db"));
        probe.select(QStringLiteral("SELECT Date,FilePath,FileDriver FROM ManualRecord"), {},
                     [&](const QSqlQuery& row) {
                         date = row.value(0).toInt();
                         path = row.value(1).toString();
                         driveColumn = row.value(2).toString();
                     });
    }
    // The day is stored as one number: 2017 * 10000 + 7 * 100 + 4.
    EXPECT_EQ(date, 20170704);
    EXPECT_EQ(path, rec.strPath);
    EXPECT_EQ(driveColumn, CStorageManager::MountPointOf(userDir()));
    // Guards the comparison above, which two empty strings would also satisfy.
    EXPECT_FALSE(driveColumn.isEmpty());

    int64_t b = -1, e = -1;
    EXPECT_TRUE(CStorageManager::Instance()->GetTimes(1, 0, rec.tmStart, b, e));
    EXPECT_EQ(b, rec.tmStart);
    EXPECT_EQ(e, rec.tmEnd);
    // A record whose end equals its start has no length; GetTimes() then answers false and leaves
    // the caller's begin at -1.
    rec.tmStart = rec.tmEnd = 77;
    ASSERT_TRUE(CStorageManager::Instance()->WriteRecordFile(rec));
    b = e = -1;
    EXPECT_FALSE(CStorageManager::Instance()->GetTimes(1, 0, 77, b, e));
    EXPECT_EQ(b, -1);
}

TEST_F(RecordIndex, RecyclingRemovesTheTenOldestOfThisClientsKind)
{
    QStringList manual;
    // Both types get the same twelve time spans, so age alone cannot explain which files a pass
    // removes.
    for (int n = 0; n < 12; ++n) {
        manual << record(n, 4, 1000 + n, 1100 + n);
        record(100 + n, 1, 1000 + n, 1100 + n);
    }
    // The newest type 4 row has no file; it must still leave the index when its turn comes.
    record(200, 4, 5000, 5100, false);
    EXPECT_EQ(rows(), 25);

    RecordSettings settings;
    settings._bCover = true;
    settings._nLeaveSpace = 100;
    settings._disks = QStringList{drive()};
    ASSERT_TRUE(CRecordData::Instance()->SetRecordSettings(settings));
    // A drive with room needs no recycling; a full one does.
    CStorageManager::SetFreeSpaceSource([](const QString&) { return int64_t{2000} << 20; });
    EXPECT_FALSE(CStorageManager::Instance()->IsRecycleNeeded());
    // With a leave space of 100, 2000 MiB free was enough and 1124 MiB already counts as full.
    CStorageManager::SetFreeSpaceSource([](const QString&) { return int64_t{1124} << 20; });
    EXPECT_TRUE(CStorageManager::Instance()->IsRecycleNeeded());

    CStorageManager::Instance()->RemoveFile();
    for (int n = 0; n < 12; ++n)
        EXPECT_EQ(QFile::exists(manual[n]), n >= 10) << n;
    EXPECT_TRUE(QFile::exists(drive() + QStringLiteral("/100.h264")));
    // Ten of the 25 rows are gone. What stays is 10, 11 and 200 of type 4 and all twelve of type
    // 1.
    EXPECT_EQ(rows(), 15);
    CStorageManager::Instance()->RemoveFile();
    // The second pass finds just three rows of its type and stops there, without falling back on
    // the other type.
    EXPECT_EQ(rows(), 12);

    // Under this client type the pass takes type 1 instead, so 100 to 109 go and 110 and 111
    // remain.
    CDataCenter::Instance()->m_nOlvarClientType = OlvarClientType_Hevlo;
    CRecordData::Instance()->_hevloDisks = QStringList{drive()};
    // The service keeps its reserve in GiB: the same free space is full there only with one.
    CRecordData::Instance()->_Hevlo_nDiskReserveSpace = 1;
    CStorageManager::Instance()->RemoveFile();
    EXPECT_EQ(rows(), 2);
    EXPECT_FALSE(QFile::exists(drive() + QStringLiteral("/109.h264")));
    EXPECT_TRUE(QFile::exists(drive() + QStringLiteral("/110.h264")));
    // Takes the fake source out again, so that it does not answer for tests that run later in this
    // process.
    CStorageManager::SetFreeSpaceSource(nullptr);
}

TEST_F(RecordIndex, DrivesThatNameNoFileSystemSelectNothing)
{
    record(1, 4, 1, 2);
    QList<LocalRecordFile> oldest;
    // An empty list must not be read as every drive, and neither must an empty drive name;
    // otherwise a recycling pass could pick files from anywhere.
    EXPECT_EQ(CStorageManager::Instance()->QueryRecordTop10(oldest, {}), 0);
    EXPECT_EQ(CStorageManager::Instance()->QueryRecordTop10(oldest, {QString()}), 0);
    EXPECT_EQ(CStorageManager::Instance()->QueryRecordTop10(oldest, {drive()}), 1);
}

namespace {
// An AVI recording of pictures whose writer died with the process, as a crash leaves it.
QString killedAviRecording(const QString& path, int frames)
{
    const QByteArray name = path.toLocal8Bit();
    const pid_t child = fork();
    if (child == 0) {
        AviConvHandle avi = aviConv_init(name.constData());
        H264_FRAME_INFO key{};
        key.nType = H264_FRAME_TYPE_VIDEO;
        key.nSubType = H264_FRAME_SUBTYPE_KEY;
        H264_FRAME_INFO other = key;
        other.nSubType = H264_FRAME_SUBTYPE_OTHER;
        const uint8_t keyFrame[17] = {0, 0, 1, 0xFC, 0x02, 0x19, 0x16, 0x12, 0, 0, 0, 0, 1, 0, 0, 0, 0x65};
        std::vector<uint8_t> frame(4000, 0x41);
        const uint8_t head[8] = {0, 0, 1, 0xFD, 0xA0, 0x0F, 0, 0};
        // The header overwrites the first 8 bytes, so the picture keeps its 4000 bytes.
        std::copy(std::begin(head), std::end(head), frame.begin());
        aviConv_addFrame(avi, keyFrame, sizeof(keyFrame), &key);
        // Starts at 1 because the key frame already counts as the first picture.
        for (int i = 1; i < frames; ++i)
            aviConv_addFrame(avi, frame.data(), int(frame.size()), &other);
        // SIGKILL cannot be handled, so no destructor, exit handler or buffer flush runs in the
        // child, and it never returns into the test.
        raise(SIGKILL);
    }
    int status = 0;
    // Waiting also makes sure that the file has its final state before the parent reads it.
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    return path;
}

// Reads the total frame count of the AVI main header. The RIFF header takes 12 bytes, the list
// header 12 and the chunk header 8; the count is the fifth 32-bit field after them, so it starts
// at 32 + 16 = 48 and ends at 52. A file that is shorter or cannot be opened gives 0.
uint32_t totalFramesInHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.read(52);
    return head.size() == 52 ? qFromLittleEndian<uint32_t>(head.constData() + 48) : 0;
}
} // namespace

TEST_F(RecordIndex, RecordingsAnEarlierRunLeftOpenAreFinishedAndIndexedAtTheNextStart)
{
    QDir().mkpath(drive());
    LocalRecordFile rec;
    rec.nWnd = 2;
    rec.lDevID = 3;
    rec.nChannel = 1;
    rec.nType = 4;
    rec.nProvider = 8;
    rec.tmStart = QDateTime::currentSecsSinceEpoch() - 60;
    // Registers a recording as open before its file is written and returns the path, so the call
    // can stand directly in the argument of the writer.
    const auto remember = [&](const QString& name, bool finish) {
        LocalRecordFile open = rec;
        open.strPath = drive() + "/" + name;
        CStorageManager::Instance()->RememberOpenRecord(open, finish);
        return open.strPath;
    };
    // 60 pictures at 25 per second, cut by the crash; one file that vanished; one without any picture.
    const QString cut = killedAviRecording(remember("cut.avi", true), 60);
    remember("gone.avi", true);
    const QString empty = remember("empty.avi", true);
    AviConvHandle placeholder = aviConv_init(empty.toLocal8Bit().constData());
    // Closing a writer that never got a picture answers -1.
    ASSERT_EQ(aviConv_free(placeholder), -1);
    const uint32_t counted = totalFramesInHeader(cut);
    ASSERT_GT(counted, 0u);
    // The header has to lag behind the pictures written, or recovery would have nothing to
    // correct.
    ASSERT_LT(counted, 60u) << "the crash cut the last second";

    // Still being written in this run: left alone.
    EXPECT_EQ(CStorageManager::Instance()->RecoverOpenRecords(), 0);
    // A new instance treats the remembered recordings as those of an earlier run. Of the three
    // only cut.avi can be indexed, hence 1.
    CStorageManager::Uninstance();
    EXPECT_EQ(CStorageManager::Instance()->RecoverOpenRecords(), 1);

    // Whatever whole pictures reached the file count now; a buffer's worth may not have.
    EXPECT_GT(totalFramesInHeader(cut), counted);
    EXPECT_LE(totalFramesInHeader(cut), 60u);
    EXPECT_FALSE(QFile::exists(cut + ".idx"));
    EXPECT_FALSE(QFile::exists(empty));
    QList<LocalRecordFile> found;
    ASSERT_EQ(CStorageManager::Instance()->QueryRecordByChannel(3, 1, 0, INT64_MAX, found, 0), 1);
    EXPECT_EQ(found[0].strPath, cut);
    EXPECT_EQ(found[0].nType, 4);
    EXPECT_EQ(found[0].nWnd, 2);
    EXPECT_EQ(found[0].tmStart, rec.tmStart);
    EXPECT_GE(found[0].tmEnd, rec.tmStart);
    EXPECT_EQ(found[0].nSizeKiB, QFileInfo(cut).size() / 1024);
    EXPECT_EQ(CStorageManager::Instance()->RecoverOpenRecords(), 0) << "each is recovered once";

    // A recording whose stop was handled is forgotten.
    remember("done.avi", true);
    CStorageManager::Instance()->ForgetOpenRecord(drive() + "/done.avi");
    CStorageManager::Uninstance();
    EXPECT_EQ(CStorageManager::Instance()->RecoverOpenRecords(), 0);
}

TEST_F(RecordIndex, ARecordingCutByACrashIsIndexedWithTheEndOfItsLastWrite)
{
    QDir().mkpath(drive());
    // Six seconds written, then the crash; the next start comes three minutes later.
    const int64_t start = QDateTime::currentSecsSinceEpoch() - 188;
    const int64_t lastWrite = start + 6;
    const auto leftOpen = [&](const QString& name, bool finish) {
        LocalRecordFile open;
        open.nWnd = 1;
        open.lDevID = 5;
        open.nChannel = 0;
        open.nType = 2;
        open.tmStart = start;
        open.strPath = drive() + "/" + name;
        CStorageManager::Instance()->RememberOpenRecord(open, finish);
        return open.strPath;
    };
    const QString avi = killedAviRecording(leftOpen("cut.avi", true), 60);
    // The raw stream is remembered with finish false, the AVI with true; both have to end up in
    // the index.
    const QString raw = leftOpen("cut.h264", false);
    {
        QFile file(raw);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    }
    for (const QString& path : {avi, raw}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Both files were written just now, so their modification time is moved back to the moment
        // of the supposed crash.
        ASSERT_TRUE(
            file.setFileTime(QDateTime::fromSecsSinceEpoch(lastWrite), QFileDevice::FileModificationTime));
    }

    CStorageManager::Uninstance();
    ASSERT_EQ(CStorageManager::Instance()->RecoverOpenRecords(), 2);
    QList<LocalRecordFile> found;
    ASSERT_EQ(CStorageManager::Instance()->QueryRecordByChannel(5, 0, 0, INT64_MAX, found, 0), 2);
    for (const LocalRecordFile& record : found) {
        SCOPED_TRACE(record.strPath.toStdString());
        EXPECT_EQ(record.tmStart, start);
        // Finishing the AVI writes to the file and so renews its modification time; the end must
        // therefore come from the time as it stood before that.
        EXPECT_EQ(record.tmEnd, lastWrite);
    }
}

TEST(MountPointCache, AsksOncePerFolderAndPassesUnknownFoldersThrough)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("a"));
    QDir(root.path()).mkpath(QStringLiteral("b"));
    QStringList asked;
    // Each call gets the next number, so the returned mount point tells which call produced it and
    // a cached answer repeats an old number.
    CMountPointCache cache([&](const QString& path) {
        asked << path;
        return QStringLiteral("/mnt/%1").arg(asked.size());
    });
    const QString a = root.path() + QStringLiteral("/a/");
    const QString b = root.path() + QStringLiteral("/b/");
    const QString missing = root.path() + QStringLiteral("/none/");
    EXPECT_EQ(cache.Of(a + QStringLiteral("1.h264")), QStringLiteral("/mnt/1"));
    EXPECT_EQ(cache.Of(a + QStringLiteral("2.h264")), QStringLiteral("/mnt/1"));
    EXPECT_EQ(cache.Of(b + QStringLiteral("3.h264")), QStringLiteral("/mnt/2"));
    EXPECT_EQ(cache.Of(missing + QStringLiteral("4.h264")), QStringLiteral("/mnt/3"));
    // A folder that does not exist is asked about again, 4 after 3, so it can be resolved properly
    // once it appears.
    EXPECT_EQ(cache.Of(missing + QStringLiteral("5.h264")), QStringLiteral("/mnt/4"));
    EXPECT_EQ(asked, (QStringList{a + QStringLiteral("1.h264"), b + QStringLiteral("3.h264"),
                                  missing + QStringLiteral("4.h264"), missing + QStringLiteral("5.h264")}));
}
