/*
 * Runs the recording service as a child process on a temporary home and checks what it leaves
 * there: the state in config.ini, the exit code, the user's record index and the files on the
 * drives. A test first prepares settings and user data, partly through the client engine in its
 * own process. Then start() hands over the password on standard input, waitForState() watches the
 * state, and stopThroughKey() ends the service through the same key it reports in. The drive tests
 * mount tmpfs drives inside the home, fill or unmount them around the running service, and are
 * skipped where mounting fails.
 */
#include "CIniSettings.h"
#include "DevsimTestKit.h"
#include "DriveIdentity.h"
#include "DriveMount.h"
#include "FfProbe.h"
#include "HevloRunType.h"
#include "OlvarClient.h"
#include "TempHome.h"
#include "WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {
// Both a request and a state: a test writes it to ask for a stop, and the service leaves it in the
// key when it has ended, also after SIGTERM.
constexpr int kStopValue = 7;
constexpr int kLoginFailed = 3;
constexpr int kRunningNoPower = 4;
constexpr int kRunning = 5;
constexpr int kRunningNoDisk = 8;
// An exit code, unlike the states above. It shares its number with kLoginFailed but is compared
// with exitCode(), not with the key.
constexpr int kAlreadyRunning = 3;
// A bit number, not a mask: the right itself is 1 << 9, or 0x200.
constexpr int kRecordRight = 9;
const char* const kAdminPassword = "qorvu";

// Holds one service process and one engine login for a test. Helpers that assert return void, as
// gtest's fatal assertions require, so results such as the device id come back through a
// reference.
class HevloProcessTest : public TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        // QCoreApplication keeps referring to argc and argv for as long as it lives, so they are
        // static rather than locals of SetUp().
        static int argc = 1;
        static char name[] = "hevlo_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            m_app = std::make_unique<QCoreApplication>(argc, argv);
    }

    void TearDown() override
    {
        // Reached with a live process when a test failed before its stop. The service and the
        // engine both work on the home, so they go before TempHome::TearDown().
        if (m_hevlo.state() != QProcess::NotRunning) {
            m_hevlo.kill();
            m_hevlo.waitForFinished(5000);
        }
        if (m_bEngine)
            Olvar_Client_UnInit();
        TempHome::TearDown();
    }

    void start(const QStringList& arguments, const QByteArray& input)
    {
        // Traced runs keep standard error in a pipe of its own for traces() to read; other runs
        // pass it through to the test's output.
        m_hevlo.setProcessChannelMode(m_bTraceRecord ? QProcess::SeparateChannels
                                                     : QProcess::ForwardedErrorChannel);
        if (m_bTraceRecord) {
            // setProcessEnvironment() replaces the whole environment, so the rule is added to a
            // copy of the current one.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                               QStringLiteral("korvi.engine.record.debug=true"));
            m_hevlo.setProcessEnvironment(environment);
        }
        m_hevlo.start(QStringLiteral(HEVLO_PROGRAM), arguments);
        ASSERT_TRUE(m_hevlo.waitForStarted(10000));
        // No event loop runs here, so the password is pushed out before the pipe closes.
        m_hevlo.write(input);
        if (!input.isEmpty())
            m_hevlo.waitForBytesWritten(5000);
        // Gives the service its end of input. The OverlongPassword case sends 200 bytes with no
        // newline, and NoArguments sends nothing, so the close is what marks the end there.
        m_hevlo.closeWriteChannel();
    }

    // The service's record traces so far that hold the text (started with m_bTraceRecord).
    int traces(const QString& text)
    {
        // With no event loop running, this short wait is also what moves waiting output from the
        // pipe into the process object.
        m_hevlo.waitForReadyRead(10);
        // Text is appended before counting, so a message split over two reads is still found. The
        // count covers the whole run and does not fall, so callers compare it with an earlier one.
        m_traces += QString::fromLocal8Bit(m_hevlo.readAllStandardError());
        return int(m_traces.count(text));
    }

    CIniSettings config() const { return CIniSettings(home() + QStringLiteral("/config.ini")); }
    // The BadStart rows with state -1 rely on this fallback to see that the service wrote no
    // state.
    int runStatus() const { return HevloShared::ReadRunStatus(home() + QStringLiteral("/config.ini"), -1); }
    void setRunStatus(int value)
    {
        CIniSettings ini = config();
        ini.setValue(QStringLiteral("HEVLO/runstatus"), value);
        // The service is another process, so the value has to be in the file before the test goes
        // on.
        ASSERT_TRUE(ini.sync());
    }

    // Looks at the value, not at a change: a state already in the key satisfies it. A test that
    // wants to see a new event must wait for a different state or check something else as well.
    bool waitForState(int state)
    {
        return WaitFor([&] { return runStatus() == state; }, 60s);
    }

    // Stops on the key and checks that the service ended cleanly and said so.
    void stopThroughKey()
    {
        setRunStatus(kStopValue);
        ASSERT_TRUE(m_hevlo.waitForFinished(30000)) << "no stop after the key asked for it";
        EXPECT_EQ(m_hevlo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_hevlo.exitCode(), 0);
        // The key already holds 7 from the request, so this checks that the service left no other
        // state behind on its way out.
        EXPECT_EQ(runStatus(), kStopValue);
    }

    // The record plan page's choice of the user's record drives.
    void chooseDrives(const QString& drives)
    {
        // Also used while the service runs, to offer it a drive later. Unlike
        // chooseDriveAsThePageDoes() it writes no Hevlo/DiskMounts; the tests use it with plain
        // folders of the home.
        CIniSettings ini(home() + QStringLiteral("/data/users/admin/config.ini"));
        ini.setValue(QStringLiteral("Hevlo/DiskNo"), drives);
        // A drive below its reserve takes no recording; the build machine's free space must not decide.
        ini.setValue(QStringLiteral("Hevlo/DiskReserveSpace"), 0);
        ASSERT_TRUE(ini.sync());
    }

    // Prepares the user's data the way the desktop program would, through this process's own engine.
    void loginAsAdmin()
    {
        // Cleared before the engine starts, since the event that sets it can arrive on another
        // thread as soon as the login is under way.
        m_bLoaded = false;
        ASSERT_EQ(Olvar_Client_Init(nullptr, &HevloProcessTest::OnEngineEvent, this, OlvarClientType_Korvi),
                  0);
        // Set as soon as the engine is up, so TearDown() shuts it down even when the login below
        // fails. The engine holds a pointer to this fixture and must not outlive it.
        m_bEngine = true;
        ASSERT_EQ(Olvar_Client_UserLogin("admin", kAdminPassword, Account_Local, nullptr), 1);
        // Devices join a group of the user's data, which a thread of its own loads after the login.
        ASSERT_TRUE(WaitFor([&] { return m_bLoaded.load(); }));
    }

    // The desktop program puts the camera on the plan in slot 1 with a week of all-day regular recording;
    // its engine stays logged in.
    void planCamera(CDevSim& sim, int32_t& id)
    {
        // Three steps that build on each other: the device is added and yields its id, the id goes
        // into a plan slot, and the week's times are then stored for the same device and channel.
        loginAsAdmin();
        id = Olvar_Client_AddDeviceByIP(sim.DeviceAddress(0).c_str(), sim.DevicePort(0), "admin", "admin",
                                        DeviceVendor_Olv, "cam", 0);
        ASSERT_GT(id, 0);
        Olvar_HevloDevice slot{};
        slot.lDeviceID = id;
        slot.nChannel = 0;
        std::strcpy(slot.szDeviceName, "cam");
        std::strcpy(slot.szIP, sim.DeviceAddress(0).c_str());
        slot.nPort = sim.DevicePort(0);
        std::strcpy(slot.szUserName, "admin");
        std::strcpy(slot.szPassWord, "admin");
        slot.nVendorType = DeviceVendor_Olv;
        ASSERT_EQ(Olvar_Client_AddHevloDevice(slot), 1);
        Olvar_HevloTime week{};
        week.lDevID = id;
        week.nChannel = 0;
        // One period for each day, from 0 to 86400 seconds; nPeriodNum = 1 means just the first
        // entry is filled.
        for (Olvar_HevloTimeInfo& day : week.stRecordPanInfo) {
            day.nPeriodNum = 1;
            day.stHevloInfoDay[0] = {HevloRecord_Regular, 0, 24 * 3600};
        }
        ASSERT_EQ(Olvar_Client_AddHevloTime(&week), 1);
    }

    // The record plan page's choice of one drive, kept with the file system it is on now, as the page
    // keeps it.
    void chooseDriveAsThePageDoes(const QString& drive, bool overwrite)
    {
        CIniSettings ini(home() + QStringLiteral("/data/users/admin/config.ini"));
        ini.setValue(QStringLiteral("Hevlo/DiskNo"), drive);
        // Has to run while the drive is mounted, because it notes the file system there at this
        // moment. The test that starts with an unplugged drive therefore makes the choice first
        // and unmounts afterwards.
        ini.setValue(QStringLiteral("Hevlo/DiskMounts"), ChosenDriveMounts(drive));
        ini.setValue(QStringLiteral("Hevlo/DiskReserveSpace"), 0);
        ini.setValue(QStringLiteral("Hevlo/OverWrite"), overwrite);
        ASSERT_TRUE(ini.sync());
    }

    // Clears the flag too, so TearDown() does not shut the engine down a second time.
    void closeEngine()
    {
        Olvar_Client_UnInit();
        m_bEngine = false;
    }

    // Declared before m_hevlo: members are destroyed in reverse, so the QProcess goes while the
    // application object still exists.
    std::unique_ptr<QCoreApplication> m_app;
    QProcess m_hevlo;
    // Read in start(), so a test sets it before that call; traces() has nothing to count
    // otherwise.
    bool m_bTraceRecord = false;
    QString m_traces;
    bool m_bEngine = false;
    // Written by the engine's callback and polled by the test thread, hence atomic.
    std::atomic<bool> m_bLoaded{false};

private:
    static void OnEngineEvent(int32_t kind, int32_t event, int32_t, int32_t, int32_t, char*, char*, uint32_t,
                              void* user)
    {
        // The other events are ignored; this one is what loginAsAdmin() takes as the sign that the
        // user's data is loaded.
        if (kind == Msg_VideoWindowControl && event == VideoWindowControlEvent_GetLoginLogInfo)
            static_cast<HevloProcessTest*>(user)->m_bLoaded = true;
    }
};

struct BadStart
{
    const char* name;
    QStringList arguments;
    QByteArray input;
    int exitCode;
    int state; // -1: the key is left alone
};

// gtest finds this by argument lookup and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const BadStart& c, std::ostream* os)
{
    *os << c.name;
}

class HevloBadStartTest : public HevloProcessTest, public ::testing::WithParamInterface<BadStart>
{};

TEST_P(HevloBadStartTest, EndsAtOnceAndSaysWhy)
{
    const BadStart& c = GetParam();
    start(c.arguments, c.input);
    ASSERT_TRUE(m_hevlo.waitForFinished(90000));
    EXPECT_EQ(m_hevlo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_hevlo.exitCode(), c.exitCode);
    EXPECT_EQ(runStatus(), c.state);
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/evil"))) << "a name became a folder";
}

// Exit code 2 goes with a wrong number of arguments and leaves the key untouched; 1 goes with a
// refused login, which puts 3 in the key. An empty user name still counts as an argument. The case
// names become part of the test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Cases, HevloBadStartTest,
    ::testing::Values(BadStart{"NoArguments", {}, "", 2, -1},
                      BadStart{"PasswordOnCommandLine", {"admin", kAdminPassword}, "", 2, -1},
                      BadStart{"NoLoggedInUser", {""}, "\n", 1, kLoginFailed},
                      BadStart{"NameLeavesItsFolder", {"../evil"}, "x\n", 1, kLoginFailed},
                      BadStart{"UnknownUser", {"nobody"}, "x\n", 1, kLoginFailed},
                      BadStart{"WrongPassword", {"admin"}, "wrong\n", 1, kLoginFailed},
                      BadStart{"OverlongPassword", {"admin"}, QByteArray(200, 'p'), 1, kLoginFailed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HevloProcessTest, RunsForTheUserUntilTheKeyAsksItToStop)
{
    // A stop value left from the last run is not a stop request for this one.
    setRunStatus(kStopValue);
    chooseDrives(home() + QStringLiteral("/"));
    start({QStringLiteral("admin")}, QByteArray(kAdminPassword) + "\n");
    ASSERT_TRUE(waitForState(kRunning));
    EXPECT_EQ(m_hevlo.state(), QProcess::Running);
    EXPECT_TRUE(QFileInfo::exists(home() + QStringLiteral("/data/users/admin/hevlo.db")))
        << "running only once the user's record plan is loaded";
    stopThroughKey();
}

TEST_F(HevloProcessTest, WithoutADriveToRecordToItSaysSo)
{
    // One list is empty, the other names a folder that does not exist. The second round finds
    // /plugged left over from the first, which mkpath() accepts.
    for (const QString& drives : {QString(), home() + QStringLiteral("/unplugged/,")}) {
        chooseDrives(drives);
        start({QStringLiteral("admin")}, QByteArray(kAdminPassword) + "\n");
        ASSERT_TRUE(waitForState(kRunningNoDisk)) << drives.toStdString();
        EXPECT_EQ(m_hevlo.state(), QProcess::Running);
        // A drive that appears is taken up without a restart.
        ASSERT_TRUE(QDir().mkpath(home() + QStringLiteral("/plugged")));
        chooseDrives(home() + QStringLiteral("/plugged/"));
        ASSERT_TRUE(waitForState(kRunning));
        stopThroughKey();
        // stopThroughKey() leaves 7 in the key. The next round starts from 0 instead, as a
        // leftover stop value has its own test above.
        setRunStatus(0);
    }
}

TEST_F(HevloProcessTest, ASecondServiceForTheSameDataLeavesTheFirstAlone)
{
    chooseDrives(home() + QStringLiteral("/"));
    start({QStringLiteral("admin")}, QByteArray(kAdminPassword) + "\n");
    ASSERT_TRUE(waitForState(kRunning));
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    second.start(QStringLiteral(HEVLO_PROGRAM), {QStringLiteral("admin")});
    ASSERT_TRUE(second.waitForStarted(10000));
    second.closeWriteChannel();
    ASSERT_TRUE(second.waitForFinished(60000));
    // No password was sent, and a refused login would end with 1. The 3 therefore shows that the
    // running service was noticed regardless of the login.
    EXPECT_EQ(second.exitCode(), kAlreadyRunning);
    // Both services share the key, so the second one must leave the first one's state in place
    // when it gives up.
    EXPECT_EQ(runStatus(), kRunning);
    EXPECT_EQ(m_hevlo.state(), QProcess::Running);
    stopThroughKey();
}

TEST_F(HevloProcessTest, TerminationSignalStopsItCleanly)
{
    chooseDrives(home() + QStringLiteral("/"));
    start({QStringLiteral("admin")}, QByteArray(kAdminPassword) + "\n");
    ASSERT_TRUE(waitForState(kRunning));
    ::kill(pid_t(m_hevlo.processId()), SIGTERM);
    ASSERT_TRUE(m_hevlo.waitForFinished(30000));
    EXPECT_EQ(m_hevlo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_hevlo.exitCode(), 0);
    // Here the test wrote no stop value, so the 7 can come from the service alone.
    EXPECT_EQ(runStatus(), kStopValue);
}

TEST_F(HevloProcessTest, UserWithoutTheRecordRightRunsWithoutPower)
{
    loginAsAdmin();
    // Every right of the 16 bits but one: 0xFFFF without 0x200 is 0xFDFF.
    ASSERT_GT(Olvar_Client_AddUser("viewer", "seen", 0xFFFF & ~(1 << kRecordRight)), 0);
    closeEngine();

    start({QStringLiteral("viewer")}, "seen\n");
    // Lacking the right is not a failed login: the service stays up with a state of its own and
    // still obeys the key.
    ASSERT_TRUE(waitForState(kRunningNoPower));
    EXPECT_EQ(m_hevlo.state(), QProcess::Running);
    stopThroughKey();
}

// Bytes a recording holds beyond its container header once pictures have arrived.
constexpr qint64 kFilledRecordBytes = 4096;
constexpr int kPlanRecord = 3;

// Recordings under the folder that hold pictures.
int FilledRecordings(const QString& folder)
{
    // The comparison adds 1 or 0. Files of 4096 bytes or less do not count, so a recording just
    // opened is not taken for one with pictures.
    int n = 0;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        n += it.nextFileInfo().size() > kFilledRecordBytes;
    return n;
}

// The channel's plan recordings in the user's index, as the desktop program lists them.
std::vector<Olvar_RecordInfo> IndexedPlanRecords(int32_t id, int channel)
{
    std::vector<Olvar_RecordInfo> found(8);
    int count = int(found.size());
    // The time range from 0 to INT32_MAX leaves no recording out by date; count goes in as the
    // room in the array.
    const int n =
        Olvar_Client_QureyLocalRecordByChannel(id, channel, 0, INT32_MAX, kPlanRecord, found.data(), &count);
    // Cut to what the array holds: a result of -1 gives an empty list, so a failed query looks the
    // same as no recordings.
    found.resize(size_t(std::clamp(n, 0, count)));
    return found;
}

bool WriteFile(const QString& path, qint64 mib)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Real bytes are written, not a sparse file, since a tmpfs loses free space only for what is
    // written.
    const QByteArray chunk(1 << 20, 'r');
    for (qint64 i = 0; i < mib; ++i) {
        if (file.write(chunk) != chunk.size())
            return false;
    }
    // QFile buffers writes, so a lack of space may not show before the flush.
    return file.flush();
}

// A plan recording in the user's record index, as the service leaves it when a recording ends.
void IndexPlanRecording(const QString& storage, const QString& file, const QString& driver)
{
    {
        // The inner block ends the connection and the query before removeDatabase(), which Qt
        // wants called with neither still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("index"));
        db.setDatabaseName(storage);
        ASSERT_TRUE(db.open());
        // The insert needs the ManualRecord table, so the callers log in through the engine first.
        // The rows differ just in drive and file; date and times are the same for all of them.
        QSqlQuery insert(db);
        ASSERT_TRUE(insert.prepare(QStringLiteral(
            "INSERT INTO ManualRecord (Wnd,DevID,Channel,Date,StartTime,EndTime,Type,FileSize,FileDriver,"
            "FilePath,Provider) VALUES (0,1,0,20260101,1000,1100,1,100,?,?,0)")));
        insert.addBindValue(driver);
        insert.addBindValue(file);
        ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("index"));
}

TEST_F(HevloProcessTest, ADriveThatFillsOrIsUnmountedIsReportedAndOnlyAFullChosenOneIsFreed)
{
    // The user's stores exist, as the desktop program leaves them.
    loginAsAdmin();
    closeEngine();
    const QString drive = home() + QStringLiteral("/drive");
    // Room for the headroom a drive needs above its reserve, and some to fill.
    CDriveMount tmpfs(drive, 1300);
    if (!tmpfs.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs drive here: " << tmpfs.why().toStdString();
    const QString storage = home() + QStringLiteral("/data/users/admin/storage.db");
    const QString onDrive = drive + QStringLiteral("/old-on-drive.h264");
    const QString onSystem = home() + QStringLiteral("/old-on-system.h264");
    ASSERT_TRUE(WriteFile(onDrive, 1));
    ASSERT_TRUE(WriteFile(onSystem, 1));
    // Filed under the root of the file system that holds the home, which is not the chosen drive.
    // The overwrite must tell the two apart by this column.
    IndexPlanRecording(storage, onSystem, QStorageInfo(home()).rootPath());
    IndexPlanRecording(storage, onDrive, drive);
    {
        CIniSettings ini(home() + QStringLiteral("/data/users/admin/config.ini"));
        ini.setValue(QStringLiteral("Hevlo/DiskNo"), drive + QStringLiteral("/"));
        ini.setValue(QStringLiteral("Hevlo/DiskReserveSpace"), 0);
        ini.setValue(QStringLiteral("Hevlo/OverWrite"), true);
        ASSERT_TRUE(ini.sync());
    }
    start({QStringLiteral("admin")}, QByteArray(kAdminPassword) + "\n");
    ASSERT_TRUE(waitForState(kRunning));

    // Full: nothing can be recorded, and the overwrite frees the chosen drive alone.
    ASSERT_TRUE(WriteFile(drive + QStringLiteral("/filler"), 400));
    // Of the 1300 MiB, 1 went to the old recording and 400 to the filler. About 899 MiB stay free,
    // which is below the headroom although the reserve is 0.
    ASSERT_TRUE(waitForState(kRunningNoDisk));
    ASSERT_TRUE(WaitFor([&] { return !QFileInfo::exists(onDrive); }, 60s));
    EXPECT_TRUE(QFileInfo::exists(onSystem));
    ASSERT_TRUE(QFile::remove(drive + QStringLiteral("/filler")));
    ASSERT_TRUE(waitForState(kRunning));

    // Unmounted: its mount point is a folder of the system disk, which is not the drive chosen.
    ASSERT_TRUE(tmpfs.unmount());
    ASSERT_TRUE(waitForState(kRunningNoDisk));
    // With the tmpfs gone this is the plain folder beneath it, so any entry would be something the
    // service wrote to the system disk.
    EXPECT_TRUE(QDir(drive).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_TRUE(QFileInfo::exists(onSystem));
    stopThroughKey();
    // Checked again after the stop, when a removal still under way before it would have finished.
    EXPECT_TRUE(QFileInfo::exists(onSystem));
}

TEST_F(HevloProcessTest, RecordsTheChannelOfItsPlan)
{
    const std::unique_ptr<CDevSim> sim =
        StartDevSim(1, [](int, DevsimDeviceConfig& c) { c.channels.resize(1); });
    ASSERT_TRUE(sim);
    int32_t id = 0;
    // A failed assertion inside a helper ends just the helper. The wrapper ends the test as well,
    // so no service is started with id still 0.
    ASSERT_NO_FATAL_FAILURE(planCamera(*sim, id));
    const QString disk = home() + QStringLiteral("/disk/");
    ASSERT_TRUE(QDir().mkpath(disk));
    {
        CIniSettings ini(home() + QStringLiteral("/data/users/admin/config.ini"));
        ini.setValue(QStringLiteral("Hevlo/DiskNo"), disk);
        ini.setValue(QStringLiteral("Hevlo/DiskReserveSpace"), 0);
        ini.setValue(QStringLiteral("Hevlo/OverWrite"), false);
        ASSERT_TRUE(ini.sync());
    }

    // The service records while the desktop program stays open beside it.
    ::umask(022);
    // The child inherits the mask 022 just set, which by itself allows folders of mode 755 and
    // files of 644. The permission check below can pass only if the service is stricter than its
    // mask.
    start({QStringLiteral("admin")}, QByteArray(kAdminPassword) + "\n");
    ASSERT_TRUE(waitForState(kRunning));
    const QString folder = disk + QStringLiteral("Records/RecordFiles/1/");
    ASSERT_TRUE(WaitFor([&] { return FilledRecordings(folder) >= 1; }, 20s)) << "slot 1 records in window 0";
    // The drive's folders and recordings are the user's alone, whatever the mask it was started with.
    QDirIterator made(disk + QStringLiteral("Records"),
                      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (made.hasNext()) {
        const QFileInfo entry = made.nextFileInfo();
        // Keeps the group and other bits alone; the owner's bits are not judged.
        EXPECT_EQ(entry.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                  QFile::Permissions())
            << entry.filePath().toStdString();
    }
    EXPECT_TRUE(IndexedPlanRecords(id, 0).empty()) << "a recording is indexed once it ends";

    // The camera going offline ends the recording, which the service then indexes.
    sim->StopDevice(0);
    ASSERT_TRUE(WaitFor([&] { return !IndexedPlanRecords(id, 0).empty(); }, 20s));
    const std::vector<Olvar_RecordInfo> records = IndexedPlanRecords(id, 0);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].nIndex, 0);
    EXPECT_TRUE(QString::fromUtf8(records[0].sFileName).startsWith(folder)) << records[0].sFileName;
    EXPECT_TRUE(QFileInfo(QString::fromUtf8(records[0].sFileName)).size() > kFilledRecordBytes);
    EXPECT_LE(records[0].stBeginTime, records[0].stEndTime);
    // A file a player opens: the camera's pictures from a key frame on, as long as the recording ran.
    const ProbeResult probe = Probe(QString::fromUtf8(records[0].sFileName));
    // Left out where the probe could not run, so the test does not depend on the tool being
    // installed.
    if (probe.bRan) {
        EXPECT_EQ(probe.codec, "h264");
        EXPECT_GT(probe.nFrames, 0);
        EXPECT_GT(probe.nWidth, 0);
        EXPECT_GT(probe.fDuration, 0);
        // The indexed times bound the length with 1.5 s to spare: a recording indexed from 100 to
        // 110 may last up to 11.5 s.
        EXPECT_LE(probe.fDuration, double(records[0].stEndTime - records[0].stBeginTime) + 1.5);
    }
    stopThroughKey();
}

// Fills the drive to the last block.
bool FillUp(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray chunk(1 << 20, 'f');
    // Writing until it fails is the point here. The last chunk may go in partly, which uses up the
    // rest of the space.
    while (file.write(chunk) == chunk.size() && file.flush()) {
    }
    // The free space decides, not the failed write: an error with 1 MiB or more still free gives
    // false.
    return QStorageInfo(QFileInfo(path).absolutePath()).bytesFree() < chunk.size();
}

// When the test pulls the drive, relative to the service's check of it and the removal that
// follows.
enum class Unplug
{
    AsItStarts,
    OnceItReportsTheDriveFull,
    OnceTheOverwriteFreedIt,
};

struct UnplugCase
{
    const char* name;
    Unplug moment;
};

void PrintTo(const UnplugCase& c, std::ostream* os)
{
    *os << c.name;
}

class HevloUnplugTest : public HevloProcessTest, public ::testing::WithParamInterface<UnplugCase>
{};

TEST_P(HevloUnplugTest, AFullDriveUnpluggedAroundItsCheckCostsNoFileElsewhere)
{
    loginAsAdmin();
    closeEngine();
    const QString drive = home() + QStringLiteral("/drive");
    const QString storage = home() + QStringLiteral("/data/users/admin/storage.db");
    // Files of the system disk: one elsewhere, one under the mount point, hidden while the drive is there.
    const QString onSystem = home() + QStringLiteral("/old-on-system.h264");
    // This path exists twice: on the system disk, written before the mount, and on the tmpfs,
    // written after it. Once the drive is gone the same name leads to the system disk's file, so a
    // removal that went by path alone would delete the wrong one.
    const QString shadowed = drive + QStringLiteral("/Records/RecordFiles/1/shadowed.h264");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shadowed).absolutePath()));
    ASSERT_TRUE(WriteFile(onSystem, 1));
    ASSERT_TRUE(WriteFile(shadowed, 1));
    IndexPlanRecording(storage, onSystem, QStorageInfo(home()).rootPath());
    // Just 16 MiB, far below the headroom, so the service finds the drive short from its first
    // check and the overwrite has work at once.
    CDriveMount tmpfs(drive, 16);
    if (!tmpfs.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs drive here: " << tmpfs.why().toStdString();
    const QString oldest = drive + QStringLiteral("/oldest.h264");
    ASSERT_TRUE(WriteFile(oldest, 1));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shadowed).absolutePath()));
    ASSERT_TRUE(WriteFile(shadowed, 1));
    IndexPlanRecording(storage, oldest, drive);
    // The index names the drive for both rows. This row is the bait: its path is still valid after
    // the unmount.
    IndexPlanRecording(storage, shadowed, drive);
    ASSERT_TRUE(FillUp(drive + QStringLiteral("/filler")));
    chooseDriveAsThePageDoes(drive + QStringLiteral("/"), true);

    start({QStringLiteral("admin")}, QByteArray(kAdminPassword) + "\n");
    switch (GetParam().moment) {
    case Unplug::AsItStarts:
        // No wait at all: the drive goes while the service may be anywhere in its start.
        break;
    case Unplug::OnceItReportsTheDriveFull:
        ASSERT_TRUE(waitForState(kRunningNoDisk));
        break;
    case Unplug::OnceTheOverwriteFreedIt:
        // The first removal is done and the shadowed recording is still indexed for this drive
        // when the drive goes.
        ASSERT_TRUE(WaitFor([&] { return !QFileInfo::exists(oldest); }, 60s));
        break;
    }
    ASSERT_TRUE(tmpfs.unmount());
    // The state may still stand from the full drive, so it is the file checks after the stop that
    // tell whether the unmount cost anything.
    ASSERT_TRUE(waitForState(kRunningNoDisk));
    // Stopping waits for every pass and removal the service began.
    stopThroughKey();
    EXPECT_TRUE(QFileInfo::exists(onSystem));
    EXPECT_TRUE(QFileInfo::exists(shadowed));
    // Lists files directly in the folder; the Records folder with the shadowed file is expected to
    // be there, so the folder as a whole is not empty.
    EXPECT_TRUE(QDir(drive).entryList(QDir::Files).isEmpty()) << "nothing recorded on the system disk";
}

INSTANTIATE_TEST_SUITE_P(
    Moments, HevloUnplugTest,
    ::testing::Values(UnplugCase{"AsItStarts", Unplug::AsItStarts},
                      UnplugCase{"OnceItReportsTheDriveFull", Unplug::OnceItReportsTheDriveFull},
                      UnplugCase{"OnceTheOverwriteFreedIt", Unplug::OnceTheOverwriteFreedIt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HevloProcessTest, StartedWithItsDriveUnpluggedItRecordsNothingThereAndTakesItWhenItComesBack)
{
    const std::unique_ptr<CDevSim> sim =
        StartDevSim(1, [](int, DevsimDeviceConfig& c) { c.channels.resize(1); });
    ASSERT_TRUE(sim);
    int32_t id = 0;
    ASSERT_NO_FATAL_FAILURE(planCamera(*sim, id));
    closeEngine();
    const QString drive = home() + QStringLiteral("/drive");
    // Room for the headroom a drive needs above its reserve; a tmpfs takes memory only for what is written.
    auto tmpfs = std::make_unique<CDriveMount>(drive, 1300);
    if (!tmpfs->mounted())
        GTEST_SKIP() << "cannot mount a tmpfs drive here: " << tmpfs->why().toStdString();
    // The choice is stored with the drive in place, then the drive is taken away, so the service
    // starts with settings that describe a drive it cannot find.
    chooseDriveAsThePageDoes(drive + QStringLiteral("/"), true);
    ASSERT_TRUE(tmpfs->unmount());

    start({QStringLiteral("admin")}, QByteArray(kAdminPassword) + "\n");
    ASSERT_TRUE(waitForState(kRunningNoDisk));
    // The drive comes back: the service records onto it, never into the folder it left behind.
    tmpfs = std::make_unique<CDriveMount>(drive, 1300);
    ASSERT_TRUE(tmpfs->mounted());
    ASSERT_TRUE(waitForState(kRunning));
    const QString folder = drive + QStringLiteral("/Records/RecordFiles/1/");
    ASSERT_TRUE(WaitFor([&] { return FilledRecordings(folder) >= 1; }, 60s));
    stopThroughKey();
    // Lifts the tmpfs off so that the next check sees the folder beneath it, where recordings made
    // without the drive would lie.
    ASSERT_TRUE(tmpfs->unmount());
    EXPECT_TRUE(QDir(drive).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        << "recorded into the mount point on the system disk";
}

struct ShortageCase
{
    const char* name;
    // Free MiB left on the drive; -1 fills it up.
    int freeMiB;
};

void PrintTo(const ShortageCase& c, std::ostream* os)
{
    *os << c.name;
}

class HevloShortageTest : public HevloProcessTest, public ::testing::WithParamInterface<ShortageCase>
{};

TEST_P(HevloShortageTest, TheOverwriteNeverTakesTheOnlyRecordingAndTheStateSaysRecordingStopped)
{
    const std::unique_ptr<CDevSim> sim =
        StartDevSim(1, [](int, DevsimDeviceConfig& c) { c.channels.resize(1); });
    ASSERT_TRUE(sim);
    int32_t id = 0;
    ASSERT_NO_FATAL_FAILURE(planCamera(*sim, id));
    const QString drive = home() + QStringLiteral("/drive");
    // Enough for the service to reach the running state, yet small enough that the filler can
    // bring it below the headroom.
    CDriveMount tmpfs(drive, 1100);
    if (!tmpfs.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs drive here: " << tmpfs.why().toStdString();
    chooseDriveAsThePageDoes(drive + QStringLiteral("/"), true);
    m_bTraceRecord = true;
    start({QStringLiteral("admin")}, QByteArray(kAdminPassword) + "\n");
    ASSERT_TRUE(waitForState(kRunning));
    const QString folder = drive + QStringLiteral("/Records/RecordFiles/1/");
    ASSERT_TRUE(WaitFor([&] { return FilledRecordings(folder) >= 1; }, 30s));

    const int freeMiB = GetParam().freeMiB;
    // Free space is counted in whole MiB: with 1090 free and 500 to be left, the filler takes 590.
    if (freeMiB < 0)
        ASSERT_TRUE(FillUp(drive + QStringLiteral("/filler")));
    else
        ASSERT_TRUE(WriteFile(drive + QStringLiteral("/filler"),
                              QStorageInfo(drive).bytesFree() / (1 << 20) - freeMiB));
    // Nothing older to overwrite: recording stops, the recording is closed into the index, and stays.
    ASSERT_TRUE(WaitFor([&] { return !IndexedPlanRecords(id, 0).empty(); }, 60s));
    EXPECT_TRUE(waitForState(kRunningNoDisk));
    const QString nothingOlder = QStringLiteral("nothing older to free");
    const int seen = traces(nothingOlder);
    // Two more, because a pass may already have been under way when the recording reached the
    // index; the second one began after that.
    ASSERT_TRUE(WaitFor([&] { return traces(nothingOlder) >= seen + 2; }, 60s))
        << "two overwrite passes after the recording closed";
    const std::vector<Olvar_RecordInfo> records = IndexedPlanRecords(id, 0);
    ASSERT_EQ(records.size(), 1u);
    const QFileInfo kept(QString::fromUtf8(records[0].sFileName));
    EXPECT_TRUE(kept.exists());
    EXPECT_GT(kept.size(), kFilledRecordBytes);
    // Read once more after those passes, to show that the state holds and does not flip back to
    // running.
    EXPECT_EQ(runStatus(), kRunningNoDisk);
    EXPECT_EQ(FilledRecordings(folder), 1) << "no recording started on the short drive";
    stopThroughKey();
    EXPECT_TRUE(kept.exists());
}

TEST_F(HevloProcessTest, ADriveShortOfRoomReadsRunningWhileItsRecordingGoesOnAndStoppedOnceFull)
{
    const std::unique_ptr<CDevSim> sim =
        StartDevSim(1, [](int, DevsimDeviceConfig& c) { c.channels.resize(1); });
    ASSERT_TRUE(sim);
    int32_t id = 0;
    ASSERT_NO_FATAL_FAILURE(planCamera(*sim, id));
    const QString drive = home() + QStringLiteral("/drive");
    CDriveMount tmpfs(drive, 1100);
    if (!tmpfs.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs drive here: " << tmpfs.why().toStdString();
    // The overwrite is off here. With it on, the same 500 MiB free ends the recording, as the
    // WithinTheHeadroom case checks.
    chooseDriveAsThePageDoes(drive + QStringLiteral("/"), false);
    start({QStringLiteral("admin")}, QByteArray(kAdminPassword) + "\n");
    ASSERT_TRUE(waitForState(kRunning));
    const QString folder = drive + QStringLiteral("/Records/RecordFiles/1/");
    ASSERT_TRUE(WaitFor([&] { return FilledRecordings(folder) >= 1; }, 30s));
    const auto written = [&] {
        qint64 bytes = 0;
        for (QDirIterator it(folder, QDir::Files); it.hasNext();)
            bytes += it.nextFileInfo().size();
        return bytes;
    };

    // Within the headroom but above the reserve: the open recording goes on, and the state says so.
    ASSERT_TRUE(
        WriteFile(drive + QStringLiteral("/filler"), QStorageInfo(drive).bytesFree() / (1 << 20) - 500));
    const qint64 before = written();
    // Ends on 64 KiB of growth or on any change of state. A wrong state thus stops the wait early
    // and shows up with its value in the check below.
    ASSERT_TRUE(WaitFor([&] { return runStatus() != kRunning || written() >= before + (64 << 10); }, 60s));
    EXPECT_EQ(runStatus(), kRunning);

    // Full: recording stops, and the state follows.
    ASSERT_TRUE(FillUp(drive + QStringLiteral("/filler-2")));
    // The first filler stays in place, so the second has to use up just the 500 MiB it left, less
    // what the recording took meanwhile.
    ASSERT_TRUE(waitForState(kRunningNoDisk));
    // The recording that went on through the shortage is closed properly at the end and reaches
    // the index.
    ASSERT_TRUE(WaitFor([&] { return !IndexedPlanRecords(id, 0).empty(); }, 60s));
    stopThroughKey();
}

INSTANTIATE_TEST_SUITE_P(Shortages, HevloShortageTest,
                         ::testing::Values(ShortageCase{"WithinTheHeadroom", 500}, ShortageCase{"Full", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
