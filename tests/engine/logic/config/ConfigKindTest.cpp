/*
 * Runs the remote configuration calls against one simulated device and checks both the events they
 * raise and what the device ends up holding. Most tests go through Get and Set, which call the
 * handler, wait for the matching event and return the result it carries. A table of kinds drives
 * the broad round trip, while the other tests cover actions, DDNS, encoder rates, refused input, a
 * lost device and the calls that answer directly. Because events are matched by their position in
 * the log, requests have to be made one at a time.
 */
#include "ConfigFixture.h"
#include "OlvarConfigTypes.h"
#include "handler/CConfigureHandle.h"
#include "sdkconnect/ISocketInterFace.h"
#include "store/CDataCenter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// One kind through the module: the channel and alarm index it is read with, where a changed field sits,
// and for kinds only read what the new device says there.
struct Case
{
    int kind;
    int channel;
    // Byte offset in the record where a settable kind gets its four test bytes, or where the
    // expected bytes of a read-only kind begin.
    std::size_t field;
    bool settable;
    // Left empty for settable kinds, whose check compares with the bytes just written instead.
    std::vector<uint8_t> expected = {};
};

std::vector<uint8_t> Text(const char* t)
{
    // The extra byte keeps the terminating zero, so a longer text that merely starts the same way
    // does not match.
    return std::vector<uint8_t>(t, t + std::strlen(t) + 1);
}

const std::vector<Case>& Cases()
{
    // The RTSP part lies inside the larger network record, so kind 12 changes a byte 8 into that
    // part and not 8 into the whole record.
    constexpr std::size_t kRtsp = offsetof(tagOlvar_NetworkConfig, stNetRTSPConfig);
    static const std::vector<Case> cases = {
        {0, 0, 0, false, {1}},
        {1, 0, 0, false, Text("V1.0.0.devsim")},
        {2, 0, 4, true},
        {3, 0, 8, true},
        {4, 0, 8, true},
        {5, 0, 8, true},
        {7, 0, 8, true},
        {8, 0, offsetof(tagOlvar_DDNSServerConfig, ddnsConfig) + 8, true},
        {11, 0, 8, true},
        {12, 0, kRtsp + 8, true},
        {13, 0, 8, true},
        {16, 0, 8, true},
        {17, 0, 8, true},
        {18, 0, 8, true},
        {19, 0, 8, true},
        {20, 0, 4, true},
        {21, 0, 8, true},
        {22, 0, 4, false, Text("devsim-lab")},
        {23, 0, 8, true},
        {24, 0, 8, true},
        {26, 0, 8, true},
        {27, 0, 8, true},
        {28, 0, 8, true},
        {29, 0, 8, true},
        {30, 0, 8, true},
        {31, 0, 8, true},
        {32, 0, 8, true},
        {33, 0, 8, true},
        {34, 0, 8, true},
        {35, 0, 8, true},
        {36, 0, offsetof(tagOlvar_DeviceStorageInfo, stDeviceStorageInfoAll), false, {1}},
        {37, 1, 8, true},
        {38, 1, 8, true},
        {39, 0, offsetof(tagOlvar_GeneralConfig, stConfigNormal.sMachineName), true},
        {40, 0, 0, false, {1, 1, 1}},
        {41, 1, offsetof(tagOlvar_EncodeMediaConfig, nExpendCodeMode), true},
        {42, 0, 1000000, true},
        {43, 0, 8, true},
        {44, 0, 8, true},
        {45, 1, 8, true},
        {46, 0, 8, true},
        {47, 1, 8, true},
        {48, 1, 8, true},
        {49, 1, 8, true},
        {50, 1, 100000, true},
        {51, 0, 8, true},
        {54, 0, offsetof(tagOlvar_UserManageInfo, userNum), false, {3, 0, 0, 0}},
        {62, 0, offsetof(tagOlvar_UserManageInfo, groupNum), false, {2, 0, 0, 0}},
        {63, 0, 1200000, true},
        {64, 0, 0, false, {'V'}}, // the recorder's version text
        {67, 0, 3000, true},
        {68, 0, 8, true},
        {70, 0, 0, false, {0}},
        {71, 0, 8, true},
    };
    return cases;
}

class ConfigKindTest : public ConfigFixture
{
protected:
    // The size check stops a test whose device did not log in, since the helpers index m_ids[0]
    // without looking.
    void SetUp() override
    {
        ConfigFixture::SetUp();
        m_ids = StartDevices(1);
        ASSERT_EQ(m_ids.size(), 1u);
    }

    // Gets through the handler and waits for the record's event; its result.
    int32_t Get(int kind, int channel, std::vector<uint8_t>& buffer, int32_t size, int32_t index = 0)
    {
        // The log keeps the events of earlier calls, so the answer to this one is the first event
        // past the count taken now. With 3 events before, the wait is for 4 and the answer is
        // events[3]. Taking the count after the call could miss a fast answer.
        const std::size_t before = Events(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetConfig).size();
        CConfigureHandle::Instance()->getDeviceConfig(m_ids[0], channel, kind, buffer.data(), size, index);
        const auto events = WaitEvents(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetConfig, before + 1);
        // No new event arrived within the wait; INT32_MIN keeps that apart from the results the
        // tests compare for equality.
        if (events.size() <= before)
            return INT32_MIN;
        const Event& e = events[before];
        EXPECT_EQ(e.device, m_ids[0]);
        EXPECT_EQ(e.value1, channel);
        EXPECT_EQ(e.value2, kind);
        // The event hands back the caller's own buffer address and size, which ties it to this
        // request.
        EXPECT_EQ(e.text1, reinterpret_cast<intptr_t>(buffer.data()));
        EXPECT_EQ(e.text2, size);
        return static_cast<int32_t>(e.value3);
    }

    // Writes through the handler and returns the result from the new event. A set event carries
    // its result in text1, whereas a get event carries it in value3 and uses text1 for the buffer.
    int32_t Set(int kind, int channel, std::vector<uint8_t>& buffer, int32_t size)
    {
        const std::size_t before = Events(Msg_DeviceRemoteConfig, DeviceRemoteConfig_SetConfig).size();
        CConfigureHandle::Instance()->setDeviceConfig(m_ids[0], channel, kind, buffer.data(), size);
        const auto events = WaitEvents(Msg_DeviceRemoteConfig, DeviceRemoteConfig_SetConfig, before + 1);
        if (events.size() <= before)
            return INT32_MIN;
        EXPECT_EQ(events[before].value2, kind);
        return static_cast<int32_t>(events[before].text1);
    }

    std::vector<int32_t> m_ids;
};

TEST_F(ConfigKindTest, EveryKindGetsChangesSetsAndGetsAgain)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        const int32_t size = olvarConfigRecordSize(c.kind);
        ASSERT_GT(size, 0);
        ASSERT_LE(c.field + 8, std::size_t(size));
        // The 0xEE filling makes a get that delivers nothing fail even where the expected byte is
        // 0, as for kind 70.
        std::vector<uint8_t> record(std::size_t(size), 0xEE);
        ASSERT_EQ(Get(c.kind, c.channel, record, size), 1);
        if (!c.settable) {
            EXPECT_TRUE(
                std::equal(c.expected.begin(), c.expected.end(), record.begin() + std::ptrdiff_t(c.field)));
            continue;
        }
        // The kind number is part of the value, so bytes left by another kind cannot pass for this
        // one: kind 37 writes 'K', 37, 0, 0.
        const std::vector<uint8_t> value = {'K', uint8_t(c.kind), 0, 0};
        std::copy(value.begin(), value.end(), record.begin() + std::ptrdiff_t(c.field));
        ASSERT_EQ(Set(c.kind, c.channel, record, size), 1);
        // Reading into a fresh zeroed buffer means the 'K' can only have come back through the
        // get, not from the record that was sent.
        std::vector<uint8_t> back(std::size_t(size), 0);
        ASSERT_EQ(Get(c.kind, c.channel, back, size), 1);
        EXPECT_TRUE(std::equal(value.begin(), value.end(), back.begin() + std::ptrdiff_t(c.field)));
    }
}

TEST_F(ConfigKindTest, ActionKindsReachTheDeviceWithTheirRealResults)
{
    auto record = [](int kind) { return std::vector<uint8_t>(std::size_t(olvarConfigRecordSize(kind)), 0); };
    auto mail = record(DeviceConfig_NetEmailTest);
    EXPECT_EQ(Set(DeviceConfig_NetEmailTest, 0, mail, int32_t(mail.size())), 1);

    auto user = record(DeviceConfig_UserManagerAddUser);
    // The record starts zeroed and only two names are filled in; the same bytes then serve both
    // for adding and for deleting the user.
    auto* info = reinterpret_cast<tagOlvar_DeviceUserInfo*>(user.data());
    std::strcpy(info->name, "guard");
    std::strcpy(info->Groupname, "user");
    const int32_t size = int32_t(user.size());
    EXPECT_EQ(Set(DeviceConfig_UserManagerAddUser, 0, user, size), 1);
    // The four calls form one sequence and each relies on the one before: the second add is
    // rejected because the user now exists, and the second delete finds nothing because the first
    // removed it.
    EXPECT_EQ(Set(DeviceConfig_UserManagerAddUser, 0, user, size), OLVAR_CLIENT_ERROR_CONFIG_REJECTED);
    EXPECT_EQ(Set(DeviceConfig_UserManagerDeleteUser, 0, user, size), 1);
    EXPECT_EQ(Set(DeviceConfig_UserManagerDeleteUser, 0, user, size), OLVAR_CLIENT_ERROR_CONFIG_NOT_PRESENT);

    std::vector<uint8_t> dots = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_GE(Set(DeviceConfig_CHANNELTILE_DOT, 1, dots, int32_t(dots.size())), 1);
    // Asks the simulator directly, so the check covers the bytes that reached the device for
    // channel 1 and not only the reported result.
    EXPECT_EQ(m_sim->Config(0, DeviceConfig_CHANNELTILE_DOT, 1), dots);
}

TEST_F(ConfigKindTest, ApplyingDdnsSendsOnlyTheDdnsPartAndReportsTheServicesAnswer)
{
    auto ddns = std::vector<uint8_t>(sizeof(tagOlvar_DDNSServerConfig), 0);
    const std::size_t part = offsetof(tagOlvar_DDNSServerConfig, ddnsConfig);
    const std::size_t length = sizeof(tagOlvar_DDNSServerConfig::ddnsConfig);
    // A counting pattern, wrapping at 256 (byte 300 holds 44), makes a slice taken from the wrong
    // offset show up in the comparison below.
    for (std::size_t i = 0; i < ddns.size(); ++i)
        ddns[i] = uint8_t(i);
    auto* record = reinterpret_cast<tagOlvar_DDNSServerConfig*>(ddns.data());
    // Only the first entry names a domain for the service.
    for (int i = 1; i < kOlvarDDNSTypes; ++i)
        record->ddnsConfig[i].Enable = 0;
    // Each apply follows the one before: the service answers by what it already holds.
    const struct
    {
        bool enable;
        const char* domain;
        int32_t answer;
    } applies[] = {
        {true, "frontdoor", -910}, // created
        {true, "frontdoor", -908}, // updated
        {true, "backdoor", -909},  // replaced
        {false, "backdoor", -601}, // removed
        {false, "backdoor", -701}, // nothing left to remove
    };
    for (const auto& a : applies) {
        SCOPED_TRACE(a.domain);
        record->ddnsConfig[0].Enable = a.enable ? 1 : 0;
        // Clears the counting pattern out of the field, so that nothing but zeros follows the
        // name.
        std::memset(record->ddnsConfig[0].HostName, 0, sizeof record->ddnsConfig[0].HostName);
        std::strcpy(record->ddnsConfig[0].HostName, a.domain);
        EXPECT_EQ(Set(DeviceConfig_NetDDNS_APPLY, 0, ddns, int32_t(ddns.size())), a.answer);
        const auto stored = m_sim->Config(0, 229, -1);
        ASSERT_TRUE(stored.has_value());
        // What the device holds has to equal just the bytes from part to part + length, so sending
        // the whole record would fail here. This is checked in every round, including the last,
        // where the service had nothing left to remove.
        EXPECT_EQ(*stored, std::vector<uint8_t>(ddns.begin() + std::ptrdiff_t(part),
                                                ddns.begin() + std::ptrdiff_t(part + length)));
    }
}

TEST_F(ConfigKindTest, EncodeGetReportsTheRecordThenTheRatesOfBothStreams)
{
    std::vector<uint8_t> encode(sizeof(tagOlvar_EncodeMediaConfig), 0);
    ASSERT_EQ(Get(DeviceConfig_EncodeConfig, 0, encode, int32_t(encode.size())), 1);
    // One encode get raises two rate events of its own, stream 0 before stream 1, so the loop can
    // use the stream number as the index.
    const auto rates = WaitEvents(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetQualifiedRate, 2);
    ASSERT_EQ(rates.size(), 2u);
    for (int stream : {0, 1}) {
        SCOPED_TRACE(stream);
        EXPECT_EQ(rates[std::size_t(stream)].value3, uint32_t(stream));
        EXPECT_EQ(rates[std::size_t(stream)].value2, DeviceConfig_EncodeConfig);
        ASSERT_EQ(rates[std::size_t(stream)].payload.size(), 32 * sizeof(int32_t));
        int32_t table[32];
        // The payload is a plain byte vector, so the numbers are copied into an int array instead
        // of being read through a cast pointer.
        std::memcpy(table, rates[std::size_t(stream)].payload.data(), sizeof table);
        EXPECT_GT(table[0], 0);
        EXPECT_EQ(table[7], 1);
    }
}

TEST_F(ConfigKindTest, WrongSizesUnknownKindsAndMissingBuffersAreRefused)
{
    const int32_t full = olvarConfigRecordSize(DeviceConfig_NetNTP);
    std::vector<uint8_t> ntp(std::size_t(full), 0);
    ASSERT_EQ(Get(DeviceConfig_NetNTP, 0, ntp, full), 1);
    // Keeps the device's state from before the refused write; the read that follows has to match
    // it in full, which shows that the 'Z' never arrived.
    const std::vector<uint8_t> before = ntp;
    ntp[8] = 'Z';
    EXPECT_EQ(Set(DeviceConfig_NetNTP, 0, ntp, full - 1), -1);
    std::vector<uint8_t> back(std::size_t(full), 0);
    ASSERT_EQ(Get(DeviceConfig_NetNTP, 0, back, full), 1);
    EXPECT_EQ(back, before);

    // A short get copies only the caller's size.
    std::vector<uint8_t> shortRecord(std::size_t(full), 0xAB);
    ASSERT_EQ(Get(DeviceConfig_NetNTP, 0, shortRecord, 8), 1);
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 8, shortRecord.begin()));
    EXPECT_TRUE(std::all_of(shortRecord.begin() + 8, shortRecord.end(), [](uint8_t b) { return b == 0xAB; }));

    // The 0xAB filling is a marker: after three unsupported calls and one with a negative size,
    // all 64 bytes must still hold it.
    std::vector<uint8_t> any(64, 0xAB);
    EXPECT_EQ(Set(14, 0, any, int32_t(any.size())), OLVAR_CLIENT_ERROR_NOT_SUPPORT);
    EXPECT_EQ(Get(14, 0, any, int32_t(any.size())), OLVAR_CLIENT_ERROR_NOT_SUPPORT);
    EXPECT_EQ(Get(99, 0, any, int32_t(any.size())), OLVAR_CLIENT_ERROR_NOT_SUPPORT);
    EXPECT_EQ(Get(DeviceConfig_NetNTP, 0, any, -5), -1);
    EXPECT_TRUE(std::all_of(any.begin(), any.end(), [](uint8_t b) { return b == 0xAB; }));

    std::vector<uint8_t> alarm(sizeof(tagOlvar_AlarmInputConfig), 0xAB);
    // A negative alarm index yields 0, unlike the -1 for a bad size, and the buffer again stays
    // untouched.
    EXPECT_EQ(Get(DeviceConfig_AlarmInput, 0, alarm, int32_t(alarm.size()), -1), 0);
    EXPECT_TRUE(std::all_of(alarm.begin(), alarm.end(), [](uint8_t b) { return b == 0xAB; }));

    CConfigureHandle::Instance()->setDeviceConfig(m_ids[0], 0, DeviceConfig_NetNTP, nullptr, full);
    // The third set event of this test: the write one byte short and the one of kind 14 came
    // before it. The handler is called directly because Set always passes a buffer.
    const auto sets = WaitEvents(Msg_DeviceRemoteConfig, DeviceRemoteConfig_SetConfig, 3);
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets.back().text1, -1);
}

TEST_F(ConfigKindTest, ADeviceThatWentAwayNeverReportsAWriteAsDone)
{
    const int32_t full = olvarConfigRecordSize(DeviceConfig_NetNTP);
    std::vector<uint8_t> ntp(std::size_t(full), 0);
    // A successful read first proves that the session worked, so the failures below come from
    // stopping the device.
    ASSERT_EQ(Get(DeviceConfig_NetNTP, 0, ntp, full), 1);
    m_sim->StopDevice(0);
    ntp[8] = 'Z';
    EXPECT_LT(Set(DeviceConfig_NetNTP, 0, ntp, full), 0);
    std::vector<uint8_t> back(std::size_t(full), 0xAB);
    // The record read earlier must not be handed out again as if the device had answered, and the
    // marker bytes show that nothing was copied.
    EXPECT_LT(Get(DeviceConfig_NetNTP, 0, back, full), 0);
    EXPECT_TRUE(std::all_of(back.begin(), back.end(), [](uint8_t b) { return b == 0xAB; }));
}

// The first configuration call after the login may be this one: nothing else has made the device's session.
TEST_F(ConfigKindTest, DigitalChannelRecordOnTheCallersThread)
{
    // The record is more than 1,200,000 bytes long, so it is kept on the heap and not on the
    // test's stack.
    auto record = std::make_unique<tagOlvar_DigitalChannelConfig>();
    CConfigureHandle* handle = CConfigureHandle::Instance();
    const int32_t size = sizeof *record;
    // These calls return their result directly, with no event to wait for. The three refusals are
    // another kind, a missing buffer and a size one byte short.
    EXPECT_EQ(handle->getDeviceConfig_V2(m_ids[0], 0, DeviceConfig_NetNTP, record.get(), size, 0), -1);
    EXPECT_EQ(handle->getDeviceConfig_V2(m_ids[0], 0, DeviceConfig_DigitalChannel, nullptr, size, 0), -1);
    EXPECT_EQ(handle->getDeviceConfig_V2(m_ids[0], 0, DeviceConfig_DigitalChannel, record.get(), size - 1, 0),
              -1);
    ASSERT_EQ(handle->getDeviceConfig_V2(m_ids[0], 0, DeviceConfig_DigitalChannel, record.get(), size, 0), 1);
    auto* bytes = reinterpret_cast<uint8_t*>(record.get());
    // A byte this deep in the record shows that its far part travels both ways, not just the
    // beginning.
    bytes[1200000] = 'V';
    ASSERT_EQ(handle->setDeviceConfig_V2(m_ids[0], 0, DeviceConfig_DigitalChannel, record.get(), size), 1);
    auto back = std::make_unique<tagOlvar_DigitalChannelConfig>();
    ASSERT_EQ(handle->getDeviceConfig_V2(m_ids[0], 0, DeviceConfig_DigitalChannel, back.get(), size, 0), 1);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(back.get())[1200000], 'V');
}

TEST_F(ConfigKindTest, NamesDecoderStatusRatesAndFishEyeAnswer)
{
    CConfigureHandle* handle = CConfigureHandle::Instance();
    // The call answers by event and fills this struct, so it has to stay alive until the wait
    // below is over.
    tagOlvar_ChannelNameConfigAll names{};
    handle->getChannelNameByDevice(m_ids[0], &names);
    const auto named = WaitEvents(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetChannelNameByDevice, 1);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].value2, 1);
    EXPECT_EQ(named[0].text1, reinterpret_cast<intptr_t>(&names));
    EXPECT_STREQ(names.channelTitle[0], "CAM1");

    auto status = std::make_unique<tagOlvar_NetDecorderChnStatusAll>();
    handle->getDecoderStatusByDevice(m_ids[0], status.get());
    const auto decoded = WaitEvents(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetDecoderStatusByDevice, 1);
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0].value2, 1);

    std::vector<uint8_t> encode(sizeof(tagOlvar_EncodeMediaConfig), 0);
    ASSERT_EQ(Get(DeviceConfig_EncodeConfig, 0, encode, int32_t(encode.size())), 1);
    int32_t caller[32] = {};
    // Only slot 7 is set by the caller, yet the reported table must also have 1 in slot 6 and a
    // positive first entry, so it cannot be a mere echo of this one.
    caller[7] = 1;
    handle->getDeviceConfigEncodeBitRateValue(m_ids[0], encode.data(), 0, 1, caller);
    const auto rates = WaitEvents(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetConfigEncodeBitRateValue, 1);
    ASSERT_EQ(rates.size(), 1u);
    EXPECT_EQ(rates[0].value2, 1);
    ASSERT_EQ(rates[0].payload.size(), sizeof caller);
    int32_t table[32];
    std::memcpy(table, rates[0].payload.data(), sizeof table);
    EXPECT_EQ(table[6], 1);
    EXPECT_EQ(table[7], 1);
    EXPECT_GT(table[0], 0);

    // A configuration read queued behind a mode change shows the module has handled it.
    auto fishEye = [&](int32_t mode) {
        handle->setFishEyeMode(m_ids[0], 0, mode);
        std::vector<uint8_t> probe(8, 0);
        EXPECT_EQ(Get(DeviceConfig_NetNTP, 0, probe, 8), 1);
        const auto stored = m_sim->Config(0, 224, -1);
        // The second number stays -1 if the device has no such record or one shorter than two
        // ints.
        int32_t values[2] = {-1, -1};
        if (stored && stored->size() >= sizeof values)
            std::memcpy(values, stored->data(), sizeof values);
        return std::pair(stored.has_value(), values[1]);
    };
    // A record the device could not give is never written back.
    EXPECT_FALSE(fishEye(1).first);
    int32_t record[16] = {2, 5};
    // Puts the record on the device through the connector, past the configuration module, so that
    // the mode changes below have something to read, alter and write back.
    ISocketInterFace::CreateObject(0, DeviceVendor_Olv)
        ->SetDevConfig(CDataCenter::Instance()->FindDevcInfo(m_ids[0]).value().loginHandle, m_ids[0], 224, -1,
                       reinterpret_cast<char*>(record), sizeof record, 1);
    // Mode 0 replaces the second number, 5 at first, with 2, and mode 1 turns it into 10. Mode 7
    // leaves that 10 as it was.
    EXPECT_EQ(fishEye(0), std::pair(true, 2));
    EXPECT_EQ(fishEye(1), std::pair(true, 10));
    EXPECT_EQ(fishEye(7), std::pair(true, 10));
}

} // namespace
