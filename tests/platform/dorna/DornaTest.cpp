/*
 * Drives the Dorna_ calls against simulated devices on loopback addresses and checks both what the
 * calls return and what the simulator saw. Start brings up the simulator and registers the
 * callbacks; these fill the Recorder, which the tests poll through WaitFor under its mutex.
 * TearDown shuts the library down before the simulator and the recorder pointer go away. The last
 * two tests use no simulated device but FakeDevice, a bare socket peer that can send broken frames
 * or fall silent.
 */
#include "CWireSocket.h"
#include "DevsimProtocol.h"
#include "DevsimTestKit.h"
#include "DornaNetSdk.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sys/socket.h>
#include <thread>

namespace {

// Upper limit in milliseconds for one wait. WaitFor returns as soon as its condition holds, so a
// passing test seldom spends it all.
constexpr int kWait = 3000;

// Collects what the library's callbacks deliver.
struct Recorder
{
    // Guards every field below. It is not recursive: code that holds it must not call Bytes or
    // Ended, which lock it themselves.
    std::mutex m;
    std::vector<int32_t> disconnects;
    std::vector<SDK_ALARM_INFO> alarms;
    std::map<int32_t, std::vector<uint8_t>> data;
    std::map<int32_t, intptr_t> users;
    // Pairs of total and done in the order they arrived, so that Ended can judge a transfer by its
    // last report.
    std::map<int32_t, std::vector<std::pair<uint32_t, uint32_t>>> pos;
    std::vector<std::tuple<int32_t, int32_t, int32_t>> upgrade;
    std::size_t talkBytes = 0;

    std::size_t Bytes(int32_t h)
    {
        // Indexing the map adds an empty entry for an unknown handle, so a handle without data yet
        // counts as 0 bytes. That insertion is a write and needs the lock as well.
        std::lock_guard l(m);
        return data[h].size();
    }
    bool Ended(int32_t h)
    {
        std::lock_guard l(m);
        // A transfer is over when its latest report carries 0xFFFFFFFF as the done value. Before
        // the first report the list is empty and the answer is false.
        return !pos[h].empty() && pos[h].back().second == 0xFFFFFFFFu;
    }
};

// Reaches the current test's recorder from callbacks whose user value is not a recorder: OnData
// gets numbers such as 1000 + h, which the tests compare. Start sets it before Dorna_Init, and
// TearDown clears it after Dorna_Cleanup, because those callbacks use it without a null test.
Recorder* g_rec = nullptr;

void OnDisconnect(int32_t login, char*, int32_t, intptr_t user)
{
    auto* r = reinterpret_cast<Recorder*>(user);
    std::lock_guard l(r->m);
    r->disconnects.push_back(login);
}

bool OnMessage(int32_t, char* buf, uint32_t len, intptr_t user)
{
    auto* r = reinterpret_cast<Recorder*>(user);
    // Anything but a whole alarm record is turned down with false before a byte is copied, so the
    // copy below cannot run past the buffer.
    if (len != sizeof(SDK_ALARM_INFO))
        return false;
    SDK_ALARM_INFO info;
    // Copying instead of casting the pointer avoids any demand on the alignment of a plain char
    // buffer.
    std::memcpy(&info, buf, sizeof info);
    std::lock_guard l(r->m);
    r->alarms.push_back(info);
    return true;
}

int OnData(int32_t handle, int32_t, unsigned char* buf, int32_t size, intptr_t user)
{
    std::lock_guard l(g_rec->m);
    // Chunks are appended in the order of the calls, so the vector ends up as the handle's byte
    // stream and can be compared with the device's own bytes.
    auto& d = g_rec->data[handle];
    d.insert(d.end(), buf, buf + size);
    g_rec->users[handle] = user;
    return 1;
}

void OnPos(int32_t handle, uint32_t total, uint32_t done, intptr_t)
{
    std::lock_guard l(g_rec->m);
    g_rec->pos[handle].emplace_back(total, done);
}

void OnTalk(int32_t, char*, uint32_t size, char, intptr_t)
{
    std::lock_guard l(g_rec->m);
    g_rec->talkBytes += size;
}

void OnUpgrade(int32_t, int32_t, int32_t total, int32_t sent, intptr_t)
{
    std::lock_guard l(g_rec->m);
    // The first element is a constant stored here, not something the callback was told. Tests
    // learn the real state from Dorna_GetUpgradeState and use these tuples just for the two
    // progress numbers.
    g_rec->upgrade.emplace_back(Dorna_UPGRADE_RUNNING, total, sent);
}

// Fixture that owns the simulator and the recorder. A test calls Start itself, since the number
// and make-up of devices differ from test to test.
class DornaTest : public TempHome
{
protected:
    void Start(int devices, const std::function<void(int, DevsimDeviceConfig&)>& tune = {})
    {
        m_sim = StartDevSim(devices, tune);
        ASSERT_TRUE(m_sim);
        // The recorder has to be reachable before the library is initialised with callbacks that
        // write to it.
        g_rec = &m_rec;
        Dorna_Init(OnDisconnect, reinterpret_cast<intptr_t>(&m_rec));
        Dorna_SetDVRMessCallBack(OnMessage, reinterpret_cast<intptr_t>(&m_rec));
        // The 2000 ms set here apply to every test that does not set its own value, as the one
        // with the silent device does.
        Dorna_SetConnectTime(2000, 1);
    }
    void TearDown() override
    {
        // Cleanup comes first: it needs the recorder still in place for late callbacks, and it
        // ends sessions while their devices still exist. TempHome is torn down last, once the
        // users of its directory are gone.
        Dorna_Cleanup();
        m_sim.reset();
        g_rec = nullptr;
        TempHome::TearDown();
    }
    int32_t Login(int device, const char* user = "admin", const char* password = "admin",
                  int32_t* err = nullptr)
    {
        _Dorna_DEVICEINFO info{};
        int32_t e = 0;
        // Address and port are asked of the simulator on each call, so a login after a restart or
        // an address change goes to where the device is now. A result of 0 means failure.
        const int32_t h = Dorna_Login(m_sim->DeviceAddress(device).c_str(), m_sim->DevicePort(device), user,
                                      password, &info, &e, 0);
        if (err)
            *err = e;
        return h;
    }
    // Turns a Unix time into local calendar fields. struct tm counts years from 1900 and months
    // from 0, so February 2020 arrives as 120 and 1 and leaves as 2020 and 2.
    static Dorna_TIME Calendar(int64_t t)
    {
        std::time_t tt = static_cast<std::time_t>(t);
        std::tm tm{};
        localtime_r(&tt, &tm);
        return {uint32_t(tm.tm_year + 1900), uint32_t(tm.tm_mon + 1), uint32_t(tm.tm_mday),
                uint32_t(tm.tm_hour),        uint32_t(tm.tm_min),     uint32_t(tm.tm_sec)};
    }

    std::unique_ptr<CDevSim> m_sim;
    Recorder m_rec;
};

} // namespace

TEST_F(DornaTest, LoginReportsTheDeviceOrWhyNot)
{
    Start(1);
    _Dorna_DEVICEINFO info{};
    // Starts as 1 so that the check for 0 below proves the call wrote the value on success.
    int32_t err = 1;
    const int32_t h =
        Dorna_Login(m_sim->DeviceAddress(0).c_str(), m_sim->DevicePort(0), "admin", "admin", &info, &err, 0);
    ASSERT_GT(h, 0);
    EXPECT_EQ(err, 0);
    EXPECT_STREQ(info.sSerialNumber, "DEVSIM0000");
    EXPECT_EQ(info.byChanNum, 2);
    EXPECT_EQ(info.byAlarmInPortNum, 4);
    EXPECT_EQ(info.deviceTye, SDK_DEVICE_TYPE_IPC);

    struct Case
    {
        const char* user;
        const char* password;
        int32_t error;
    } cases[] = {{"admin", "wrong", Dorna_PASSWORD_NOT_VALID},
                 {"nobody", "x", Dorna_LOGIN_USER_NOEXIST},
                 {"locked", "locked", Dorna_USER_LOCKED},
                 {"black", "black", Dorna_USER_IN_BLACKLIST}};
    for (const Case& c : cases) {
        // Each refusal must give handle 0 and report the same reason twice: through the error
        // argument and through Dorna_GetLastError.
        EXPECT_EQ(Login(0, c.user, c.password, &err), 0) << c.user;
        EXPECT_EQ(err, c.error) << c.user;
        EXPECT_EQ(Dorna_GetLastError(), c.error) << c.user;
    }
    // Relies on nothing listening on port 1 of 127.0.0.1. The failure has to read as a connection
    // error, unlike the account errors above.
    EXPECT_EQ(Dorna_Login("127.0.0.1", 1, "admin", "admin", &info, &err, 0), 0);
    EXPECT_EQ(err, Dorna_CONNECT_DEVICE_ERROR);
    EXPECT_EQ(Dorna_Logout(h), 1);
    EXPECT_EQ(Dorna_Logout(h), 0) << "a handle logs out once";
}

TEST_F(DornaTest, SerialNumberLoginFindsTheDeviceThroughDiscovery)
{
    Start(2);
    _Dorna_DEVICEINFO info{};
    int32_t err = 0;
    // The serial takes the place of the address and the port is 0, with 2 as the last argument.
    // The second device is asked for, so a search that simply took the first one found would fail
    // the serial check.
    EXPECT_GT(Dorna_Login("DEVSIM0001", 0, "admin", "admin", &info, &err, 2), 0);
    EXPECT_STREQ(info.sSerialNumber, "DEVSIM0001");
    EXPECT_EQ(Dorna_Login("NO-SUCH-SN", 0, "admin", "admin", &info, &err, 2), 0);
    EXPECT_EQ(err, Dorna_CLOUD_LOGIN_ERR);
}

TEST_F(DornaTest, LiveDataReachesEveryHandleUntilItStops)
{
    Start(2);
    std::vector<int32_t> handles;
    for (int dev = 0; dev < 2; ++dev) {
        const int32_t login = Login(dev);
        ASSERT_GT(login, 0);
        for (int ch = 0; ch < 2; ++ch) {
            Dorna_CLIENTINFO ci{ch, ch, 0, 0, nullptr};
            const int32_t h = Dorna_RealPlay(login, &ci);
            ASSERT_GT(h, 0);
            // Each handle gets its own user value, for example 1005 for handle 5, so data
            // delivered with another handle's value shows up below.
            ASSERT_EQ(Dorna_SetRealDataCallBack(h, OnData, 1000 + h), 1);
            handles.push_back(h);
        }
        // The devices have two channels, 0 and 1, so channel 7 must be refused without harm to the
        // streams already open.
        Dorna_CLIENTINFO bad{7, 0, 0, 0, nullptr};
        EXPECT_EQ(Dorna_RealPlay(login, &bad), 0);
        EXPECT_EQ(Dorna_GetLastError(), Dorna_OPEN_CHANNEL_ERROR);
    }
    for (int32_t h : handles)
        ASSERT_TRUE(WaitFor([&] { return m_rec.Bytes(h) > 2000; }, kWait)) << h;
    for (int32_t h : handles) {
        std::lock_guard l(m_rec.m);
        const auto& d = m_rec.data[h];
        // The first bytes delivered must be the start code of a frame, which shows that a stream
        // does not begin in the middle of one.
        EXPECT_EQ(std::vector<uint8_t>(d.begin(), d.begin() + 4), (std::vector<uint8_t>{0, 0, 1, 0xFC})) << h;
        EXPECT_EQ(m_rec.users[h], 1000 + h);
    }
    ASSERT_EQ(Dorna_StopRealPlay(handles[0]), 1);
    // Taken after the stop has returned, so from here on the count must not move at all.
    const std::size_t frozen = m_rec.Bytes(handles[0]);
    // The second handle, on the same login, serves as the clock: once it is 2000 bytes past the
    // frozen count, a stream that had not stopped would have had its chance to grow.
    ASSERT_TRUE(WaitFor([&] { return m_rec.Bytes(handles[1]) > frozen + 2000; }, kWait));
    EXPECT_EQ(m_rec.Bytes(handles[0]), frozen) << "no data after the stop returned";
    EXPECT_EQ(Dorna_StopRealPlay(handles[0]), 0);
}

TEST_F(DornaTest, FileSearchPagesAndDownloadsGiveTheDevicesBytes)
{
    Start(1);
    const int32_t login = Login(0);
    ASSERT_GT(login, 0);
    const auto files = m_sim->Records(0, 1);
    // The numbers below rest on this count: with pages of 64, 80 files give one full page and a
    // second one of 80 - 64 = 16.
    ASSERT_EQ(files.size(), 80u);
    Dorna_FINDINFO find{};
    find.nChannelN0 = 1;
    find.startTime = Calendar(files.front().begin);
    find.endTime = Calendar(files.back().end);
    std::vector<Dorna_FILE_DATA> page(64);
    int32_t count = 0;
    ASSERT_EQ(Dorna_FindFile(login, &find, page.data(), int32_t(64 * sizeof(Dorna_FILE_DATA)), &count, kWait),
              1);
    ASSERT_EQ(count, 64);
    EXPECT_STREQ(page[63].sFileName, files[63].name.c_str());
    EXPECT_EQ(page[0].size, files[0].size);
    // The next page starts where the last file of this one ended. That file must not be returned
    // again, hence 16 entries with files[64] in front; a search that included the boundary would
    // give 17.
    find.startTime = {uint32_t(page[63].stEndTime.year),   uint32_t(page[63].stEndTime.month),
                      uint32_t(page[63].stEndTime.day),    uint32_t(page[63].stEndTime.hour),
                      uint32_t(page[63].stEndTime.minute), uint32_t(page[63].stEndTime.second)};
    ASSERT_EQ(Dorna_FindFile(login, &find, page.data(), int32_t(64 * sizeof(Dorna_FILE_DATA)), &count, kWait),
              1);
    ASSERT_EQ(count, 16);
    EXPECT_STREQ(page[0].sFileName, files[64].name.c_str());

    const QString target = home() + "/one.h264";
    Dorna_FILE_DATA file = page[0];
    const int32_t h1 =
        Dorna_GetFileByName(login, &file, const_cast<char*>(target.toUtf8().constData()), OnPos, 5, nullptr);
    ASSERT_GT(h1, 0);
    // The file is opened only after the end mark has arrived, as an earlier read could find it
    // half written.
    ASSERT_TRUE(WaitFor([&] { return m_rec.Ended(h1); }, kWait));
    QFile one(target);
    ASSERT_TRUE(one.open(QIODevice::ReadOnly));
    const QByteArray got = one.readAll();
    const auto want = m_sim->RecordBytes(0, 1, files[64].name);
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.end()), want);

    Dorna_FINDINFO span{};
    span.nChannelN0 = 1;
    span.startTime = Calendar(files[10].begin);
    // One second short of the end of file 12 keeps a file that begins at that moment out of the
    // range, so exactly files 10, 11 and 12 are merged.
    span.endTime = Calendar(files[12].end - 1);
    QByteArray dir = home().toUtf8();
    // The caller passes a directory, and the call writes the name of the merged file into
    // span.szFileName, which is why span is read again below.
    const int32_t h2 = Dorna_GetFileByTime(login, &span, dir.data(), true, OnPos, 6, nullptr);
    ASSERT_GT(h2, 0);
    ASSERT_TRUE(WaitFor([&] { return m_rec.Ended(h2); }, kWait));
    QFile merged(home() + "/" + QString::fromUtf8(span.szFileName));
    ASSERT_TRUE(merged.open(QIODevice::ReadOnly)) << span.szFileName;
    const QByteArray all = merged.readAll();
    EXPECT_EQ(std::vector<uint8_t>(all.begin(), all.end()),
              m_sim->RecordBytesByTime(0, 1, files[10].begin, files[12].end - 1));
    // Three records of equal length make the merged file three times the single download. Records
    // of differing sizes would break this check, though not the byte comparison above.
    EXPECT_EQ(all.size(), 3 * got.size());
}

TEST_F(DornaTest, PlaybackFollowsItsControlsToTheEnd)
{
    // The records are cut to 20 frames, since playback has to reach its end within kWait.
    Start(1, [](int, DevsimDeviceConfig& c) { c.recordFrames = 20; });
    const int32_t login = Login(0);
    const auto files = m_sim->Records(0, 0);
    Dorna_FILE_DATA file{};
    std::strcpy(file.sFileName, files[5].name.c_str());
    const int32_t h = Dorna_PlayBackByName(login, &file, OnPos, OnData, 9);
    ASSERT_GT(h, 0);
    ASSERT_TRUE(WaitFor([&] { return m_rec.Bytes(h) > 0; }, kWait));
    // The pause comes first so that the speed change and the seek are made while the stream is
    // held. Otherwise a short record might run out before the seek takes effect.
    EXPECT_EQ(Dorna_PlayBackControl(h, SDK_PLAY_BACK_PAUSE, 0, 0), 1);
    EXPECT_EQ(Dorna_PlayBackControl(h, SDK_PLAY_BACK_FAST, 2, 0), 1);
    EXPECT_EQ(Dorna_PlayBackControl(h, SDK_PLAY_BACK_SEEK, 30, 0), 1);
    EXPECT_EQ(Dorna_PlayBackControl(h, SDK_PLAY_BACK_CONTINUE, 0, 0), 1);
    // An unknown control code is refused with 0, and playback must still run to its end
    // afterwards.
    EXPECT_EQ(Dorna_PlayBackControl(h, 99, 0, 0), 0);
    ASSERT_TRUE(WaitFor([&] { return m_rec.Ended(h); }, kWait));
    EXPECT_LT(m_rec.Bytes(h), m_sim->RecordBytes(0, 0, files[5].name).size())
        << "the seek skipped half the file";
    EXPECT_EQ(Dorna_StopPlayBack(h), 1);
    // The same record can be opened again after a stop. This handle is not stopped here, so
    // Dorna_Cleanup in TearDown meets a playback that is still open.
    EXPECT_EQ(Dorna_PlayBackByName(login, &file, OnPos, OnData, 9) > 0, true);
    std::strcpy(file.sFileName, "/no/such/file");
    EXPECT_EQ(Dorna_PlayBackByName(login, &file, OnPos, OnData, 9), 0);
}

TEST_F(DornaTest, LanSearchFindsEveryDevice)
{
    Start(3, [](int i, DevsimDeviceConfig& c) {
        if (i == 2)
            c.serial.clear();
    });
    std::vector<SDK_CONFIG_NET_COMMON_V2> buf(16);
    int32_t len = 0;
    ASSERT_EQ(Dorna_SearchDevice(reinterpret_cast<char*>(buf.data()), int32_t(buf.size() * sizeof buf[0]),
                                 &len, 300),
              1);
    // The length is in bytes, not entries: three devices give three times the size of one record.
    ASSERT_EQ(len, int32_t(3 * sizeof buf[0]));
    // A set makes the comparison independent of the order in which the devices answer.
    std::set<std::string> macs;
    for (int i = 0; i < 3; ++i) {
        macs.insert(buf[i].sMac);
        EXPECT_EQ(buf[i].HostIP.c[0], 127);
    }
    EXPECT_EQ(macs, (std::set<std::string>{"00:12:31:aa:bb:00", "00:12:31:aa:bb:01", "00:12:31:aa:bb:02"}));
    int32_t smallLen = 0;
    Dorna_SearchDevice(reinterpret_cast<char*>(buf.data()), int32_t(sizeof buf[0]), &smallLen, 300);
    EXPECT_EQ(smallLen, int32_t(sizeof buf[0])) << "never more than the buffer holds";

    // A lambda passed as a plain function pointer cannot capture, so the counter has to be static.
    // It keeps its value if the test is repeated in one process, hence the reset. It is read right
    // after the call, so the callbacks must have run before the search returns.
    static std::atomic<int> seen;
    seen = 0;
    ASSERT_EQ(Dorna_SearchDevice_V2([](SDK_CONFIG_NET_COMMON_V2*, intptr_t) { ++seen; }, 0, 300), 1);
    EXPECT_EQ(seen, 3);

    const int32_t login = Login(0);
    SDK_NetDevList list{};
    // Both the return value and the list give 2: three devices on the network less the one that is
    // asked.
    EXPECT_EQ(Dorna_SearchDeviceEX(login, reinterpret_cast<char*>(&list), 1, kWait), 2);
    EXPECT_EQ(list.iNetDevNum, 2) << "a device lists its neighbours, not itself";
}

TEST_F(DornaTest, StoppedDeviceDisconnectsAndComesBack)
{
    Start(2);
    const int32_t a = Login(0);
    const int32_t b = Login(1);
    Dorna_CLIENTINFO ci{0, 1, 0, 0, nullptr};
    const int32_t live = Dorna_RealPlay(a, &ci);
    Dorna_SetRealDataCallBack(live, OnData, 1);
    // Data has to flow before the device is stopped, so that the loss hits a session with a live
    // stream.
    ASSERT_TRUE(WaitFor([&] { return m_rec.Bytes(live) > 0; }, kWait));
    m_sim->StopDevice(0);
    ASSERT_TRUE(WaitFor(
        [&] {
            std::lock_guard l(m_rec.m);
            return !m_rec.disconnects.empty();
        },
        2000));
    {
        std::lock_guard l(m_rec.m);
        // Exactly one report, for the first login. A second report for the same loss, or one for
        // the untouched device, fails here. The lock is dropped before the library is called
        // again, because its callbacks take the same mutex.
        EXPECT_EQ(m_rec.disconnects, std::vector<int32_t>{a});
    }
    EXPECT_EQ(Dorna_SetupAlarmChan(a), 0);
    EXPECT_EQ(Dorna_GetLastError(), Dorna_CONNECT_DEVICE_ERROR);
    EXPECT_EQ(Dorna_SetupAlarmChan(b), 1) << "the other device is untouched";
    ASSERT_TRUE(m_sim->StartDevice(0));
    // The old handle is not revived; a device that is back needs a new login.
    EXPECT_GT(Login(0), 0);
}

TEST_F(DornaTest, AlarmsReachTheMessageCallbackOnceSubscribed)
{
    Start(1);
    const int32_t login = Login(0);
    // The result is 0 before the subscription and 1 after it, which shows that a login alone
    // brings no alarms.
    EXPECT_EQ(m_sim->InjectAlarm(0, 1, SDK_EVENT_CODE_VIDEO_MOTION, 1), 0) << "nobody subscribed yet";
    ASSERT_EQ(Dorna_SetupAlarmChan(login), 1);
    EXPECT_EQ(m_sim->InjectAlarm(0, 1, SDK_EVENT_CODE_VIDEO_MOTION, 1, "zone 3"), 1);
    ASSERT_TRUE(WaitFor(
        [&] {
            std::lock_guard l(m_rec.m);
            return !m_rec.alarms.empty();
        },
        kWait));
    // Held to the end of the test body, so it is released before TearDown calls Dorna_Cleanup.
    std::lock_guard l(m_rec.m);
    EXPECT_EQ(m_rec.alarms[0].nChannel, 1);
    EXPECT_EQ(m_rec.alarms[0].iEvent, SDK_EVENT_CODE_VIDEO_MOTION);
    EXPECT_EQ(m_rec.alarms[0].iStatus, 1);
    EXPECT_STREQ(m_rec.alarms[0].pExtInfo, "zone 3");
}

TEST_F(DornaTest, ConfigurationPtzClockAndLogsReachTheDevice)
{
    Start(1);
    const int32_t login = Login(0);
    char record[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(Dorna_SetDevConfig(login, 1001, 1, record, sizeof record, kWait), 1);
    // The simulator's own copy is checked before the record is read back, so a mistake made alike
    // in writing and reading cannot hide.
    EXPECT_EQ(m_sim->Config(0, 1001, 1), std::vector<uint8_t>(record, record + 8));
    char back[16] = {};
    uint32_t got = 0;
    EXPECT_EQ(Dorna_GetDevConfig(login, 1001, 1, back, sizeof back, &got, kWait), 1);
    EXPECT_EQ(got, 8u);
    EXPECT_EQ(std::memcmp(back, record, 8), 0);
    // A 4-byte buffer for the 8-byte record must give an error, not a shortened record. The next
    // call asks for a record that was never written and must give a different error.
    EXPECT_EQ(Dorna_GetDevConfig(login, 1001, 1, back, 4, &got, kWait), Dorna_ILLEGAL_PARAM);
    EXPECT_EQ(Dorna_GetDevConfig(login, 1002, 0, back, sizeof back, &got, kWait), Dorna_OPT_CONFIG_NOT_EXIST);

    EXPECT_EQ(Dorna_PTZControl(login, 1, 3, false, 4), 1);
    EXPECT_EQ(m_sim->Ptz(0, 1).pan, 4);
    EXPECT_EQ(Dorna_PTZControlEx(login, 1, 19, 7, 0, 0, false), 1);
    EXPECT_EQ(m_sim->Ptz(0, 1).lastCommand, 19);
    EXPECT_EQ(m_sim->Ptz(0, 1).param1, 7);
    SDK_PositionPoint p{10, 20, 30, 0};
    EXPECT_EQ(Dorna_PTZPostion(login, 1, &p), 1);
    EXPECT_EQ(m_sim->Ptz(0, 1).zoom, 30);
    // Only channels 0 and 1 exist on the device, so 9 must be refused.
    EXPECT_EQ(Dorna_PTZControl(login, 9, 3, false, 4), 0) << "no such channel";

    SDK_SYSTEM_TIME t{2020, 2, 29, 0, 12, 30, 0, 0};
    ASSERT_EQ(Dorna_SetSystemDateTime(login, &t, nullptr), 1);
    std::tm want{};
    want.tm_year = 120;
    want.tm_mon = 1;
    want.tm_mday = 29;
    want.tm_hour = 12;
    want.tm_min = 30;
    // A value of -1 lets mktime work out whether daylight saving time applies on that day.
    want.tm_isdst = -1;
    // The device's clock runs on after it is set, so up to 5 seconds of difference are allowed.
    EXPECT_NEAR(double(m_sim->DeviceTime(0)), double(std::mktime(&want)), 5.0);

    SDK_LogSearchCondition cond{};
    // The range is wide enough to hold entries from either side of the clock change to 2020 made
    // above.
    cond.stBeginTime = {2000, 1, 1, 0, 0, 0, 0, 0};
    cond.stEndTime = {2037, 1, 1, 0, 0, 0, 0, 0};
    auto logs = std::make_unique<SDK_LogList>();
    ASSERT_EQ(Dorna_FindDVRLog(login, &cond, logs.get(), sizeof *logs, kWait), 1);
    ASSERT_GE(logs->iNumLog, 2);
    bool sawLogin = false;
    for (int i = 0; i < logs->iNumLog; ++i)
        sawLogin |=
            std::string(logs->Logs[i].sType) == "LogIn" && std::string(logs->Logs[i].sUser) == "admin";
    EXPECT_TRUE(sawLogin);
}

TEST_F(DornaTest, TalkCarriesAudioBothWays)
{
    Start(1);
    const int32_t login = Login(0);
    const int32_t talk = Dorna_StartVoiceCom_MR(login, OnTalk, 0);
    ASSERT_GT(talk, 0);
    // The bytes after the eight given ones are zero. 0xFA does not fit a signed char, so the
    // braces would reject it without the cast.
    char pcm[328] = {0, 0, 1, static_cast<char>(0xFA), 0x0E, 0x02, 0x40, 0x01};
    EXPECT_EQ(Dorna_VoiceComSendData(talk, pcm, sizeof pcm), 1);
    // The device must receive exactly the 328 bytes sent. For the other direction a minimum is
    // enough, since the device may send more than one block.
    ASSERT_TRUE(WaitFor([&] { return m_sim->TalkBytesReceived(0) == sizeof pcm; }, kWait));
    ASSERT_TRUE(WaitFor(
        [&] {
            std::lock_guard l(m_rec.m);
            return m_rec.talkBytes >= 328;
        },
        kWait));
    EXPECT_EQ(Dorna_StopVoiceCom(talk), 1);
    EXPECT_EQ(Dorna_VoiceComSendData(talk, pcm, sizeof pcm), 0);
}

TEST_F(DornaTest, RebootAndUpgradeRunToTheirEnd)
{
    Start(1);
    int32_t login = Login(0);
    ASSERT_EQ(Dorna_ControlDVR(login, 0, kWait), 1);
    ASSERT_TRUE(WaitFor(
        [&] {
            std::lock_guard l(m_rec.m);
            // The disconnect must be seen before the test asks whether the device is online. In
            // the other order, a device that had not yet gone down would pass as one that had come
            // back.
            return m_rec.disconnects.size() == 1;
        },
        kWait));
    ASSERT_TRUE(WaitFor([&] { return m_sim->IsOnline(0); }, kWait));
    login = Login(0);
    ASSERT_GT(login, 0);

    const QString bad = home() + "/bad.bin";
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(100000, 'x'));
    f.close();
    QByteArray badPath = bad.toUtf8();
    const int32_t h1 = Dorna_Upgrade(login, badPath.data(), 0, OnUpgrade, 0);
    ASSERT_GT(h1, 0);
    ASSERT_TRUE(WaitFor([&] { return Dorna_GetUpgradeState(h1) == Dorna_UPGRADE_FAILED; }, kWait));
    {
        std::lock_guard l(m_rec.m);
        ASSERT_GE(m_rec.upgrade.size(), 2u);
        // The first report covers one block of 65536 out of 100000 bytes. On failure the last
        // report has a total of 0 and carries the error code in place of the byte count.
        EXPECT_EQ(m_rec.upgrade.front(), std::make_tuple(int32_t(Dorna_UPGRADE_RUNNING), 100000, 65536));
        EXPECT_EQ(m_rec.upgrade.back(), std::make_tuple(int32_t(Dorna_UPGRADE_RUNNING), 0, -11805));
        // Emptied so that the reports of the second upgrade are judged on their own.
        m_rec.upgrade.clear();
    }
    EXPECT_EQ(Dorna_CloseUpgradeHandle(h1), 1);

    const QString good = home() + "/fw.bin";
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    // This image begins with DEVSIMFW, which the refused file of x characters did not. At 70008
    // bytes it also takes more than one block of 65536.
    g.write(QByteArray("DEVSIMFW") + QByteArray(70000, 'f'));
    g.close();
    QByteArray goodPath = good.toUtf8();
    const int32_t h2 = Dorna_Upgrade(login, goodPath.data(), 0, OnUpgrade, 0);
    ASSERT_GT(h2, 0);
    ASSERT_TRUE(WaitFor([&] { return Dorna_GetUpgradeState(h2) == Dorna_UPGRADE_DONE; }, kWait));
    // Just the accepted image counts; the refused one before it must not have raised the number.
    EXPECT_EQ(m_sim->Upgrades(0), 1);
    std::lock_guard l(m_rec.m);
    // Flashing is reported with -1 as the total and a percentage as the second number. The search
    // looks anywhere in the list because other reports may surround this one.
    EXPECT_NE(std::find(m_rec.upgrade.begin(), m_rec.upgrade.end(), std::make_tuple(2, -1, 100)),
              m_rec.upgrade.end())
        << "the flashing progress was reported";
    QByteArray missing = (home() + "/none.bin").toUtf8();
    EXPECT_EQ(Dorna_Upgrade(login, missing.data(), 0, OnUpgrade, 0), 0);
    EXPECT_EQ(Dorna_GetLastError(), Dorna_OPEN_FILE_ERROR);
}

TEST_F(DornaTest, AddressChangeWithoutLoginChecksThePassword)
{
    Start(1);
    SDK_CONFIG_NET_COMMON_V3 c{};
    std::strcpy(c.sMac, "00:12:31:aa:bb:00");
    std::strcpy(c.UserName, "admin");
    std::strcpy(c.Password, "wrong");
    c.HostIP = {{127, 0, 0, 20}};
    c.TCPPort = m_sim->DevicePort(0);
    // With -1 in place of a login handle, the MAC address in the record picks the device, and the
    // name and password in it have to be checked by the device itself.
    EXPECT_EQ(Dorna_SetConfigOverNet(E_SDK_CONFIG_SYSNET, -1, reinterpret_cast<char*>(&c), sizeof c, kWait),
              Dorna_OPT_VALIDATE_ERROR);
    std::strcpy(c.Password, "admin");
    ASSERT_EQ(Dorna_SetConfigOverNet(E_SDK_CONFIG_SYSNET, -1, reinterpret_cast<char*>(&c), sizeof c, kWait),
              1);
    EXPECT_EQ(m_sim->DeviceAddress(0), "127.0.0.20");
    EXPECT_GT(Login(0), 0);
}

namespace {

// A peer that answers the login and then sends what the test gives it.
class FakeDevice
{
public:
    explicit FakeDevice(std::vector<uint8_t> afterLogin) : m_after(std::move(afterLogin))
    {
        m_listen = CWireSocket::ListenTcp("127.0.0.1", 0, m_port);
        // Started in the constructor body, when all members are initialised, since Run uses the
        // listening socket and the stop flag at once.
        m_thread = std::thread([this] { Run(); });
    }
    ~FakeDevice()
    {
        m_stop = true;
        // The shutdown wakes a thread that still waits for a connection. The descriptor is closed
        // only after the join, because its number could otherwise be reused while the thread still
        // works with it.
        CWireSocket::Shutdown(m_listen);
        m_thread.join();
        CWireSocket::Close(m_listen);
    }
    uint16_t Port() const { return m_port; }

private:
    void Run()
    {
        if (!CWireSocket::WaitReadable(m_listen, 5000))
            return;
        int fd = accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            return;
        uint8_t buf[1024];
        devsim::CFrameParser p;
        devsim::FrameHeader h;
        std::vector<uint8_t> payload;
        // Serves one connection. The loop ends when the client closes, when the object is
        // destroyed, or after 3 seconds without any bytes, so the join in the destructor may take
        // that long.
        while (!m_stop && CWireSocket::WaitReadable(fd, 3000)) {
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            // TCP may split a frame over several reads, so the bytes are gathered in the parser
            // until one is complete. Frames other than a login get no answer.
            p.Append(buf, std::size_t(n));
            if (p.Next(h, payload) == devsim::CFrameParser::Result::Frame && h.cmd == devsim::Cmd::Login) {
                // The reply repeats the sequence number of the request, so that the client can
                // match the two.
                devsim::CWireWriter w(devsim::Cmd::Login, devsim::kFlagReply, h.seq);
                w.I32(0).Text("SN").Text("v").Text("h");
                for (int i = 0; i < 7; ++i)
                    w.I32(1);
                w.U32(0);
                CWireSocket::SendAll(fd, w.Finish());
                CWireSocket::SendAll(fd, m_after);
            }
        }
        CWireSocket::Close(fd);
    }

    std::vector<uint8_t> m_after;
    uint16_t m_port = 0;
    int m_listen = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

TEST_F(DornaTest, GarbledOrTruncatedFramesFromTheDeviceEndTheConnection)
{
    Start(0);
    // The fixed seed gives the same bytes on each run, so a failing round can be repeated.
    std::mt19937 rng(99);
    for (int round = 0; round < 12; ++round) {
        std::vector<uint8_t> junk;
        // Twelve rounds go through three kinds of input four times: 1 to 200 random bytes, a bad
        // media frame, and a bad alarm frame.
        if (round % 3 == 0) {
            junk.resize(1 + rng() % 200);
            for (auto& b : junk)
                b = uint8_t(rng());
        } else {
            // A well-formed header whose payload does not decode as the message it names.
            devsim::CWireWriter w(round % 3 == 1 ? devsim::Cmd::MediaData : devsim::Cmd::Alarm,
                                  devsim::kFlagPush, 0);
            w.U32(1).U32(0xFFFFFF);
            junk = w.Finish();
        }
        FakeDevice fake(junk);
        {
            std::lock_guard l(m_rec.m);
            // Cleared before the login, because the junk follows the login reply directly and the
            // disconnect may be reported before Dorna_Login has returned.
            m_rec.disconnects.clear();
        }
        _Dorna_DEVICEINFO info{};
        int32_t err = 0;
        const int32_t login = Dorna_Login("127.0.0.1", fake.Port(), "a", "b", &info, &err, 0);
        // The login may also fail, as the junk can arrive together with the reply. If it succeeds,
        // exactly one disconnect must follow.
        if (login > 0) {
            EXPECT_TRUE(WaitFor(
                [&] {
                    std::lock_guard l(m_rec.m);
                    return m_rec.disconnects.size() == 1;
                },
                kWait))
                << round;
            Dorna_Logout(login);
        }
    }
}

TEST_F(DornaTest, ADeviceThatFallsSilentIsDisconnectedAfterTheConnectTime)
{
    Start(0);
    // Replaces the 2000 ms from Start. FakeDevice keeps the connection open for 3 seconds after
    // the last bytes it gets, far longer than the 500 ms after which the library should give up by
    // itself.
    Dorna_SetConnectTime(500, 1);
    FakeDevice silent({});
    _Dorna_DEVICEINFO info{};
    int32_t err = 0;
    const int32_t login = Dorna_Login("127.0.0.1", silent.Port(), "a", "b", &info, &err, 0);
    ASSERT_GT(login, 0);
    EXPECT_TRUE(WaitFor(
        [&] {
            std::lock_guard l(m_rec.m);
            return m_rec.disconnects == std::vector<int32_t>{login};
        },
        kWait));
}
