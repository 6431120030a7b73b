/*
 * Drives the in-memory tables of CDataCenter: devices seen on the local network, search results,
 * device and channel states, alarm log slots, presets and tours. A test writes through the
 * setters, reads back through the getters and compares both return codes and contents. The fixture
 * logs in before a test and the singletons are destroyed after it, so entries do not carry over to
 * the next one.
 */
#include "FakeServices.h"
#include "StoreFixture.h"
#include "logic/CLogicMdl.h"

#include <gtest/gtest.h>

namespace {

struct RuntimeMaps : StoreFixture
{
    // Borrowed from the singleton that the base TearDown destroys, so the pointer is valid only
    // between SetUp and TearDown of one test.
    CDataCenter* dc = nullptr;
    FakeServices services;

    void SetUp() override
    {
        StoreFixture::SetUp();
        login(Account_Cloud);
        dc = CDataCenter::Instance();
        CLogicMdl::Shared()->SetLoginService(&services);
    }

    void TearDown() override
    {
        // The service is a member of this fixture and dies with it, so the logic singleton must
        // let go of the pointer first.
        CLogicMdl::Shared()->SetLoginService(nullptr);
        StoreFixture::TearDown();
    }

    static Olvar_LanDeviceInfo lan(const char* serial, const char* mac, const char* ip, int port = 34567)
    {
        Olvar_LanDeviceInfo d;
        std::strcpy(d.cloudSn, serial);
        std::strcpy(d.mac, mac);
        std::strcpy(d.IP, ip);
        d.TCPPort = port;
        return d;
    }

    static VG_PRESET_INFO preset(int id, const char* name = "", int dwell = 0)
    {
        VG_PRESET_INFO p{};
        p.ucPresetID = static_cast<uint8_t>(id);
        p.iDWellTime = static_cast<uint8_t>(dwell);
        std::strcpy(p.szPresetName, name);
        return p;
    }

    // Returns the preset ids of tour n in stored order. Because t starts zeroed, a lookup that
    // writes nothing gives an empty vector, just like a tour without points.
    std::vector<int> tour(const QString& key, int n)
    {
        VG_TOUR_INFO t{};
        dc->GetTourPreset(key, n, &t);
        return std::vector<int>(t.uiPresetNum, t.uiPresetNum + t.ucPresetCnt);
    }
};

} // namespace

TEST_F(RuntimeMaps, NewLanRecordHoldsOnlyItsPort)
{
    Olvar_LanDeviceInfo d;
    EXPECT_EQ(d.TCPPort, 34567);
    // With the one non-zero default cleared, the record must equal zeroed memory byte for byte,
    // since memcmp spans the whole struct.
    d.TCPPort = 0;
    const Olvar_LanDeviceInfo zero = [] {
        Olvar_LanDeviceInfo z;
        std::memset(static_cast<void*>(&z), 0, sizeof(z));
        return z;
    }();
    EXPECT_EQ(std::memcmp(&d, &zero, sizeof(d)), 0);
}

TEST_F(RuntimeMaps, LanIdentifiersMatchExactly)
{
    dc->MapLocalDevice("SN1_AA:01", lan("SN1", "AA:01", "127.0.0.2"));
    dc->MapLocalDevice("XSN1Y_AA:02", lan("XSN1Y", "AA:02", "127.0.0.3"));
    dc->MapLocalDevice("ZZ000000000000_AA:03", lan("ZZ000000000000", "AA:03", "127.0.0.4"));
    Olvar_LanDeviceInfo out;
    // A null output gives -1 even for a stored key; otherwise 1 means found and 0 means not found.
    EXPECT_EQ(dc->FindLocalDevice("SN1_AA:01", nullptr), -1);
    EXPECT_EQ(dc->FindLocalDevice("SN1_AA:01", &out), 1);
    EXPECT_STREQ(out.IP, "127.0.0.2");
    // Near misses: a MAC cut short, a serial without MAC, and a piece of a stored serial with the
    // right MAC, such as N1 out of XSN1Y.
    for (const char* miss : {"SN1_AA:0", "SN1", "N1_AA:02", "000000000000_AA:0", "ZZ_AA:03"})
        EXPECT_EQ(dc->FindLocalDevice(miss, &out), 0) << miss;
    // The serial asked for differs from the stored XSN1Y, so this hit comes from the MAC alone.
    EXPECT_EQ(dc->FindLocalDevice("000000000000_AA:02", &out), 1);
    EXPECT_STREQ(out.cloudSn, "XSN1Y");
    EXPECT_EQ(dc->FindLocalDevice("000000000000_AA:03", &out), 1);
    EXPECT_STREQ(out.IP, "127.0.0.4");

    EXPECT_EQ(dc->FindLocalDeviceByIP("127.0.0.3", &out), 1);
    EXPECT_STREQ(out.mac, "AA:02");
    EXPECT_EQ(dc->FindLocalDeviceByIP("127.0.0.9", &out), 0);
    EXPECT_EQ(dc->CountLocalDeviceAddr(lan("", "", "127.0.0.2")), 1);
    EXPECT_EQ(dc->CountLocalDeviceSN("SN1"), 1);
}

TEST_F(RuntimeMaps, SearchListKeepsTheOrderFound)
{
    Olvar_LanDeviceInfo out;
    // The search list returns 0 for success and -1 when it is empty or exhausted, unlike
    // FindLocalDevice, where 0 is a miss.
    EXPECT_EQ(dc->GetFirstSearchDevice(&out), -1);
    for (const char* ip : {"127.0.0.2", "127.0.0.3", "127.0.0.2"})
        dc->AddSearchDevice(lan("S", "M", ip, ip[8] - '0'));
    std::vector<int> ports;
    for (int r = dc->GetFirstSearchDevice(&out); r == 0; r = dc->GetNestSearchDevice(&out))
        ports.push_back(out.TCPPort);
    EXPECT_EQ(ports, (std::vector<int>{2, 3, 2}));
    Olvar_LanDeviceInfo byIp = lan("", "", "127.0.0.3", 0);
    EXPECT_EQ(dc->GetSearchDeviceByIP(&byIp), 0);
    EXPECT_EQ(byIp.TCPPort, 3);
    dc->ClearSearchDevice();
    EXPECT_EQ(dc->GetFirstSearchDevice(&out), -1);
}

TEST_F(RuntimeMaps, MappingMovesTheStoredDeviceToItsNewAddress)
{
    Olvar_DeviceInfo named = device("named", "127.0.0.2");
    std::strcpy(named.cloudSn, "SN1");
    std::strcpy(named.mac, "AA:01");
    // The name equals the address here, so it must follow when the address changes; the other
    // device has a name of its own and keeps it.
    Olvar_DeviceInfo byAddress = device("127.0.0.3", "127.0.0.3");
    std::strcpy(byAddress.cloudSn, "SN2");
    std::strcpy(byAddress.mac, "AA:02");
    const int first = dc->AddDevInfo(&named);
    const int second = dc->AddDevInfo(&byAddress);
    dc->SetDevStatus(first, Dev_Logined);
    services.calls.clear();

    dc->MapLocalDevice("SN1_AA:01", lan("SN1", "AA:01", "127.0.0.5", 4000));
    dc->MapLocalDevice("SN2_AA:02", lan("SN2", "AA:02", "127.0.0.1", 4001));
    EXPECT_STREQ(dc->FindDevcInfo(first).value().name, "named");
    EXPECT_STREQ(dc->FindDevcInfo(first).value().IP, "127.0.0.5");
    EXPECT_EQ(dc->FindDevcInfo(first).value().port, 4000);
    EXPECT_STREQ(dc->FindDevcInfo(second).value().name, "127.0.0.1");
    EXPECT_EQ(services.taken(), (std::vector<std::string>{"first " + std::to_string(second)}));
    // Events were not cleared together with the service calls, so this count covers the whole test
    // from SetUp on.
    EXPECT_EQ(events(Msg_DeviceControl).size(), 2u);
}

TEST_F(RuntimeMaps, DeviceAndChannelStates)
{
    EXPECT_EQ(dc->GetDevStatus(1), Dev_LoginOut);
    dc->SetDevStatus(1, Dev_Logined);
    EXPECT_EQ(dc->GetDevStatus(1), Dev_Logined);
    // Keys read device:channel. 12:0 also begins with the digit 1: closing device 1 must change
    // 1:0 and 1:5 but leave 12:0 open.
    for (const char* key : {"1:0", "1:5", "12:0"})
        dc->SetChnStatus(key, {Chn_Status_Open, 1});
    dc->SetDevChanStatus(1, {Chn_Status_Close, 0});
    dc->SetDevChanStatus(3, {Chn_Status_Close, 0});
    __CHANEL_STATUS s{};
    for (const auto& [key, status] :
         std::vector<std::pair<const char*, int>>{{"1:0", 0}, {"1:5", 0}, {"12:0", 1}}) {
        ASSERT_TRUE(dc->GetChnStatus(key, &s)) << key;
        EXPECT_EQ(s.status, status) << key;
    }
    EXPECT_FALSE(dc->GetChnStatus("3:0", &s));

    VG_TALKFORMAT_LIST talk{};
    VG_TALKDECODE_INFO first{};
    EXPECT_EQ(dc->GetDevTalkTypeInfo(1, &first), -1);
    // A stored list with nSupportNum 0 still counts as having no format, so the result stays -1.
    dc->SetDevAccTalkFormat(1, talk);
    EXPECT_EQ(dc->GetDevTalkTypeInfo(1, &first), -1);
    talk.nSupportNum = 1;
    talk.type[0].encodeType = VG_TALK_G711a;
    dc->SetDevAccTalkFormat(1, talk);
    EXPECT_EQ(dc->GetDevTalkTypeInfo(1, &first), 0);
    EXPECT_EQ(first.encodeType, VG_TALK_G711a);

    EXPECT_FALSE(dc->GetLocalRecord("1:0"));
    dc->SetLocalRecord("1:0", true);
    // Written second yet listed first: iteration follows key order, and an entry stored as false
    // is still visited.
    dc->SetLocalRecord("0:9", false);
    bool flag = false;
    QString key;
    ASSERT_EQ(dc->GetFirstLocalRecord(&flag, &key), 0);
    EXPECT_EQ(key, "0:9");
    ASSERT_EQ(dc->GetNextLocalRecord(&flag, &key), 0);
    EXPECT_TRUE(flag);
    EXPECT_EQ(dc->GetNextLocalRecord(&flag, &key), -1);

    _PTZ_Station station{PTZ_StationTour, 1, 0, 7, 8};
    _PTZ_Station out{};
    EXPECT_EQ(dc->GetPtzStation("1:0", &out), -1);
    dc->SetPtzStation("1:0", station);
    EXPECT_EQ(dc->GetPtzStation("1:0", &out), 0);
    EXPECT_EQ(out.lParam2, 8);

    dc->SetDecodeScreenDiv(1, 4);
    dc->SetDecodeScreenDiv(2, 4);
    EXPECT_EQ(dc->GetDisplaySplit(1), 4);
    EXPECT_EQ(dc->GetDisplaySplit(2), 0);
}

TEST_F(RuntimeMaps, AlarmLogSlotKeepsTheFirstOfARepeat)
{
    auto entry = [](int dev, int subType, int minute, int no) {
        Olvar_LogInfo e{};
        e.lDevID = dev;
        e.subType = subType;
        e.time = {2024, 5, 1, 0, 10, minute, 0, 0};
        e.nNo = no;
        return e;
    };
    dc->writeLogInfo(entry(3, 3, 0, 2));
    // The same device and subtype 20 minutes later is a repeat, so number 2 stays. At 31 minutes
    // number 6 replaces it, so the limit lies between the two.
    dc->writeLogInfo(entry(3, 3, 20, 5));
    EXPECT_EQ(dc->GetLogInfo(3).nNo, 2);
    dc->writeLogInfo(entry(3, 3, 31, 6));
    EXPECT_EQ(dc->GetLogInfo(3).nNo, 6);
    dc->writeLogInfo(entry(3, 4, 31, 7));
    EXPECT_EQ(dc->GetLogInfo(3).nNo, 7);
    // Subtype and minute match the stored entry, but the number falls from 7 to 1, and that is
    // enough to replace it.
    dc->writeLogInfo(entry(3, 4, 31, 1));
    EXPECT_EQ(dc->GetLogInfo(3).nNo, 1);
    // None of these may disturb slot 3: subtype 2 for the same device, then device ids 36 and -1.
    dc->writeLogInfo(entry(3, 2, 59, 9));
    dc->writeLogInfo(entry(36, 3, 0, 9));
    dc->writeLogInfo(entry(-1, 3, 0, 9));
    EXPECT_EQ(dc->GetLogInfo(3).nNo, 1);
}

TEST_F(RuntimeMaps, PresetsPerCamera)
{
    const VG_PRESET_INFO first = preset(5, "door", 3);
    dc->AddPreset("1:0", &first);
    const VG_PRESET_INFO second = preset(5, "gate", 4);
    dc->AddPreset("1:0", &second);
    EXPECT_STREQ(dc->GetPresetInfo("1:0", 5)->szPresetName, "gate");
    VG_PRESET_INFO edit = preset(5, "ignored", 9);
    edit.iSpeed = 2;
    // Editing takes over dwell time and speed but leaves the stored name, so gate survives.
    dc->EditPreset("1:0", &edit);
    EXPECT_EQ(dc->GetPresetInfo("1:0", 5)->iDWellTime, 9);
    EXPECT_EQ(dc->GetPresetInfo("1:0", 5)->iSpeed, 2);
    EXPECT_STREQ(dc->GetPresetInfo("1:0", 5)->szPresetName, "gate");
    const VG_PRESET_INFO missing = preset(6);
    dc->DelPreset("1:0", &missing);
    EXPECT_NE(dc->GetPresetInfo("1:0", 5), nullptr);
    dc->DelPreset("1:0", &edit);
    EXPECT_EQ(dc->GetPresetInfo("1:0", 5), nullptr);

    VG_PTZ_PRESET_SCHEDULE out{};
    out.dwCount = 77;
    EXPECT_FALSE(dc->GetPresetInfo("2:0", &out));
    EXPECT_EQ(out.dwCount, 77u);
    VG_PTZ_PRESET_SCHEDULE none{};
    // Storing an empty schedule marks the camera as fetched, which keeps "has no presets" distinct
    // from "not asked yet".
    dc->AddPreset("2:0", none);
    EXPECT_TRUE(dc->IsPresetGet("2:0"));
    EXPECT_TRUE(dc->GetPresetInfo("2:0", &out));
    EXPECT_EQ(out.dwCount, 0u);
    VG_PTZ_PRESET_SCHEDULE two{};
    two.dwCount = 2;
    two.struPreset[0] = preset(1);
    two.struPreset[1] = preset(2);
    dc->AddPreset("2:0", two);
    EXPECT_TRUE(dc->GetPresetInfo("2:0", &out));
    EXPECT_EQ(out.dwCount, 2u);
    dc->ClearAllPreset();
    EXPECT_FALSE(dc->IsPresetGet("2:0"));
}

TEST_F(RuntimeMaps, ToursPerCamera)
{
    for (int id : {1, 5, 2}) {
        VG_PTZ_TOUR_PRESET point{};
        point.ucIndex = 0;
        point.struPreset = preset(id);
        dc->AddTourPreset("1:0", &point);
    }
    VG_PTZ_TOUR_PRESET other{};
    other.ucIndex = 1;
    other.struPreset = preset(5);
    dc->AddTourPreset("1:0", &other);
    EXPECT_TRUE(dc->IsTourGet("1:0"));
    EXPECT_EQ(tour("1:0", 0), (std::vector<int>{1, 5, 2}));

    const VG_PRESET_INFO five = preset(5);
    // Removes preset 5 from both tours of the camera: tour 0 shrinks to 1, 2 and tour 1 becomes
    // empty.
    dc->DelTourPreset("1:0", &five);
    EXPECT_EQ(tour("1:0", 0), (std::vector<int>{1, 2}));
    EXPECT_TRUE(tour("1:0", 1).empty());

    VG_PTZ_TOUR_PRESET at{};
    // The third argument is a position. With two points left, 2 is one past the end and changes
    // nothing, while 0 below removes the front point.
    dc->DelTourPreset("1:0", &at, 2);
    EXPECT_EQ(tour("1:0", 0), (std::vector<int>{1, 2}));
    dc->DelTourPreset("1:0", &at, 0);
    EXPECT_EQ(tour("1:0", 0), (std::vector<int>{2}));
    at.struPreset = preset(2);
    // Position -1 switches to matching by preset id, hence the id set just before.
    dc->DelTourPreset("1:0", &at, -1);
    EXPECT_TRUE(tour("1:0", 0).empty());

    VG_PTZ_TOUR_SCHEDULE schedule{};
    schedule.dwCount = 1;
    // The tour is filed under ucTourIndex, not its array place: struTour[0] comes back as tour 3
    // and tour 0 stays empty.
    schedule.struTour[0].ucTourIndex = 3;
    schedule.struTour[0].ucChannel = 0;
    schedule.struTour[0].ucPresetCnt = 2;
    schedule.struTour[0].uiPresetNum[0] = 7;
    schedule.struTour[0].uiPresetNum[1] = 8;
    dc->AddTourPreset("1:0", &schedule);
    EXPECT_EQ(tour("1:0", 3), (std::vector<int>{7, 8}));
    EXPECT_TRUE(tour("1:0", 0).empty());
    dc->DelTour("1:0", 3);
    EXPECT_TRUE(tour("1:0", 3).empty());
    dc->DelChannelTour("1:0");
    EXPECT_FALSE(dc->IsTourGet("1:0"));
}
