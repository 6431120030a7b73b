/*
 * Checks how device log entries are turned into readable records and how they are delivered in
 * pages of up to 128. The first two tests call getLogTypeData directly, without a device. The
 * others fill the simulated device's log through configuration writes, query it through the
 * handler, and read back the entry events and the button states that go with them. The recorded
 * events pile up over a test, so the counts waited for are running totals.
 */
#include "ConfigFixture.h"
#include "OlvarRemoteConfigDefine.h"
#include "handler/CConfigureHandle.h"
#include "logic/DeviceLogWords.h"
#include "sdkconnect/ISocketInterFace.h"
#include "store/CDataCenter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr int kSaveConfigLogs = 3;
// Two more than a full page of 128, so a second, short page exists. The entry texts run from 9000
// to 9129.
constexpr int kEntries = 130;
constexpr int kFirstCommand = 9000;

Olvar_LogInfo RecordOf(const std::vector<uint8_t>& payload)
{
    Olvar_LogInfo info{};
    // A payload of another size gives an empty record, so the comparisons fail instead of the copy
    // reading past its end.
    if (payload.size() == sizeof info)
        std::memcpy(&info, payload.data(), sizeof info);
    return info;
}

TEST(DeviceLogWords, WordsAndTextsBecomeGroupsItemsAndReadableTexts)
{
    struct Row
    {
        const char* word;
        const char* text;
        int group, item;
        const char* user;
        const char* descr;
    };
    // The word picks the group and the item, while the text supplies the user and the description,
    // often split at the comma: "ops,by hand" gives user "ops" and description "by hand". For
    // SetDriverType the part before the comma fills the %s, so "disk1" leads to "set disk1 read
    // only".
    const std::vector<Row> rows = {
        {"ShutDown", "Power[Abnormal]", 1, 0, "", "Abnormal"},
        {"ShutDown", "Power[x]", 1, 0, "", "Power"},
        {"ShutDown", "ops,by hand", 1, 0, "ops", "by hand"},
        {"ModifyTime", "whatever", 1, 2, "", "TimeChanged"},
        {"NTP", "", 1, 4, "", "ServerError"},
        {"Reboot", "power on", 1, 6, "", "power on"},
        {"Update", "x", 1, 8, "", "UpdateFailed"},
        {"NatServer", "Update host ip now", 1, 10, "&Update host ip", ""},
        {"SaveConfig", "admin:General", 2, 0, "admin", ":General"},
        {"SaveConfig", "9000", 2, 0, "", "9000"},
        {"SetDriverType", "disk1,set %s read only", 3, 0, "set %s read only", "set disk1 read only"},
        {"SetDriverType", "nocomma", 3, 0, "", ""},
        {"DiskChanged", "ignored", 3, 3, "", "DiskChanged"},
        {"EventStart", "LocalAlarm1", 4, 0, "", "1"},
        {"EventStop", "MotionDetect2", 4, 15, "", "2"},
        {"EventLatch", "NetAbort", 4, 33, "", ""},
        {"EventStart", "Unknown", 4, 0, "", ""},
        {"Record", "Timing,ch2", 5, 1, "", "ch2"},
        {"Record", "Other,ch2", 5, 0, "", "ch2"},
        {"LogIn", "admin,205", 6, 0, "admin", "islocked!"},
        {"LogIn", "admin,207x", 6, 0, "admin", "haslanded!"},
        {"LogIn", "admin,100", 6, 0, "admin", "100"},
        {"LogOut", "admin,gui", 6, 1, "admin", "LogOut"},
        {"AccountRestore", "", 6, 2, "", "AccountManual"},
        {"ModifyGroup", "users", 6, 9, "", "users"},
        {"FileAccessError", "Write", 7, 0, "", "IWriteFileFailed"},
        {"FileSearch", "2024-1-2 3:4:5, 1, ?", 7, 1, "", "SearchAll"},
        {"FileSearch", "2024-1-2 3:4:5, 1, M", 7, 1, "", "SearchDetect"},
        {"FileSearch", "someone,looked", 7, 1, "someone", "looked"},
        {"FileAccess", "PlayBack,ch1", 7, 2, "PlayBack", "PlayBack"},
        {"FileAccess", "Nothing,ch1", 7, 2, "", ""},
        {"Alarm", "system,power", 8, 0, "system", "power"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.word << " / " << row.text);
        // A fresh record for each row keeps texts of the previous row from satisfying this one.
        Olvar_LogInfo info{};
        getLogTypeData(row.word, row.text, info);
        EXPECT_EQ(info.subType, row.group);
        EXPECT_EQ(info.DescrType, row.item);
        EXPECT_STREQ(info.UserName, row.user);
        EXPECT_STREQ(info.DescrInfo, row.descr);
    }
}

TEST(DeviceLogWords, TextsAreCutToTheirFields)
{
    Olvar_LogInfo info{};
    const std::string user(100, 'u');
    const std::string descr(400, 'd');
    getLogTypeData("Other", QByteArray::fromStdString(user + "," + descr), info);
    // The last byte of each field is kept for the terminating zero, hence one less than its size.
    EXPECT_EQ(std::strlen(info.UserName), sizeof info.UserName - 1);
    EXPECT_EQ(std::strlen(info.DescrInfo), sizeof info.DescrInfo - 1);
}

class DeviceLogTest : public ConfigFixture
{
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        m_ids = StartDevices(1);
        ASSERT_EQ(m_ids.size(), 1u);
        // Every configuration write leaves one log entry whose text is the command.
        ISocketInterFace* connector = ISocketInterFace::CreateObject(0, DeviceVendor_Olv);
        const int32_t login = CDataCenter::Instance()->FindDevcInfo(m_ids[0]).value().loginHandle;
        char byte = 1;
        for (int i = 0; i < kEntries; ++i)
            ASSERT_GE(connector->SetDevConfig(login, m_ids[0], kFirstCommand + i, 0, &byte, 1, 1), 1);
    }

    void Query(int direction, int type = kSaveConfigLogs)
    {
        // The range runs from 0 to an hour from now, so entries written moments ago fall inside
        // it. In the tests direction 0 opens the first page, 2 goes forward and 1 goes back.
        CConfigureHandle::Instance()->queryDeviceLogInfo(m_ids[0], 0, type, 0, std::time(nullptr) + 3600,
                                                         direction);
    }

    // The count covers all entries since the test began, not just those of the latest query.
    std::vector<Event> Entries(std::size_t count)
    {
        return WaitEvents(Msg_DeviceControl, DeviceControlEvent_QueryDeviceLog, count);
    }
    std::vector<Event> Buttons(std::size_t count)
    {
        return WaitEvents(Msg_DeviceControl, DeviceControlEvent_QueryDeviceLog_GetBtnState, count);
    }

    std::vector<int32_t> m_ids;
};

TEST_F(DeviceLogTest, PagesForwardAndBackWithTheirTexts)
{
    Query(0);
    auto buttons = Buttons(1);
    ASSERT_EQ(buttons.size(), 1u);
    // In a button state value1 tells whether there is a page before this one and value2 whether
    // one follows: 0 and 1 on the first page, 1 and 0 on the last.
    EXPECT_EQ(buttons[0].value1, 0);
    EXPECT_EQ(buttons[0].value2, 1);
    auto entries = Entries(128);
    ASSERT_EQ(entries.size(), 128u);
    for (int i = 0; i < 128; ++i) {
        const Olvar_LogInfo info = RecordOf(entries[std::size_t(i)].payload);
        // Each entry event carries the size of its page, which is 128 here and 2 for the page
        // after it.
        EXPECT_EQ(entries[std::size_t(i)].value2, 128);
        EXPECT_EQ(info.subType, LogType_Device_Config);
        EXPECT_EQ(info.type, 0);
        EXPECT_EQ(info.lDevID, m_ids[0]);
        EXPECT_STREQ(info.DescrInfo, std::to_string(kFirstCommand + i).c_str());
    }

    Query(2);
    buttons = Buttons(2);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[1].value1, 1);
    EXPECT_EQ(buttons[1].value2, 0);
    entries = Entries(130);
    ASSERT_EQ(entries.size(), 130u);
    EXPECT_EQ(entries[128].value2, 2);
    EXPECT_STREQ(RecordOf(entries[128].payload).DescrInfo, "9128");
    EXPECT_STREQ(RecordOf(entries[129].payload).DescrInfo, "9129");

    // Back to the first page: the kept entries, without asking the device.
    Query(1);
    buttons = Buttons(3);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[2].value1, 0);
    EXPECT_EQ(buttons[2].value2, 1);
    // The 130 entries so far plus the 128 sent again make 258, so the repeated page starts at
    // index 130.
    entries = Entries(258);
    ASSERT_EQ(entries.size(), 258u);
    const Olvar_LogInfo again = RecordOf(entries[130].payload);
    // Entries sent from the kept page differ from fresh ones in having type 1 instead of 0, and
    // nNo holds the page size.
    EXPECT_EQ(again.type, 1);
    EXPECT_EQ(again.nNo, 128);
    EXPECT_EQ(again.subType, LogType_Device_Config);
    EXPECT_STREQ(again.DescrInfo, "9000");
    EXPECT_EQ(again.time.year, RecordOf(entries[0].payload).time.year);
    EXPECT_EQ(again.time.second, RecordOf(entries[0].payload).time.second);

    // Forward over the kept last page.
    Query(2);
    // Going forward over a kept page raises two button states, so five are waited for; the later
    // one, with nothing after it, is the one that stands.
    buttons = Buttons(5);
    ASSERT_EQ(buttons.size(), 5u);
    EXPECT_EQ(buttons[3].value2, 1);
    EXPECT_EQ(buttons[4].value1, 1);
    EXPECT_EQ(buttons[4].value2, 0);
    entries = Entries(260);
    ASSERT_EQ(entries.size(), 260u);
    EXPECT_STREQ(RecordOf(entries[259].payload).DescrInfo, "9129");
}

TEST_F(DeviceLogTest, AShortPageHasNoButtonsAndTheWholeRecordArrives)
{
    Query(0, 0);
    Query(0, 4);
    // The first query fills a page of 128 and the second finds a single entry, which makes 129.
    const auto entries = Entries(129);
    ASSERT_EQ(entries.size(), 129u);
    // The reboot entry's item number sits past the first 256 bytes of the record.
    bool reboot = false;
    for (const Event& e : entries) {
        const Olvar_LogInfo info = RecordOf(e.payload);
        if (info.subType == LogType_Device_System && info.DescrType == 6 &&
            std::strcmp(info.DescrInfo, "power on") == 0)
            reboot = true;
    }
    EXPECT_TRUE(reboot);
    EXPECT_EQ(entries.back().value2, 1);
    // Only the full first page sent a button state; the page of one entry sent none.
    EXPECT_EQ(Buttons(1).size(), 1u);
}

TEST_F(DeviceLogTest, AnEmptyPageSendsOneEmptyEntry)
{
    // The range ends 1000 seconds after the epoch, long before any entry was written, so nothing
    // matches.
    CConfigureHandle::Instance()->queryDeviceLogInfo(m_ids[0], 0, kSaveConfigLogs, 0, 1000, 0);
    const auto entries = Entries(1);
    ASSERT_EQ(entries.size(), 1u);
    // The single event reports a page size of 0, which tells it apart from a page that really
    // holds one entry.
    EXPECT_EQ(entries[0].value2, 0);
    const Olvar_LogInfo empty{};
    EXPECT_EQ(std::memcmp(entries[0].payload.data(), &empty, sizeof empty), 0);
    EXPECT_TRUE(Events(Msg_DeviceControl, DeviceControlEvent_QueryDeviceLog_GetBtnState).empty());
}

} // namespace
