/*
 * Runs the vendor connectors, reached through ISocketInterFace, against simulated devices, and
 * checks what comes back both at the caller and at the device. The parameterised tests run once
 * for each row of kCases: Start brings up three devices and creates the connector, Login opens a
 * session, and the row says which result that vendor owes. Live, record and progress callbacks
 * write into the Seen that g_seen points to, under its mutex, while the tests poll it with
 * WaitFor; alarms travel through the user value instead. The later tests cover behaviour of a
 * single vendor, and the last ones call COnvifConnect's static time and text helpers without a
 * device.
 */
#include "COnvifConnect.h"
#include "CSimVendor.h"
#include "DevsimTestKit.h"
#include "FixedText.h"
#include "Talpin.h"
#include "TempHome.h"
#include "global/ToolFunctions.h"
#include "global/VgRecords.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int kWait = 5000;
constexpr int kSearchMs = 300;
// Sizes the private frame header carries exactly (multiples of 8); 256 x 10000 / 144 is 17777.
constexpr int kMainWidth = 256;
constexpr int kMainHeight = 144;
// Must differ from kMainWidth, since the width read from a key frame is how a test tells the sub
// stream from the main one. It is also a multiple of 8: 22 x 8.
constexpr int kSubWidth = 176;

// Collects what the callbacks deliver. A test that reads it while a stream or download may still
// be running takes the mutex, as the callbacks do.
struct Seen
{
    std::mutex m;
    std::map<int32_t, std::size_t> bytes;
    std::map<int32_t, intptr_t> users;
    std::set<uint32_t> types;
    // Stays 0 until a key frame arrives and then keeps that first width, so 0 doubles as "none
    // yet". Checking another stream needs a fresh Seen.
    int firstKeyWidth = 0;
    // One entry per call of OnRecords, including calls that carry no records, so the order of the
    // pages and the end mark can be checked.
    std::vector<int32_t> counts;
    std::vector<VG_DEVICE_RECORD_INFO> records;
    uint32_t lastPos = 0;
};

// The target of OnLive, OnRecords and OnPos, which do not test it for null. It has to be set
// before a stream, query or download starts and may be cleared only once that has stopped. A
// global is used because the callbacks' user value is itself under test.
Seen* g_seen = nullptr;

// Adds up the bytes per play handle and keeps the user value that came with them, so a test can
// show that its own handle and its own number were passed through.
void OnLive(int32_t h, uint32_t type, char* buf, uint32_t size, intptr_t user)
{
    std::lock_guard l(g_seen->m);
    g_seen->bytes[h] += size;
    g_seen->users[h] = user;
    g_seen->types.insert(type);
    const auto* p = reinterpret_cast<const uint8_t*>(buf);
    // The size check comes first because the header bytes are read after it. 0xFC in byte 3 marks
    // the key frame. The width is a ten-bit count of 8-pixel units: bits 4 and 5 of byte 4 are the
    // upper two bits, byte 6 the lower eight. For 256 pixels byte 6 is 32 and the upper bits are
    // 0, so 32 x 8 = 256; for 176 byte 6 is 22.
    if (!g_seen->firstKeyWidth && size >= 16 && p[3] == 0xFC)
        g_seen->firstKeyWidth = (((p[4] >> 4) & 3) << 8 | p[6]) * 8;
}

// An alarm the connector handed to its registered handler: login, type, then the record's first ten words.
struct SeenAlarm
{
    int32_t login;
    int32_t type;
    int32_t words[10];
};

// Handed to OnAlarm by address as the user value, so it must outlive the registration of the
// handler.
struct Alarms
{
    std::mutex m;
    std::vector<SeenAlarm> got;
};

// Has the signature the connector expects behind the void pointer given to RegisterAllCallback.
// The cast there removes the compiler's check, so a change of the parameters here has to match the
// connector's call.
void OnAlarm(int32_t login, int32_t type, uint8_t* buf, uint32_t size, intptr_t user)
{
    auto* alarms = reinterpret_cast<Alarms*>(user);
    // The words start as zeros, so a record shorter than 40 bytes leaves the rest at 0 instead of
    // leaving them undefined.
    SeenAlarm a{login, type, {}};
    // Copies at most the ten words that fit, however long the record is.
    std::memcpy(a.words, buf, std::min<std::size_t>(size, sizeof a.words));
    std::lock_guard l(alarms->m);
    alarms->got.push_back(a);
}

// Each call is counted, but the records are replaced only by a call that brings some. The closing
// call with count 0 therefore does not wipe the page that came before it.
void OnRecords(int32_t, VG_DEVICE_RECORD_INFO* recs, int32_t count, intptr_t)
{
    std::lock_guard l(g_seen->m);
    g_seen->counts.push_back(count);
    if (recs && count > 0)
        g_seen->records.assign(recs, recs + count);
}

// Keeps just the latest progress value. The download test waits for 0xFFFFFFFF here, which is the
// mark of a finished download and not an amount.
void OnPos(int32_t, uint32_t, uint32_t done, intptr_t)
{
    std::lock_guard l(g_seen->m);
    g_seen->lastPos = done;
}

// What one vendor's connector is expected to do with the same simulated devices.
struct VendorCase
{
    // Becomes the last part of the test's name through CaseName, so it must be unique among the
    // rows and made of letters and digits.
    const char* name;
    int vendor;
    // This and the next three are the values expected in errorno after a refused login, one for
    // each account that LoginFillsTheRecordOrTheMappedError tries.
    int32_t wrongPassword;
    int32_t noUser;
    int32_t locked;
    int32_t blackListed;
    // The channel counts expected from a login to device 0, which Start gives three digital
    // channels. A vendor that does not report those has 0 in digitalChannels.
    int32_t analogChannels;
    int32_t digitalChannels;
    bool ptz;
    // Compared only when ptz is true, as is ptzKind; a row without PTZ holds -1 in both.
    int32_t ptzCommandSeen; // for the engine's command 9, zoom
    int ptzKind;
    // False means that both the query and the download must return OLVAR_CLIENT_ERROR_NOT_SUPPORT.
    bool records;
    bool search;
    // Devices 0 and 1 share a MAC: one device by the own search's reckoning; ONVIF's discovery counts
    // endpoints and learns no MAC of a loopback address.
    int searchResults;
    // False means that SynDeviceTime must fail and leave the device's clock as it was.
    bool clock;
    bool alarms;
    // The return value expected from ModifyIPWithoutLogin for a zeroed address record.
    int32_t modifyAddress;
};

// The rows are filled by position, so a new member of VendorCase needs a value at the same place
// in every row. A locked account's 0 in the HK row is an expected result too: the login fails and
// errorno is written as 0.
const VendorCase kCases[] = {
    {"Dahua", DeviceVendor_DH, OLVAR_CLIENT_ERROR_PASSWORD, OLVAR_CLIENT_ERROR_NO_USER,
     OLVAR_CLIENT_ERROR_USER_LOCKED, OLVAR_CLIENT_ERROR_BLACK_LIST, 2, 0, true, 9,
     static_cast<int>(devsim::PtzKind::Basic), true, true, 1, true, true, OLVAR_CLIENT_ERROR_NOT_SUPPORT},
    {"Hikvision", DeviceVendor_HK, OLVAR_CLIENT_ERROR_PASSWORD, OLVAR_CLIENT_ERROR_NO_USER, 0,
     OLVAR_CLIENT_ERROR_NO_POWER, 2, 3, false, -1, -1, false, false, 0, false, true,
     OLVAR_CLIENT_ERROR_NOT_SUPPORT},
    // ONVIF refuses an unknown user, a locked or a black-listed account as a wrong password. Each video
    // source is a channel. The zoom becomes a continuous move, which devsim keeps as its zoom in.
    {"Onvif", DeviceVendor_Onvif, OLVAR_CLIENT_ERROR_PASSWORD, OLVAR_CLIENT_ERROR_PASSWORD,
     OLVAR_CLIENT_ERROR_PASSWORD, OLVAR_CLIENT_ERROR_PASSWORD, 2, 0, true, 9,
     static_cast<int>(devsim::PtzKind::Basic), false, true, 2, true, true, 0},
};

// Start is not part of SetUp, so each test calls it first; until then m_sim and m_conn are null.
// googletest builds a new fixture for every test and row, which gives each its own Seen and its
// own devices.
class VendorConnectTest : public TempHome, public ::testing::WithParamInterface<VendorCase>
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        g_seen = &m_seen;
    }
    // The order matters. The connector goes first, while the simulator and g_seen still exist,
    // because its callbacks write through g_seen; then the devices stop, and only then is the
    // pointer cleared.
    void TearDown() override
    {
        ISocketInterFace::DeleteObject(DeviceType_IPC, GetParam().vendor);
        m_sim.reset();
        g_seen = nullptr;
        TempHome::TearDown();
    }
    // Devices 0 and 1 are of the vendor under test and share a MAC (one device on two addresses); device 2
    // is one of the system's own.
    void Start(const std::function<void(int, DevsimDeviceConfig&)>& tune = {})
    {
        m_sim = StartDevSim(3, [&](int i, DevsimDeviceConfig& c) {
            // Device 2 stays of another vendor on purpose: the LAN search must leave it out of its
            // results.
            c.vendorType = i < 2 ? GetParam().vendor : DeviceVendor_Olv;
            if (i == 1)
                c.mac = TestDevice(0).mac;
            c.alarmOut = 3;
            c.digitalChannels = 3;
            for (DevsimChannel& ch : c.channels) {
                ch.mainWidth = kMainWidth;
                ch.mainHeight = kMainHeight;
                ch.subWidth = kSubWidth;
            }
            c.recordFiles = 20;
            // Runs after the common settings, so whatever a test sets here wins.
            if (tune)
                tune(i, c);
        });
        ASSERT_TRUE(m_sim);
        m_conn = ISocketInterFace::CreateObject(DeviceType_IPC, GetParam().vendor);
        ASSERT_TRUE(m_conn);
    }
    // Builds the login record for simulated device i. The defaults are the account that is
    // accepted; the login test passes other names and passwords to be refused.
    Olvar_DeviceInfo Device(int i, const char* user = "admin", const char* password = "admin")
    {
        Olvar_DeviceInfo d;
        CopyFixedText(d.IP, QString::fromStdString(m_sim->DeviceAddress(i)));
        d.port = m_sim->DevicePort(i);
        CopyFixedText(d.username, QString(user));
        CopyFixedText(d.password, QString(password));
        d.loginType = DeviceLoginType_Addr;
        d.vendorType = GetParam().vendor;
        return d;
    }
    // For tests that need just the handle: a value above 0 is a session, anything else a failed
    // login. The filled device record is dropped.
    int32_t Login(int i = 0)
    {
        Olvar_DeviceInfo out;
        return m_conn->ConnectDevice(Device(i), &out);
    }

    Seen m_seen;
    std::unique_ptr<CDevSim> m_sim;
    ISocketInterFace* m_conn = nullptr;
};

// googletest finds this by argument-dependent lookup and prints the vendor's name in its messages.
// Without it a failing row would be shown as raw bytes, so it has to stay in the namespace of
// VendorCase.
void PrintTo(const VendorCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<VendorCase>& info)
{
    return info.param.name;
}

} // namespace

// Gives names such as Vendors/VendorConnectTest.RebootReachesTheDevice/Onvif, which a test filter
// can select.
INSTANTIATE_TEST_SUITE_P(Vendors, VendorConnectTest, ::testing::ValuesIn(kCases), CaseName);

// The first session stays open while the four bad accounts are tried, and its logout at the end
// must still succeed, so refused logins may not disturb a running one.
TEST_P(VendorConnectTest, LoginFillsTheRecordOrTheMappedError)
{
    Start();
    const VendorCase& v = GetParam();
    Olvar_DeviceInfo out;
    const int32_t h = m_conn->ConnectDevice(Device(0), &out);
    ASSERT_GT(h, 0);
    EXPECT_EQ(out.errorno, 1);
    EXPECT_EQ(out.analogChanNum, v.analogChannels);
    EXPECT_EQ(out.digtalChanNum, v.digitalChannels);
    EXPECT_EQ(out.alarmInputNum, 4);
    EXPECT_EQ(out.alarmChannelNum, 3) << "alarm outputs come from the output count";

    struct Account
    {
        const char* user;
        const char* password;
        int32_t expected;
    } accounts[] = {{"admin", "bad", v.wrongPassword},
                    {"ghost", "x", v.noUser},
                    {"locked", "locked", v.locked},
                    {"black", "black", v.blackListed}};
    for (const Account& a : accounts) {
        Olvar_DeviceInfo res;
        // A value no row expects. It shows that the failed login wrote errorno, even where the
        // expected result is 0.
        res.errorno = 12345;
        EXPECT_LE(m_conn->ConnectDevice(Device(0, a.user, a.password), &res), 0) << a.user;
        EXPECT_EQ(res.errorno, a.expected) << a.user;
    }
    EXPECT_EQ(m_conn->DisconnectDevice(h), 1);
}

// Opens channel 1 with the user value 77 and expects both the handle and the 77 to come back with
// the data. The width of the first key frame proves that stream 0 is the main stream.
TEST_P(VendorConnectTest, LiveDataReachesTheRealDataCallback)
{
    Start();
    const int32_t login = Login();
    ASSERT_GT(login, 0);
    const int32_t h = m_conn->ConnectChanel(login, 1, 0, 0, OnLive, 77);
    ASSERT_GT(h, 0);
    EXPECT_TRUE(WaitFor(
        [&] {
            std::lock_guard l(m_seen.m);
            return m_seen.bytes[h] > 0;
        },
        kWait));
    EXPECT_EQ(m_conn->DisconnectChannel(h, 0, 0), 1);
    std::lock_guard l(m_seen.m);
    EXPECT_EQ(m_seen.users[h], 77);
    EXPECT_EQ(m_seen.firstKeyWidth, kMainWidth);
    // Channel 9 lies beyond the channels of every row; the largest device has 2 + 3 = 5.
    EXPECT_LE(m_conn->ConnectChanel(login, 9, 0, 0, OnLive, 77), 0) << "no such channel";
}

// Sends command 9 to channel 1 and reads back what device 0 recorded for that channel. A vendor
// without PTZ must return false and also send nothing, hence the check of the command count.
TEST_P(VendorConnectTest, PtzCommandsReachTheDeviceAsItKnowsThem)
{
    Start();
    const int32_t login = Login();
    ASSERT_GT(login, 0);
    PtzCfgParam p{4, 2, 0, false, false};
    EXPECT_EQ(m_conn->PtzCmdCtrl(login, 9, 1, &p, nullptr, 0, false), GetParam().ptz);
    const DevsimPtzState s = m_sim->Ptz(0, 1);
    if (!GetParam().ptz) {
        EXPECT_EQ(s.commands, 0);
        return;
    }
    EXPECT_EQ(s.lastCommand, GetParam().ptzCommandSeen);
    EXPECT_EQ(s.kind, GetParam().ptzKind);
    EXPECT_EQ(s.param1, 4);
    EXPECT_FALSE(s.stopped);
    // The same command with bStop set ends the movement; the device then reports it as stopped.
    p.bStop = true;
    EXPECT_TRUE(m_conn->PtzCmdCtrl(login, 9, 1, &p, nullptr, 0, false));
    EXPECT_TRUE(m_sim->Ptz(0, 1).stopped);
}

TEST_P(VendorConnectTest, RecordsAreQueriedAndDownloadedWhereOffered)
{
    Start();
    const int32_t login = Login();
    ASSERT_GT(login, 0);
    const std::vector<DevsimRecord> files = m_sim->Records(0, 0);
    // More files than the page size of 3, so the query below has to stop at its limit and not at
    // the end of the files.
    ASSERT_GE(files.size(), 4u);
    VG_QUERY_RECORD q{};
    q.lLoginID = static_cast<uint32_t>(login);
    q.nChannelNo = 0;
    q.lBegTime = static_cast<uint32_t>(files.front().begin);
    q.lEndTime = static_cast<uint32_t>(files.back().end);
    q.nMaxSize = 3;
    const int result = m_conn->QueryRecrodFile(q, OnRecords, 5);
    if (!GetParam().records) {
        EXPECT_EQ(result, OLVAR_CLIENT_ERROR_NOT_SUPPORT);
        VG_RECORD_INFO rec{};
        EXPECT_EQ(m_conn->DownLoadByRecordFile(login, 0, &rec, "x", OnPos, 1),
                  OLVAR_CLIENT_ERROR_NOT_SUPPORT);
        // An unsupported query may call back or not. If it does, the count must be the same error
        // code.
        std::lock_guard l(m_seen.m);
        for (int32_t c : m_seen.counts)
            EXPECT_EQ(c, OLVAR_CLIENT_ERROR_NOT_SUPPORT);
        return;
    }
    EXPECT_EQ(result, 1);
    std::vector<VG_DEVICE_RECORD_INFO> found;
    {
        std::lock_guard l(m_seen.m);
        ASSERT_EQ(m_seen.counts, (std::vector<int32_t>{3, 0})) << "the records, then the one end";
        found = m_seen.records;
    }
    // The second record, so that a connector which returned or fetched the first one regardless
    // would be noticed.
    const VG_DEVICE_RECORD_INFO& r = found[1];
    const int64_t begin = SystemTimeToTime(r.stBeginTime);
    EXPECT_EQ(begin, files[1].begin);
    EXPECT_EQ(SystemTimeToTime(r.stEndTime), files[1].end);
    // rfind with position 0 can match only at the start, so this tests for the prefix "/idea0/".
    EXPECT_EQ(std::string(r.sFileName).rfind("/idea0/", 0), 0u) << r.sFileName;

    VG_RECORD_INFO rec{};
    rec.chn = 0;
    rec.lstartTime = static_cast<int32_t>(begin);
    rec.lendTime = static_cast<int32_t>(files[1].end);
    rec.length = r.size;
    // The name is carried over unchanged because the connector finds the recording by it; the last
    // check of this test shows that a name of another form is refused with 0.
    std::memcpy(rec.name, r.sFileName, sizeof rec.name);
    const QString target = home() + "/down.h264";
    const int32_t fh = m_conn->DownLoadByRecordFile(login, 0, &rec, target.toUtf8().constData(), OnPos, 9);
    ASSERT_GT(fh, 0);
    EXPECT_TRUE(WaitFor(
        [&] {
            std::lock_guard l(m_seen.m);
            // Waits for the end mark before the file is read; an earlier read could see just part
            // of it.
            return m_seen.lastPos == 0xFFFFFFFFu;
        },
        kWait));
    EXPECT_TRUE(m_conn->StopDownLoad(fh, 0, 0));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray got = f.readAll();
    const std::vector<uint8_t> want = m_sim->RecordBytes(0, 0, files[1].name);
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.end()), want);

    // A name that does not carry a record's identity is refused.
    std::strcpy(rec.name, "plain.h264");
    EXPECT_EQ(m_conn->DownLoadByRecordFile(login, 0, &rec, target.toUtf8().constData(), OnPos, 9), 0);
}

// count goes in as the capacity of the list and comes out as the number of entries. Devices 0 and
// 1 share a MAC, so the DH row expects one entry and the ONVIF row two.
TEST_P(VendorConnectTest, LanSearchListsEachDeviceOnceByMac)
{
    Start();
    std::vector<Olvar_LanDeviceInfo> list(16);
    int32_t count = 16;
    const bool ran = m_conn->SearchDevice(list.data(), 16, &count, kSearchMs);
    if (!GetParam().search) {
        EXPECT_FALSE(ran);
        return;
    }
    ASSERT_TRUE(ran);
    ASSERT_EQ(count, GetParam().searchResults) << "none of the other vendor's device";
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(list[i].vendorType, GetParam().vendor);
        const std::string ip = list[i].IP;
        // Either address will do when the two are merged into one entry, but the port must belong
        // to the address that was reported.
        EXPECT_TRUE(ip == m_sim->DeviceAddress(0) || ip == m_sim->DeviceAddress(1)) << ip;
        EXPECT_EQ(list[i].TCPPort,
                  ip == m_sim->DeviceAddress(0) ? m_sim->DevicePort(0) : m_sim->DevicePort(1));
    }
    if (count == 1)
        EXPECT_STREQ(list[0].mac, TestDevice(0).mac.c_str());
    else
        EXPECT_STRNE(list[0].IP, list[1].IP) << "one entry per endpoint";

    count = 0;
    EXPECT_TRUE(m_conn->SearchDevice(list.data(), 16, &count, kSearchMs));
    EXPECT_EQ(count, 0) << "a capacity of 0 takes nothing";
}

TEST_P(VendorConnectTest, ClockIsSetToThePcTime)
{
    Start();
    const int32_t login = Login();
    ASSERT_GT(login, 0);
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // Two hours back is far outside the tolerance of 5 seconds, so a clock that was set and one
    // that was left alone cannot be confused. The tolerance covers the seconds that pass during
    // the test.
    m_sim->SetDeviceTime(0, now - 7200);
    EXPECT_EQ(m_conn->SynDeviceTime(login), GetParam().clock);
    const int64_t device = m_sim->DeviceTime(0);
    if (GetParam().clock)
        EXPECT_NEAR(static_cast<double>(device), static_cast<double>(now), 5.0);
    else
        EXPECT_NEAR(static_cast<double>(device), static_cast<double>(now - 7200), 5.0);
}

// InjectAlarm's result tells whether the alarm found a receiver: 1 while reception is on and 0
// after it was switched off, with the login still open.
TEST_P(VendorConnectTest, AlarmReceptionStartsAndStops)
{
    Start();
    const int32_t login = Login();
    ASSERT_GT(login, 0);
    EXPECT_EQ(m_conn->SetAlarmEnable(login, true), GetParam().alarms);
    EXPECT_EQ(m_sim->InjectAlarm(0, 0, 1, 1), GetParam().alarms ? 1 : 0);
    EXPECT_EQ(m_conn->SetAlarmEnable(login, false), GetParam().alarms);
    EXPECT_EQ(m_sim->InjectAlarm(0, 0, 1, 1), 0);
}

TEST_P(VendorConnectTest, AMotionAlarmReachesTheRegisteredHandler)
{
    Start();
    if (!GetParam().alarms)
        return;
    Alarms alarms;
    // Registered before the reception is switched on, so the handler is in place when the first
    // alarm arrives.
    m_conn->RegisterAllCallback(CALLBACK_ALARM_INFO, reinterpret_cast<void*>(&OnAlarm),
                                reinterpret_cast<intptr_t>(&alarms));
    const int32_t login = Login();
    ASSERT_GT(login, 0);
    ASSERT_TRUE(m_conn->SetAlarmEnable(login, true));
    // A motion alarm that starts: devsim's state word 0, as the own devices send it.
    EXPECT_EQ(m_sim->InjectAlarm(0, 1, 4, 0), 1);
    EXPECT_TRUE(WaitFor(
        [&] {
            std::lock_guard l(alarms.m);
            return !alarms.got.empty();
        },
        kWait));
    // Reception ends and the handler is removed before the test returns, since the connector holds
    // the address of the local alarms.
    m_conn->SetAlarmEnable(login, false);
    m_conn->RegisterAllCallback(CALLBACK_ALARM_INFO, nullptr, 0);
    std::lock_guard l(alarms.m);
    ASSERT_FALSE(alarms.got.empty());
    const SeenAlarm& a = alarms.got.front();
    EXPECT_EQ(a.login, login);
    EXPECT_EQ(a.type, AlarmType_Motion);
    EXPECT_EQ(a.words[0], 1) << "the channel";
    EXPECT_EQ(a.words[1], 4) << "the own devices' motion event";
    EXPECT_EQ(a.words[2], 0) << "the own devices' state word of a starting alarm";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_EQ(a.words[3], local.tm_year + 1900) << "the local date and time follow";
}

TEST_P(VendorConnectTest, RebootReachesTheDevice)
{
    Start();
    const int32_t login = Login();
    ASSERT_GT(login, 0);
    EXPECT_TRUE(m_conn->RebootDevice(login));
    // The restart is counted by the device, so the test waits for it. The devices are new for each
    // test, which makes the expected count exactly 1.
    EXPECT_TRUE(WaitFor([&] { return m_sim->Reboots(0) == 1; }, kWait));
}

// The refusals differ with the return type: calls that return a number give
// OLVAR_CLIENT_ERROR_NOT_SUPPORT, those that return a bool give false, and DownloadByTime gives
// -1. ModifyIPWithoutLogin is the one result here that depends on the vendor.
TEST_P(VendorConnectTest, WhatTheConnectorDoesNotOfferIsNotSupported)
{
    Start();
    const int32_t login = Login();
    ASSERT_GT(login, 0);
    char buf[64] = {};
    uint32_t returned = 0;
    EXPECT_EQ(m_conn->GetDevConfig(login, 1, 1042, 0, buf, sizeof buf, returned, 0),
              OLVAR_CLIENT_ERROR_NOT_SUPPORT);
    EXPECT_EQ(m_conn->SetDevConfig(login, 1, 1042, 0, buf, sizeof buf, 0), OLVAR_CLIENT_ERROR_NOT_SUPPORT);
    EXPECT_EQ(m_conn->StartTalk(login, buf, nullptr, 0), OLVAR_CLIENT_ERROR_NOT_SUPPORT);
    EXPECT_EQ(m_conn->SendTalkData(1, buf, 4), OLVAR_CLIENT_ERROR_NOT_SUPPORT);
    EXPECT_FALSE(m_conn->StopTalk(1, 0));
    EXPECT_EQ(m_conn->PlaybackByTime(login, 0, 0, 100, OnPos, nullptr, 1, 0), OLVAR_CLIENT_ERROR_NOT_SUPPORT);
    EXPECT_EQ(m_conn->QueryDeviceLogInfo(login, buf, buf, sizeof buf, &returned),
              OLVAR_CLIENT_ERROR_NOT_SUPPORT);
    EXPECT_FALSE(m_conn->QuerySystemInfo(login, 0, 0, 0, buf, sizeof buf, returned));
    EXPECT_EQ(m_conn->DownloadByTime(login, 0, 0, 100, nullptr, "/tmp", OnPos, nullptr, 1), -1);
    EXPECT_FALSE(m_conn->Fast(1, 0, 1));
    EXPECT_FALSE(m_conn->SearchDevice_V2(nullptr, 0, nullptr, 0, 0));
    tagOlvar_AddrConfig addr{};
    EXPECT_EQ(m_conn->ModifyIPWithoutLogin(&addr), GetParam().modifyAddress);
}

TEST_F(TempHome, DahuaStreamNumbersChooseThePlayType)
{
    auto sim = StartDevSim(1, [](int, DevsimDeviceConfig& c) {
        c.vendorType = DeviceVendor_DH;
        c.channels[0].mainWidth = kMainWidth;
        c.channels[0].mainHeight = kMainHeight;
        c.channels[0].subWidth = kSubWidth;
    });
    ASSERT_TRUE(sim);
    ISocketInterFace* conn = ISocketInterFace::CreateObject(DeviceType_IPC, DeviceVendor_DH);
    Olvar_DeviceInfo in;
    CopyFixedText(in.IP, QString::fromStdString(sim->DeviceAddress(0)));
    in.port = sim->DevicePort(0);
    CopyFixedText(in.password, QString("admin"));
    // Differs from the good record in the login type alone, so the refusal can have no other
    // cause. The connection count is checked before the real login, which would raise it.
    Olvar_DeviceInfo cloud = in;
    cloud.loginType = DeviceLoginType_CloudSN;
    Olvar_DeviceInfo out;
    EXPECT_EQ(conn->ConnectDevice(cloud, &out), OLVAR_CLIENT_ERROR_NOT_SUPPORT);
    EXPECT_EQ(sim->Connections(0), 0u) << "a cloud login never reaches the library";
    const int32_t login = conn->ConnectDevice(in, &out);
    ASSERT_GT(login, 0);
    EXPECT_EQ(out.devcType, DeviceType_DVR) << "two channels";

    // Streams 0 and 5 must both play the main picture and 1 the sub picture, told apart by the
    // widths 256 and 176.
    struct Case
    {
        int32_t stream;
        int width;
    } cases[] = {{0, kMainWidth}, {1, kSubWidth}, {5, kMainWidth}};
    for (const Case& c : cases) {
        // A new Seen for each stream, because firstKeyWidth keeps its first value and would
        // otherwise still show the previous stream's width.
        Seen seen;
        g_seen = &seen;
        const int32_t h = conn->ConnectChanel(login, 0, c.stream, 0, OnLive, 1);
        ASSERT_GT(h, 0) << c.stream;
        EXPECT_TRUE(WaitFor(
            [&] {
                std::lock_guard l(seen.m);
                return seen.firstKeyWidth != 0;
            },
            kWait));
        // The stream is closed before g_seen is cleared, as OnLive writes through the pointer;
        // after that the width can be read without the lock.
        conn->DisconnectChannel(h, 0, 0);
        g_seen = nullptr;
        EXPECT_EQ(seen.firstKeyWidth, c.width) << c.stream;
    }
    ISocketInterFace::DeleteObject(DeviceType_IPC, DeviceVendor_DH);
}

// Shifting by one keeps 0 free for a failed login: the library's handle 0 becomes 1, and the wrong
// password below returns 0. A failed channel open returns -1 instead.
TEST_F(TempHome, HikvisionHandlesAreOneAboveTheLibrarys)
{
    auto sim = StartDevSim(1, [](int, DevsimDeviceConfig& c) {
        c.vendorType = DeviceVendor_HK;
        c.channels.resize(1);
    });
    ASSERT_TRUE(sim);
    ISocketInterFace* conn = ISocketInterFace::CreateObject(DeviceType_IPC, DeviceVendor_HK);
    // Both device types give the same connector, so one DeleteObject at the end is enough for the
    // vendor.
    ASSERT_EQ(conn, ISocketInterFace::CreateObject(DeviceType_DVR, DeviceVendor_HK));
    Olvar_DeviceInfo in;
    CopyFixedText(in.IP, QString::fromStdString(sim->DeviceAddress(0)));
    in.port = sim->DevicePort(0);
    CopyFixedText(in.password, QString("admin"));
    Olvar_DeviceInfo out;
    EXPECT_EQ(conn->ConnectDevice(in, &out), 1) << "the library's first handle, 0, shifted";
    EXPECT_EQ(out.devcType, DeviceType_IPC);
    Olvar_DeviceInfo failed;
    Olvar_DeviceInfo bad = in;
    CopyFixedText(bad.password, QString("wrong"));
    EXPECT_EQ(conn->ConnectDevice(bad, &failed), 0);
    EXPECT_EQ(failed.errorno, OLVAR_CLIENT_ERROR_PASSWORD);
    // Channel 3 does not exist, since the device was cut down to one channel.
    EXPECT_EQ(conn->ConnectChanel(1, 3, 0, 0, OnLive, 1), -1) << "a failed open is -1";
    EXPECT_TRUE(conn->MakeKeyFrame(1, 0, 0));
    EXPECT_TRUE(conn->MakeKeyFrame(1, 0, 1));
    EXPECT_EQ(conn->DisconnectDevice(1), 1);
    // The first logout used up the handle, so a second one reports 0.
    EXPECT_EQ(conn->DisconnectDevice(1), 0);
    // The engine's end destroys the connector; a later start makes a new one that logs in again.
    ISocketInterFace::DeleteObject(DeviceType_IPC, DeviceVendor_HK);
    ISocketInterFace* again = ISocketInterFace::CreateObject(DeviceType_IPC, DeviceVendor_HK);
    ASSERT_NE(again, nullptr);
    EXPECT_GT(again->ConnectDevice(in, &out), 0);
    ISocketInterFace::DeleteObject(DeviceType_IPC, DeviceVendor_HK);
}

// ONVIF knows no channel modes: a recorder's video sources are its channels, which Talpin reports as a
// hybrid recorder's single mode.
TEST_F(TempHome, OnvifRecorderReportsAChannelPerVideoSource)
{
    auto sim = StartDevSim(1, [](int, DevsimDeviceConfig& c) {
        c.vendorType = DeviceVendor_Onvif;
        c.deviceType = DeviceType_HVR;
        c.channels.assign(3, DevsimChannel{});
        c.channels[0].mainWidth = kMainWidth;
        c.channels[0].mainHeight = kMainHeight;
    });
    ASSERT_TRUE(sim);
    ISocketInterFace* conn = ISocketInterFace::CreateObject(DeviceType_IPC, DeviceVendor_Onvif);
    Olvar_DeviceInfo in;
    CopyFixedText(in.IP, QString::fromStdString(sim->DeviceAddress(0)));
    in.port = sim->DevicePort(0);
    CopyFixedText(in.password, QString("wrong"));
    Olvar_DeviceInfo failed;
    // A leftover value that the failed login has to clear; an empty field alone would not show
    // that it was written.
    CopyFixedText(failed.cloudSn, QString("old"));
    EXPECT_EQ(conn->ConnectDevice(in, &failed), 0);
    EXPECT_STREQ(failed.cloudSn, "") << "the information query of a failed login finds nothing";
    EXPECT_EQ(failed.errorno, OLVAR_CLIENT_ERROR_PASSWORD);

    CopyFixedText(in.password, QString("admin"));
    Olvar_DeviceInfo out;
    const int32_t login = conn->ConnectDevice(in, &out);
    ASSERT_GT(login, 0);
    EXPECT_STREQ(out.cloudSn, "DEVSIM0000");
    EXPECT_EQ(out.analogChanNum, 3);
    EXPECT_EQ(out.digtalChanNum, 0);

    Seen seen;
    g_seen = &seen;
    const int32_t h = conn->ConnectChanel(login, 0, 0, 0, OnLive, 3);
    ASSERT_GT(h, 0);
    EXPECT_TRUE(WaitFor(
        [&] {
            std::lock_guard l(seen.m);
            // Two types means that a key frame and at least one other block have arrived; stopping
            // after the first block would leave the set incomplete.
            return seen.types.size() >= 2;
        },
        kWait));
    conn->DisconnectChannel(h, 0, 0);
    g_seen = nullptr;
    // The division drops the remainder: 2560000 / 144 = 17777.7, so the type is 17777.
    EXPECT_EQ(seen.types, (std::set<uint32_t>{0, 17777}))
        << "key frames carry width x 10000 / height, other blocks 0";
    ISocketInterFace::DeleteObject(DeviceType_IPC, DeviceVendor_Onvif);
}

TEST(OnvifTime, TheZoneOffsetIsUtcMinusLocalInMinutes)
{
    // POSIX zone strings count westwards, so CST-8 is eight hours ahead of UTC. Half past midnight
    // on 2 January is therefore 16:30 UTC on 1 January, and UTC minus local is -480 minutes. The
    // time was chosen so that the day changes too.
    setenv("TZ", "CST-8", 1);
    tzset();
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 2;
    local.tm_hour = 0;
    local.tm_min = 30;
    // Lets mktime work out from the zone whether summer time applies.
    local.tm_isdst = -1;
    EZ_SDK_PROC_SET_TIME t;
    COnvifConnect::TimeRecord(std::mktime(&local), t);
    EXPECT_EQ(t.timezonemin, -480);
    EXPECT_EQ(t.time.year, 2024);
    EXPECT_EQ(t.time.month, 1);
    EXPECT_EQ(t.time.day, 1);
    EXPECT_EQ(t.time.hour, 16);
    EXPECT_EQ(t.time.minute, 30);
    // 1 January 2024 was a Monday, which tm_wday would count as 1; this record is expected to hold
    // 0.
    EXPECT_EQ(t.time.wday, 0);
}

TEST(OnvifTime, LocalRecordsCarryWeekDayAndSummerTimeAndConvertBack)
{
    // One hour ahead of UTC in winter and two in summer, from the last Sunday of March to the last
    // Sunday of October. The first case is 12:00 UTC and becomes 14:00; the second is midnight UTC
    // and becomes 01:00.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    struct Case
    {
        int64_t time;
        // In order: year, month, day, day of the week with Monday as 1, hour, minute, second and
        // the summer time flag.
        _VG_SYSTEM_TIME local;
    };
    const Case cases[] = {
        {1721044800, {2024, 7, 15, 1, 14, 0, 0, 1}}, // Monday, summer time
        {1704153600, {2024, 1, 2, 2, 1, 0, 0, 0}},   // Tuesday, winter time
    };
    for (const Case& c : cases) {
        _VG_SYSTEM_TIME full{};
        COnvifConnect::TimeToLocal(c.time, full);
        EXPECT_EQ(std::memcmp(&full, &c.local, sizeof full), 0) << c.time;
        EXPECT_EQ(COnvifConnect::LocalToTime(full), c.time);

        // The record's type selects the overload. This one has neither week day nor summer time
        // flag, so LocalToTime must find the offset from the date and the zone alone.
        OnvifDateTime shortRecord{};
        COnvifConnect::TimeToLocal(c.time, shortRecord);
        const OnvifDateTime expected{c.local.year, c.local.month,  c.local.day,
                                     c.local.hour, c.local.minute, c.local.second};
        EXPECT_EQ(std::memcmp(&shortRecord, &expected, sizeof expected), 0) << c.time;
        EXPECT_EQ(COnvifConnect::LocalToTime(shortRecord), c.time);
    }
}

TEST(OnvifText, SplitterCutsAtTheSeparatorUpToTheLimit)
{
    struct Case
    {
        const char* text;
        char separator;
        int max;
        // Start and length of each expected piece, counted in characters from the start of the
        // text.
        std::vector<std::pair<int32_t, int32_t>> pieces;
    };
    // In "a,b,,cd," the two commas in a row give an empty piece at 4, but the comma at the end
    // adds none. A leading comma does give an empty piece. With a limit of 2 the rest of "a,b,c"
    // is dropped, not joined to the last piece, and a zero separator leaves the text whole.
    const Case cases[] = {
        {"a,b,,cd,", ',', 10, {{0, 1}, {2, 1}, {4, 0}, {5, 2}}},
        {",x", ',', 10, {{0, 0}, {1, 1}}},
        {"a,b,c", ',', 2, {{0, 1}, {2, 1}}},
        {"abc", ',', 10, {{0, 3}}},
        {"", ',', 10, {}},
        {"a,b", ',', 0, {}},
        {"a,b", '\0', 10, {{0, 3}}},
    };
    for (const Case& c : cases) {
        // Holds ten pieces, the largest limit among the cases; a case with a higher limit needs a
        // larger array.
        OnvifTextPiece out[10]{};
        const int count = COnvifConnect::SplitText(c.text, c.separator, out, c.max);
        std::vector<std::pair<int32_t, int32_t>> pieces;
        for (int i = 0; i < count; ++i)
            pieces.emplace_back(out[i].nStart, out[i].nLength);
        EXPECT_EQ(pieces, c.pieces) << '"' << c.text << "\" max " << c.max;
    }
    OnvifTextPiece unused[1];
    EXPECT_EQ(COnvifConnect::SplitText(nullptr, ',', unused, 1), 0);
}
