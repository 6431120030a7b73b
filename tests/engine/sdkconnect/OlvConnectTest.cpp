/*
 * Drives the connector against simulated devices from login through live data, record search,
 * download, playback, LAN search, alarms, configuration and talk. The fixture starts the simulator
 * and obtains the connector; a test then logs in and passes plain callback functions. Those
 * callbacks store what they get in a shared Seen object under its mutex, and the test polls that
 * object with WaitFor. Where the simulator exposes its own state, such as record bytes or PTZ
 * position, the results are compared with that as well.
 */
#include "COlvConnect.h"
#include "DevsimTestKit.h"
#include "DornaNetSdk.h"
#include "FixedText.h"
#include "LogCapture.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <set>

namespace {

// Upper limit for a wait on a condition. A wait ends as soon as its condition holds, so raising
// the limit does not slow a passing run.
constexpr int kWait = 5000;

// What the callbacks leave for the test thread. A delivery can arrive while the test is reading,
// so both sides take the mutex, including inside WaitFor predicates.
struct Seen
{
    std::mutex m;
    std::map<int32_t, std::size_t> bytes;
    std::map<int32_t, intptr_t> users;
    std::vector<std::pair<int32_t, int32_t>> disconnects;
    // Holds the device's event number first and the client's alarm type second, the same order as
    // the table in the alarm test.
    std::vector<std::pair<int32_t, int32_t>> alarms;
    std::vector<std::vector<VG_DEVICE_RECORD_INFO>> pages;
    // Raw counts as delivered: a positive page size, 0 for the end or an empty result, and -1 for
    // a failed search.
    std::vector<int32_t> counts;
    std::map<int32_t, uint32_t> lastPos;
};

// The callbacks are plain function pointers and cannot capture the fixture, so they reach its
// results through this pointer. It must stay set for as long as a delivery can still arrive.
Seen* g_seen = nullptr;

void OnLive(int32_t h, uint32_t, char*, uint32_t size, intptr_t user)
{
    std::lock_guard l(g_seen->m);
    g_seen->bytes[h] += size;
    g_seen->users[h] = user;
}

void OnDisconnect(int32_t reserved, int32_t login, intptr_t user)
{
    std::lock_guard l(g_seen->m);
    g_seen->disconnects.emplace_back(reserved, login);
    // 77 is the user value given at registration in the disconnect test, so this proves it is
    // handed back unchanged.
    EXPECT_EQ(user, 77);
}

void OnAlarm(int32_t, int32_t type, uint8_t* buf, uint32_t len, intptr_t)
{
    // Guards the copy below: a buffer of another length ends the callback before anything is read.
    // The bytes are then copied out rather than cast, since a byte pointer promises no alignment.
    ASSERT_EQ(len, sizeof(SDK_ALARM_INFO));
    SDK_ALARM_INFO info;
    std::memcpy(&info, buf, sizeof info);
    std::lock_guard l(g_seen->m);
    g_seen->alarms.emplace_back(info.iEvent, type);
}

void OnRecords(int32_t, VG_DEVICE_RECORD_INFO* recs, int32_t count, intptr_t)
{
    std::lock_guard l(g_seen->m);
    g_seen->counts.push_back(count);
    // A failed search reports -1, which max turns into an empty page, so pages and counts keep
    // matching indexes. The records are copied because the test reads them after the callback has
    // returned.
    g_seen->pages.emplace_back(recs, recs + std::max(count, 0));
}

void OnPos(int32_t h, uint32_t, uint32_t done, intptr_t)
{
    std::lock_guard l(g_seen->m);
    g_seen->lastPos[h] = done;
}

// Builds the record a client would hand back from a search, so that downloads and playback can
// name a file the simulator really has. The channel is narrowed to 8 bits and the times to 32.
VG_RECORD_INFO RecordOf(const DevsimRecord& f)
{
    VG_RECORD_INFO rec{};
    rec.chn = static_cast<uint8_t>(f.channel);
    rec.lstartTime = static_cast<int32_t>(f.begin);
    rec.lendTime = static_cast<int32_t>(f.end);
    rec.length = f.size;
    CopyFixedText(rec.name, QString::fromStdString(f.name));
    return rec;
}

// Gives each test its own home folder, result store and simulator. Start is separate from SetUp
// because the tests need one, two or three devices and sometimes changed settings.
class OlvConnectTest : public TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        g_seen = &m_seen;
    }
    void Start(int devices, const std::function<void(int, DevsimDeviceConfig&)>& tune = {})
    {
        m_sim = StartDevSim(devices, tune);
        ASSERT_TRUE(m_sim);
        m_conn = ISocketInterFace::CreateObject(DeviceType_IPC, DeviceVendor_Olv);
        ASSERT_TRUE(m_conn);
    }
    void TearDown() override
    {
        // The connector goes first, while the simulator and the result store still exist for any
        // delivery in progress. Clearing g_seen earlier would let a late callback follow a null
        // pointer.
        ISocketInterFace::DeleteObject(DeviceType_IPC, DeviceVendor_Olv);
        m_sim.reset();
        g_seen = nullptr;
        TempHome::TearDown();
    }
    // Login data for device i by address, with the account the simulator accepts. Tests change
    // single fields of the returned copy to provoke an error or another login type.
    Olvar_DeviceInfo Device(int i, const char* password = "admin")
    {
        Olvar_DeviceInfo d;
        CopyFixedText(d.IP, QString::fromStdString(m_sim->DeviceAddress(i)));
        d.port = m_sim->DevicePort(i);
        CopyFixedText(d.username, QString("admin"));
        CopyFixedText(d.password, QString(password));
        d.loginType = DeviceLoginType_Addr;
        return d;
    }
    // Returns a positive login handle on success. The device details are dropped, so a test that
    // needs them calls ConnectDevice itself.
    int32_t Login(int i)
    {
        Olvar_DeviceInfo out;
        return m_conn->ConnectDevice(Device(i), &out);
    }
    bool Ended(int32_t h)
    {
        std::lock_guard l(m_seen.m);
        // The position 0xFFFFFFFF marks the end of a download or playback. The count check comes
        // first so that a handle with no report yet is not inserted into the map as 0.
        return m_seen.lastPos.count(h) && m_seen.lastPos[h] == 0xFFFFFFFFu;
    }

    Seen m_seen;
    std::unique_ptr<CDevSim> m_sim;
    // Not owned here: the factory hands it out, and it is released through DeleteObject.
    ISocketInterFace* m_conn = nullptr;
};

} // namespace

TEST_F(OlvConnectTest, LoginFillsTheRecordOrTheMappedError)
{
    Start(1);
    Olvar_DeviceInfo out;
    const int32_t h = m_conn->ConnectDevice(Device(0), &out);
    ASSERT_GT(h, 0);
    EXPECT_EQ(out.errorno, 1);
    EXPECT_EQ(out.analogChanNum, 2);
    EXPECT_EQ(out.alarmInputNum, 4);
    EXPECT_EQ(out.alarmChannelNum, 1);
    EXPECT_EQ(out.devcType, DeviceType_IPC);
    EXPECT_STREQ(out.cloudSn, "DEVSIM0000");

    struct Case
    {
        const char* user;
        const char* password;
        int32_t code;
    } cases[] = {{"admin", "bad", OLVAR_CLIENT_ERROR_PASSWORD},
                 {"ghost", "x", OLVAR_CLIENT_ERROR_NO_USER},
                 {"locked", "locked", OLVAR_CLIENT_ERROR_USER_LOCKED},
                 {"black", "black", OLVAR_CLIENT_ERROR_BLACK_LIST}};
    // Each failure must show up twice, as the return value and in errorno. A fresh result record
    // per case keeps an earlier code from passing for the new one.
    for (const Case& c : cases) {
        Olvar_DeviceInfo in = Device(0, c.password);
        CopyFixedText(in.username, QString(c.user));
        Olvar_DeviceInfo res;
        EXPECT_EQ(m_conn->ConnectDevice(in, &res), c.code) << c.user;
        EXPECT_EQ(res.errorno, c.code) << c.user;
    }
    Olvar_DeviceInfo offline = Device(0);
    // No simulated device listens on port 1, so the address is right but the connection fails.
    offline.port = 1;
    Olvar_DeviceInfo res;
    EXPECT_EQ(m_conn->ConnectDevice(offline, &res), OLVAR_CLIENT_ERROR_OFFLINE);

    QFile log(COlvConnect::ConnectLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    const QStringList lines = UnstampedLines(text);
    ASSERT_GE(lines.size(), 3);
    // These fixed positions hold because the successful login by address came before the failing
    // ones.
    EXPECT_EQ(lines[0], "-->login type = ip login");
    EXPECT_TRUE(lines[1].startsWith("before login, ip=127.0.0.2,port=")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith("login succeed,device type = 2")) << lines[2].toStdString();
    // The log keeps the device's own code, -11301, while the caller receives the mapped one; the
    // error parser's table turns it into -7.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.endsWith(",error=-11301, login failed");
    }));
    EXPECT_FALSE(text.contains("admin")) << "no account data in the log";
    EXPECT_EQ(m_conn->DisconnectDevice(h), 1);
}

TEST_F(OlvConnectTest, HostNamesSerialsAndUuidsReachTheDevice)
{
    Start(1);
    Olvar_DeviceInfo byName = Device(0);
    // Names under .invalid are reserved never to resolve. The login then gives 0 and leaves the
    // result record alone, which the planted 12345 proves.
    CopyFixedText(byName.IP, QString("no-such-host.invalid"));
    Olvar_DeviceInfo untouched;
    untouched.errorno = 12345;
    EXPECT_EQ(m_conn->ConnectDevice(byName, &untouched), 0);
    EXPECT_EQ(untouched.errorno, 12345);

    Olvar_DeviceInfo local = Device(0);
    CopyFixedText(local.IP, QString("localhost"));
    Olvar_DeviceInfo out;
    EXPECT_EQ(m_conn->ConnectDevice(local, &out), OLVAR_CLIENT_ERROR_OFFLINE)
        << "resolved to 127.0.0.1: no device";

    Olvar_DeviceInfo uuid = Device(0);
    uuid.loginType = DeviceLoginType_UUID;
    CopyFixedText(uuid.cloudSn, QString("DEVSIM0000"));
    Olvar_DeviceInfo uout;
    // The planted text shows that the login really writes the serial and does not just leave the
    // field as it was.
    CopyFixedText(uout.cloudSn, QString("old"));
    EXPECT_GT(m_conn->ConnectDevice(uuid, &uout), 0);
    EXPECT_STREQ(uout.cloudSn, "DEVSIM0000");

    // Differs from the working login only in type and serial. A serial nobody knows ends in a
    // timeout, not in the offline error.
    Olvar_DeviceInfo cloud = uuid;
    cloud.loginType = DeviceLoginType_CloudSN;
    CopyFixedText(cloud.cloudSn, QString("UNKNOWN"));
    EXPECT_EQ(m_conn->ConnectDevice(cloud, &out), OLVAR_CLIENT_ERROR_TIMEOUT);
}

TEST_F(OlvConnectTest, LiveDataReachesTheSessionOfEachPlayHandle)
{
    Start(2);
    std::map<int32_t, intptr_t> expected;
    for (int dev = 0; dev < 2; ++dev) {
        const int32_t login = Login(dev);
        ASSERT_GT(login, 0);
        for (int ch = 0; ch < 2; ++ch) {
            // Gives 100 and 101 for the first device and 200 and 201 for the second, so data
            // delivered to the wrong session is recognised by its user value.
            const intptr_t user = 100 * (dev + 1) + ch;
            const int32_t h = m_conn->ConnectChanel(login, ch, 1, 0, OnLive, user);
            ASSERT_GT(h, 0);
            expected[h] = user;
        }
    }
    for (const auto& [h, user] : expected)
        ASSERT_TRUE(WaitFor(
            [&] {
                std::lock_guard l(m_seen.m);
                return m_seen.bytes[h] > 1000;
            },
            kWait));
    {
        // Released before the disconnect, which waits for a delivery that may be waiting for this lock.
        std::lock_guard l(m_seen.m);
        // Comparing whole maps also catches data for a handle that was never opened.
        EXPECT_EQ(m_seen.users, expected);
    }
    const int32_t first = expected.begin()->first;
    EXPECT_EQ(m_conn->DisconnectChannel(first, 0, 0), 1);
    // The handle is gone after the first call, so a repeat is answered with 0 and not with
    // success.
    EXPECT_EQ(m_conn->DisconnectChannel(first, 0, 0), 0);
}

TEST_F(OlvConnectTest, RecordQueryPagesThroughMoreThanOnePage)
{
    Start(1);
    const int32_t login = Login(0);
    const auto files = m_sim->Records(0, 1);
    VG_QUERY_RECORD q{};
    q.lLoginID = static_cast<uint32_t>(login);
    q.nChannelNo = 1;
    q.lBegTime = static_cast<uint32_t>(files.front().begin);
    q.lEndTime = static_cast<uint32_t>(files.back().end);
    // The channel's 80 records do not fit one page of 64, so the search reports 64, then 16, then
    // 0 as the end mark.
    q.nMaxSize = 64;
    EXPECT_EQ(m_conn->QueryRecrodFile(q, OnRecords, 1), 0);
    ASSERT_TRUE(WaitFor(
        [&] {
            std::lock_guard l(m_seen.m);
            return m_seen.counts.size() == 3;
        },
        kWait));
    std::lock_guard l(m_seen.m);
    EXPECT_EQ(m_seen.counts, (std::vector<int32_t>{64, 16, 0})) << "the last page is followed by the end";
    // Index 15 of the second page is record 64 + 15 = 79, the last one, which shows that no record
    // is lost or repeated at the page boundary.
    EXPECT_STREQ(m_seen.pages[1][15].sFileName, files[79].name.c_str());
    EXPECT_EQ(m_seen.pages[0][0].type, 3) << "[R]";
    EXPECT_EQ(m_seen.pages[0][1].type, 2) << "[M]";
    EXPECT_EQ(m_seen.pages[0][2].type, 1) << "[A]";
    EXPECT_EQ(m_seen.pages[0][3].type, 4) << "[H]";
    EXPECT_EQ(m_seen.pages[0][0].ch, 1);
    EXPECT_EQ(m_seen.pages[0][0].size, files[0].size);
}

TEST_F(OlvConnectTest, RecordQueryReportsEmptyAndFailed)
{
    Start(1);
    const int32_t login = Login(0);
    VG_QUERY_RECORD q{};
    q.lLoginID = static_cast<uint32_t>(login);
    q.nChannelNo = 0;
    // The times are seconds since 1970, so this range lies in that year's first hour and matches
    // no recording.
    q.lBegTime = 1000;
    q.lEndTime = 2000;
    q.nMaxSize = 64;
    m_conn->QueryRecrodFile(q, OnRecords, 1);
    q.lLoginID = 999999;
    m_conn->QueryRecrodFile(q, OnRecords, 1);
    ASSERT_TRUE(WaitFor(
        [&] {
            std::lock_guard l(m_seen.m);
            return m_seen.counts.size() == 2;
        },
        kWait));
    // Two searches are running and either may report first, so the counts are compared without
    // regard to order.
    std::lock_guard l(m_seen.m);
    EXPECT_EQ(std::multiset<int32_t>(m_seen.counts.begin(), m_seen.counts.end()),
              (std::multiset<int32_t>{0, -1}));
}

TEST_F(OlvConnectTest, ASearchNeverWaitsForTheSearchThatLastHeldItsRingSlot)
{
    Start(1);
    struct Gate
    {
        std::mutex m;
        std::condition_variable cv;
        bool open = false;
    } gate;
    // It captures nothing and so converts to a plain callback pointer; the gate travels in the
    // user value instead.
    auto held = [](int32_t, VG_DEVICE_RECORD_INFO*, int32_t, intptr_t user) {
        auto* g = reinterpret_cast<Gate*>(user);
        std::unique_lock l(g->m);
        g->cv.wait(l, [&] { return g->open; });
    };
    auto release = [&] {
        {
            std::lock_guard l(gate.m);
            gate.open = true;
        }
        gate.cv.notify_all();
    };
    VG_QUERY_RECORD q{};
    // An unknown login makes each search fail with a single report, so reports can be counted as
    // searches.
    q.lLoginID = 999999;
    q.nMaxSize = 64;
    // The first search stays in its report until the gate opens; the ring then comes round to its slot.
    ASSERT_EQ(m_conn->QueryRecrodFile(q, held, reinterpret_cast<intptr_t>(&gate)), 0);
    // Starting at 1 fills the other kQueryThreads - 1 slots, so that the following search lands on
    // the slot still held by the first.
    for (int i = 1; i < COlvConnect::kQueryThreads; ++i)
        ASSERT_EQ(m_conn->QueryRecrodFile(q, OnRecords, 1), 0);
    // Runs on another thread so that a call that blocks can be noticed here instead of hanging the
    // test.
    auto next = std::async(std::launch::async, [&] { return m_conn->QueryRecrodFile(q, OnRecords, 1); });
    const bool returned = WaitFor(
        [&] { return next.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 2 * kWait);
    // The gate opens before the result is checked. Otherwise a blocked search would never finish,
    // and both next.get() and the future's destructor would wait for it forever.
    release();
    EXPECT_TRUE(returned) << "the search waited for the one that last used its slot";
    EXPECT_EQ(next.get(), 0);
    ASSERT_TRUE(WaitFor(
        [&] {
            std::lock_guard l(m_seen.m);
            // The loop's kQueryThreads - 1 searches and the one started through async report here.
            // The held search has its own callback and is not counted.
            return m_seen.counts.size() == std::size_t(COlvConnect::kQueryThreads);
        },
        kWait));
}

TEST_F(OlvConnectTest, DownloadsByFileAndByTimeHoldTheDevicesBytes)
{
    Start(1);
    const int32_t login = Login(0);
    const auto files = m_sim->Records(0, 0);
    VG_RECORD_INFO rec = RecordOf(files[3]);
    const QByteArray target = (home() + "/file.h264").toUtf8();
    const int32_t h1 = m_conn->DownLoadByRecordFile(login, 0, &rec, target.constData(), OnPos, 5);
    ASSERT_GT(h1, 0);
    ASSERT_TRUE(WaitFor([&] { return Ended(h1); }, kWait));
    QFile f1(target);
    ASSERT_TRUE(f1.open(QIODevice::ReadOnly));
    const QByteArray b1 = f1.readAll();
    EXPECT_EQ(std::vector<uint8_t>(b1.begin(), b1.end()), m_sim->RecordBytes(0, 0, files[3].name));

    char name[40];
    // The filler shows where the written name stops: the first remaining 'z' marks its end. A
    // terminating zero would hide the filler from strchr and leave the name empty, so the check
    // expects a name written without one.
    std::memset(name, 'z', sizeof name);
    const QByteArray folder = home().toUtf8();
    // The range starts with file 5 and stops one second before the end of file 6, so the download
    // has to join two recordings. The simulator is asked for the same range below.
    const int32_t h2 = m_conn->DownloadByTime(login, 0, files[5].begin, files[6].end - 1, name,
                                              folder.constData(), OnPos, nullptr, 6);
    ASSERT_GT(h2, 0);
    ASSERT_TRUE(WaitFor([&] { return Ended(h2); }, kWait));
    const std::string written(name, std::strchr(name, 'z') ? std::strchr(name, 'z') - name : 0);
    QFile f2(home() + "/" + QString::fromStdString(written));
    ASSERT_TRUE(f2.open(QIODevice::ReadOnly)) << written;
    const QByteArray b2 = f2.readAll();
    EXPECT_EQ(std::vector<uint8_t>(b2.begin(), b2.end()),
              m_sim->RecordBytesByTime(0, 0, files[5].begin, files[6].end - 1));
    EXPECT_FALSE(m_conn->StopDownLoad(0, 0, 0));
    EXPECT_FALSE(m_conn->StopPlayback(0, 0, 0));
}

TEST_F(OlvConnectTest, PlaybackByFileAndTimeDeliverData)
{
    Start(1);
    const int32_t login = Login(0);
    const auto files = m_sim->Records(0, 1);
    // Static so that the lambda can use it without a capture and still convert to a plain callback
    // pointer. It outlives the test, hence the reset.
    static std::atomic<int> blocks;
    blocks = 0;
    auto data = [](int32_t, int32_t, unsigned char*, int32_t, intptr_t) -> int {
        ++blocks;
        return 1;
    };
    VG_RECORD_INFO rec = RecordOf(files[0]);
    const int32_t h = m_conn->PlaybackByRecordFile(login, 1, &rec, OnPos, data, 1, 0);
    ASSERT_GT(h, 0);
    // Pause, speed and seek are tried on a running playback, which is then resumed so that it can
    // reach its end.
    EXPECT_TRUE(m_conn->PausePlayback(h, 0, 0, true));
    EXPECT_TRUE(m_conn->Fast(h, 0, 1));
    EXPECT_TRUE(m_conn->Slow(h, 0, 1));
    EXPECT_TRUE(m_conn->SeekPlayBack(h, 10, 0, 0, 0));
    EXPECT_TRUE(m_conn->PausePlayback(h, 0, 0, false));
    ASSERT_TRUE(WaitFor([&] { return Ended(h); }, kWait));
    EXPECT_TRUE(m_conn->StopPlayback(h, 0, 0));
    // Taken after the first playback has ended and stopped, so a higher count later can only come
    // from the playback by time.
    const int before = blocks;
    const int32_t t = m_conn->PlaybackByTime(login, 1, files[1].begin, files[2].end, OnPos, data, 1, 0);
    ASSERT_GT(t, 0);
    ASSERT_TRUE(WaitFor([&] { return Ended(t); }, kWait));
    EXPECT_GT(blocks, before);
    EXPECT_EQ(m_conn->PlaybackByRecordFile(login, 1, nullptr, OnPos, data, 1, 0), 0);
}

TEST_F(OlvConnectTest, LanSearchFindsEveryDeviceAndDerivesMissingSerials)
{
    // Device 2 has no serial, which forces a derived one, and device 1 alone has an IPv6 address,
    // which the last search filters for.
    Start(3, [](int i, DevsimDeviceConfig& c) {
        if (i == 2)
            c.serial.clear();
        if (i == 1)
            c.ipv6 = "fd00::3";
    });
    std::vector<Olvar_LanDeviceInfo> list(8);
    int32_t count = 0;
    ASSERT_TRUE(m_conn->SearchDevice(list.data(), 8, &count, 300));
    ASSERT_EQ(count, 3);
    // Looked up by address, so the order in which the devices answer does not matter.
    std::map<std::string, std::string> snByIp;
    for (int i = 0; i < count; ++i)
        snByIp[list[i].IP] = list[i].cloudSn;
    EXPECT_EQ(snByIp["127.0.0.2"], "DEVSIM0000");
    EXPECT_EQ(snByIp["127.0.0.4"], "4c2d56c6f6df54df") << "MD5 middle of 001231aabb07";
    // Upper-case MAC text with colons is accepted. The result is 16 hex digits, half of the 32 in
    // a full MD5.
    EXPECT_EQ(COlvConnect::DerivedSerial("00:12:31:AA:BB:CC"), "80279f0003892e24");
    EXPECT_STREQ(list[0].submask, "255.0.0.0");

    // Three devices answer but there is room for two, so the count must stop at 2.
    ASSERT_TRUE(m_conn->SearchDevice(list.data(), 2, &count, 300));
    EXPECT_EQ(count, 2) << "never more than the caller's room";

    std::vector<Olvar_LanDeviceInfo> v2(8);
    ASSERT_TRUE(m_conn->SearchDevice_V2(v2.data(), 8, &count, 300, 0));
    EXPECT_EQ(count, 3);
    ASSERT_TRUE(m_conn->SearchDevice_V2(v2.data(), 8, &count, 300, 1));
    ASSERT_EQ(count, 1) << "the IPv6 search keeps devices with an IPv6 address";
    EXPECT_STREQ(v2[0].pAddr, "fd00::3");
}

TEST_F(OlvConnectTest, AddressChangeWithoutLoginChecksTheAccount)
{
    Start(1);
    tagOlvar_AddrConfig cfg{};
    // The MAC names the device to change, while IP carries the address it should take.
    CopyFixedText(cfg.lanDevInfo.mac, QString("00:12:31:aa:bb:00"));
    CopyFixedText(cfg.lanDevInfo.IP, QString("127.0.0.30"));
    CopyFixedText(cfg.lanDevInfo.submask, QString("255.0.0.0"));
    cfg.lanDevInfo.TCPPort = m_sim->DevicePort(0);
    CopyFixedText(cfg.UserName, QString("admin"));
    CopyFixedText(cfg.Password, QString("nope"));
    EXPECT_EQ(m_conn->ModifyIPWithoutLogin(&cfg), OLVAR_CLIENT_ERROR_PASSWORD);
    CopyFixedText(cfg.Password, QString("admin"));
    EXPECT_EQ(m_conn->ModifyIPWithoutLogin(&cfg), 1);
    // Asks the simulator, so the change is proved on the device and not just by the returned 1.
    EXPECT_EQ(m_sim->DeviceAddress(0), "127.0.0.30");
}

TEST_F(OlvConnectTest, DisconnectIsReportedAndTheDeviceCanBeReachedAgain)
{
    Start(1);
    // Registered before the login, so that no disconnect can happen unheard.
    m_conn->RegisterAllCallback(CALLBACK_DEVC_DISCONNECT, reinterpret_cast<void*>(&OnDisconnect), 77);
    const int32_t login = Login(0);
    ASSERT_GT(login, 0);
    const int32_t live = m_conn->ConnectChanel(login, 0, 0, 0, OnLive, 1);
    // Live data must flow first, which proves the connection was up when the device is stopped.
    ASSERT_TRUE(WaitFor(
        [&] {
            std::lock_guard l(m_seen.m);
            return m_seen.bytes[live] > 0;
        },
        kWait));
    m_sim->StopDevice(0);
    ASSERT_TRUE(WaitFor(
        [&] {
            std::lock_guard l(m_seen.m);
            return !m_seen.disconnects.empty();
        },
        kWait));
    {
        std::lock_guard l(m_seen.m);
        EXPECT_EQ(m_seen.disconnects[0], std::make_pair(0, login));
    }
    ASSERT_TRUE(m_sim->StartDevice(0));
    EXPECT_GT(Login(0), 0);
}

TEST_F(OlvConnectTest, DeviceAlarmsArriveWithTheirType)
{
    Start(1);
    m_conn->RegisterAllCallback(CALLBACK_ALARM_INFO, reinterpret_cast<void*>(&OnAlarm), 1);
    const int32_t login = Login(0);
    ASSERT_TRUE(m_conn->SetAlarmEnable(login, true));
    // Pairs of device event and expected client type. Several events share a type: 1, 2 and 3 are
    // all sensor alarms, and 5 and 40 are both video loss.
    const std::vector<std::pair<int32_t, int32_t>> table = {
        {1, AlarmType_Sensor},        {2, AlarmType_Sensor},     {3, AlarmType_Sensor},
        {4, AlarmType_Motion},        {5, AlarmType_Loss},       {6, AlarmType_Blind},
        {25, AlarmType_VideoAnalyse}, {11, AlarmType_DiskError}, {12, AlarmType_DiskFull},
        {40, AlarmType_Loss}};
    for (const auto& [event, type] : table)
        ASSERT_EQ(m_sim->InjectAlarm(0, 0, event, 1), 1);
    ASSERT_TRUE(WaitFor(
        [&] {
            std::lock_guard l(m_seen.m);
            return m_seen.alarms.size() == table.size();
        },
        kWait));
    {
        std::lock_guard l(m_seen.m);
        // Comparing the vectors also requires the alarms to arrive in the order they were
        // injected.
        EXPECT_EQ(m_seen.alarms, table);
    }
    ASSERT_TRUE(m_conn->SetAlarmEnable(login, false));
    // With alarms switched off the same injection gives 0, where it gave 1 before.
    EXPECT_EQ(m_sim->InjectAlarm(0, 0, 4, 1), 0);
}

TEST_F(OlvConnectTest, ConfigurationControlAndTalkReachTheDevice)
{
    Start(1);
    const int32_t login = Login(0);
    char rec[6] = {9, 8, 7, 6, 5, 4};
    EXPECT_EQ(m_conn->SetDevConfig(login, 1, 1042, 0, rec, sizeof rec, 0), 1);
    char back[16];
    uint32_t got = 0;
    EXPECT_EQ(m_conn->GetDevConfig(login, 1, 1042, 0, back, sizeof back, got, 1), 1);
    // The length reported is the 6 bytes stored, not the 16 the buffer could take.
    EXPECT_EQ(got, 6u);
    // The last argument selects the error form: 0 gives the client's mapped code, and 1 gives the
    // SDK's own code for the same missing entry.
    EXPECT_EQ(m_conn->GetDevConfig(login, 1, 1043, 0, back, sizeof back, got, 0),
              OLVAR_CLIENT_ERROR_CONFIG_NOT_PRESENT);
    EXPECT_EQ(m_conn->GetDevConfig(login, 1, 1043, 0, back, sizeof back, got, 1), Dorna_OPT_CONFIG_NOT_EXIST);
    auto list = std::make_unique<SDK_NetDevList>();
    EXPECT_EQ(m_conn->GetDevConfig(login, 1, OLVAR_PROTOCOL_ONVIF, 0, reinterpret_cast<char*>(list.get()), 0,
                                   got, 1),
              0)
        << "no neighbours: nothing found";

    // The first PTZ parameter depends on the command: tilt speed for 0, pan position for 31 and
    // preset number for 19.
    PtzCfgParam p{5, 0, 0, false, false};
    EXPECT_TRUE(m_conn->PtzCmdCtrl(login, 0, 1, &p, nullptr, 0, false));
    EXPECT_EQ(m_sim->Ptz(0, 1).tilt, 5);
    PtzCfgParam pos{11, 22, 33, false, false};
    EXPECT_TRUE(m_conn->PtzCmdCtrl(login, 31, 1, &pos, nullptr, 0, false));
    EXPECT_EQ(m_sim->Ptz(0, 1).pan, 11);
    PtzCfgParam preset{3, 0, 0, false, false};
    EXPECT_TRUE(m_conn->PtzCmdCtrl(login, 19, 1, &preset, nullptr, 0, false));
    EXPECT_EQ(m_sim->Ptz(0, 1).kind, 1);
    EXPECT_TRUE(m_conn->MakeKeyFrame(login, 0, 0));
    EXPECT_FALSE(m_conn->QuerySystemInfo(login, 0, 0, 0, back, sizeof back, got));

    EXPECT_TRUE(m_conn->SynDeviceTime(login));
    // The device clock is compared with the host's, with 5 seconds allowed for the time the calls
    // take.
    EXPECT_NEAR(double(m_sim->DeviceTime(0)), double(std::time(nullptr)), 5.0);

    SDK_LogSearchCondition cond{};
    cond.stBeginTime = {2000, 1, 1, 0, 0, 0, 0, 0};
    cond.stEndTime = {2037, 1, 1, 0, 0, 0, 0, 0};
    auto logs = std::make_unique<SDK_LogList>();
    EXPECT_EQ(m_conn->QueryDeviceLogInfo(login, reinterpret_cast<char*>(&cond),
                                         reinterpret_cast<char*>(logs.get()), sizeof *logs, nullptr),
              1);
    EXPECT_GT(logs->iNumLog, 0);
    // The same query with room for only 100 bytes must be refused as a bad parameter.
    EXPECT_EQ(m_conn->QueryDeviceLogInfo(login, reinterpret_cast<char*>(&cond),
                                         reinterpret_cast<char*>(logs.get()), 100, nullptr),
              OLVAR_CLIENT_ERROR_PARAM);

    char format[16] = {};
    const int32_t talk = m_conn->StartTalk(login, format, nullptr, 0);
    ASSERT_GT(talk, 0);
    char audio[40] = {};
    EXPECT_EQ(m_conn->SendTalkData(talk, audio, sizeof audio), 1);
    EXPECT_TRUE(WaitFor([&] { return m_sim->TalkBytesReceived(0) == sizeof audio; }, kWait));
    EXPECT_TRUE(m_conn->StopTalk(talk, 0));

    EXPECT_TRUE(m_conn->RebootDevice(login));
    EXPECT_TRUE(WaitFor([&] { return m_sim->Reboots(0) == 1; }, kWait));
}
