/*
 * Drives the exported client calls for configuration, PTZ, device logs, clock, reboot, upgrade and
 * fish eye mode against a simulated camera. An accepting return value is not yet the result: that
 * comes later in an event, so the helpers count the events already seen, make the call and wait
 * for the next one. Where a test has no result event to wait for, it polls the simulator or the
 * preset store instead. PTZ calls name a play window and not a device, so those tests first mark a
 * window as live.
 */
#include "DeviceTestKit.h"
#include "ExportsFixture.h"
#include "OlvarConfigTypes.h"
#include "OlvarRemoteConfigDefine.h"
#include "WaitFor.h"
#include "handler/CConfigureHandle.h"
#include "store/CDataCenter.h"
#include "store/CGlobalAppData.h"
#include "store/CPlayWndInfo.h"

#include <gtest/gtest.h>

#include <QFile>

#include <climits>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The second of the two channels that SetUp configures, so a call that wrongly fell back to
// channel 0 is noticed.
constexpr int kChannel = 1;
constexpr int kLiveWindow = 0;
constexpr int kFirmwareBytes = 64 * 1024;
// Entries in one full log page; the log test writes one more than this to force a second page.
constexpr int kLogPage = 128;
// The simulator keeps the record written by the fish eye call under this number.
constexpr int32_t kFishEyeCommand = 224;

class ConfigExportTest : public ExportsFixture
{
protected:
    void SetUp() override
    {
        ExportsFixture::SetUp();
        // The log test reads entries out of the recorded events, so their bytes have to be kept
        // from before the first query.
        KeepPayload(Msg_DeviceControl, DeviceControlEvent_QueryDeviceLog, sizeof(Olvar_LogInfo));
        LoginAdmin();
        m_id = AddSimDevice("cam", [](int, DevsimDeviceConfig& c) {
            c.channels.resize(2);
            c.rebootMs = 0;
            c.upgradeStepMs = 1;
            c.fishEye = true;
        });
        ASSERT_GT(m_id, 0);
        ASSERT_TRUE(LoginThroughEngine(m_id));
    }

    // Reads one record into the caller's vector and returns the result found in value3, or
    // INT32_MIN if no event came. The text1 check shows that the event hands back the address of
    // the very buffer passed in, so the vector must not be resized before the event. For kind 30
    // on channel 0 the event must carry value1 0 and value2 30.
    int32_t Get(int kind, int channel, std::vector<char>& record)
    {
        const std::size_t before = Events(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetConfig).size();
        const int size = int(record.size());
        EXPECT_EQ(Olvar_Client_GetDeviceConfig(m_id, channel, kind, record.data(), size, 0), 1);
        Event e{};
        if (!NextEvent(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetConfig, before, e))
            return INT32_MIN;
        EXPECT_EQ(e.device, m_id);
        EXPECT_EQ(e.value1, channel);
        EXPECT_EQ(e.value2, kind);
        EXPECT_EQ(e.text1, reinterpret_cast<intptr_t>(record.data()));
        return int32_t(e.value3);
    }

    // Writes one record and returns the device's result. A set event carries it in text1, unlike a
    // get event, where text1 holds the buffer address and the result is in value3.
    int32_t Set(int kind, int channel, std::vector<char>& record)
    {
        const std::size_t before = Events(Msg_DeviceRemoteConfig, DeviceRemoteConfig_SetConfig).size();
        EXPECT_EQ(Olvar_Client_SetDeviceConfig(m_id, channel, kind, record.data(), int(record.size())), 1);
        Event e{};
        if (!NextEvent(Msg_DeviceRemoteConfig, DeviceRemoteConfig_SetConfig, before, e))
            return INT32_MIN;
        EXPECT_EQ(e.device, m_id);
        EXPECT_EQ(e.value2, kind);
        return int32_t(e.text1);
    }

    // Window 0 shows the device's channel live, as the live view leaves it.
    void ShowLive()
    {
        // The window record is filled in directly, without starting a video stream. Until this is
        // done, a PTZ command on the window returns -1, as the bad input test checks.
        CPlayWndInfo* wnd = CGlobalAppData::Instance()->GetPlayWndInfo(kLiveWindow);
        ASSERT_NE(wnd, nullptr);
        wnd->SetDeviceID(uint32_t(m_id));
        wnd->SetChannel(kChannel);
        wnd->SetPlayType(Play_Type_Real);
        wnd->SetStatus(Play_Status_Play);
    }

    // A direction command: the device's answer arrives as the PTZ result event; its command and result.
    std::pair<int32_t, intptr_t> Direction(int command, int step, int param)
    {
        const std::size_t before =
            Events(Msg_VideoWindowControl, VideoWindowControlEvent_GetPtzControlResult).size();
        EXPECT_EQ(Olvar_Client_SendPTZCommand(kLiveWindow, command, step, param), 1);
        Event e{};
        // On a timeout both values are INT32_MIN, which cannot be mistaken for the expected pair
        // of 0 and 0.
        if (!NextEvent(Msg_VideoWindowControl, VideoWindowControlEvent_GetPtzControlResult, before, e))
            return {INT32_MIN, INT32_MIN};
        return {e.value2, e.text1};
    }

    // Gives 0 when the store has no entry for the key, so a wait can begin before the first preset
    // has been saved.
    uint32_t PresetCount(const QString& key)
    {
        VG_PTZ_PRESET_SCHEDULE presets{};
        return CDataCenter::Instance()->GetPresetInfo(key, &presets) ? presets.dwCount : 0;
    }

    int m_id = 0;
};

TEST_F(ConfigExportTest, KindsAreReadChangedAndWrittenWithTheirEvents)
{
    struct Case
    {
        int kind, channel;
        // Byte offset in the raw record at which the test places its text.
        std::size_t field;
    };
    const std::vector<Case> cases = {
        {DeviceConfig_System, 0, offsetof(tagOlvar_GeneralConfig, stConfigNormal.sMachineName)},
        {30, 0, 8},
        {37, kChannel, 8},
        {DeviceConfig_NetNTP, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        const int32_t size = olvarConfigRecordSize(c.kind);
        ASSERT_GT(size, 0);
        std::vector<char> record(std::size_t(size), 0);
        // The record is read first so that only the text changes and the other bytes go back as
        // the device gave them.
        ASSERT_EQ(Get(c.kind, c.channel, record), 1);
        // Each kind gets its own text, for example K30 for kind 30, so a record stored under
        // another kind would show. The copy below takes size() + 1 bytes to include the
        // terminating zero that the string comparison needs.
        const std::string value = "K" + std::to_string(c.kind);
        std::memcpy(record.data() + c.field, value.c_str(), value.size() + 1);
        ASSERT_EQ(Set(c.kind, c.channel, record), 1);
        // A second, zeroed buffer proves that the text came from the device and was not left over
        // from the write.
        std::vector<char> back(std::size_t(size), 0);
        ASSERT_EQ(Get(c.kind, c.channel, back), 1);
        EXPECT_STREQ(back.data() + c.field, value.c_str());

        // A buffer one byte shorter than the record must be refused by the call itself, without
        // waiting for an event.
        std::vector<char> shorter(std::size_t(size - 1), 0);
        EXPECT_EQ(Olvar_Client_SetDeviceConfig(m_id, c.channel, c.kind, shorter.data(), size - 1), -1);
    }
}

TEST_F(ConfigExportTest, PtzCommandsReachTheCameraAndPresetsAreKept)
{
    ShowLive();
    // The preset store is keyed by device and channel: device 7 with channel 1 gives "7:1".
    const QString key = QString("%1:%2").arg(m_id).arg(kChannel);
    // Preset commands report nothing back: the device and the preset store show their effect.
    EXPECT_EQ(Olvar_Client_SendPTZCommand(kLiveWindow, PTZControlType_AddPoint, 0, 5), 1);
    EXPECT_EQ(Olvar_Client_SendPTZCommand(kLiveWindow, PTZControlType_AddPoint, 0, 6), 1);
    ASSERT_TRUE(WaitFor([&] { return PresetCount(key) == 2; }));
    EXPECT_EQ(m_sim->Ptz(0, kChannel).lastCommand, PTZControlType_AddPoint);
    EXPECT_EQ(m_sim->Ptz(0, kChannel).param1, 6);

    // Going to a preset leaves the stored count at 2, so the wait has to watch the simulator's
    // command counter instead.
    const int before = m_sim->Ptz(0, kChannel).commands;
    EXPECT_EQ(Olvar_Client_SendPTZCommand(kLiveWindow, PTZControlType_GotoPoint, 0, 5), 1);
    ASSERT_TRUE(WaitFor([&] { return m_sim->Ptz(0, kChannel).commands == before + 1; }));
    EXPECT_EQ(m_sim->Ptz(0, kChannel).lastCommand, PTZControlType_GotoPoint);
    EXPECT_EQ(m_sim->Ptz(0, kChannel).param1, 5);
    EXPECT_EQ(PresetCount(key), 2u) << "calling a preset keeps it";

    EXPECT_EQ(Olvar_Client_SendPTZCommand(kLiveWindow, PTZControlType_DelPoint, 0, 6), 1);
    ASSERT_TRUE(WaitFor([&] { return PresetCount(key) == 1; }));

    // A direction command that is not a stop reports the device's answer: command 0, accepted.
    EXPECT_EQ(Direction(0, 4, 0), (std::pair<int32_t, intptr_t>{0, 0}));
    EXPECT_EQ(m_sim->Ptz(0, kChannel).lastCommand, 0);
    EXPECT_FALSE(m_sim->Ptz(0, kChannel).stopped);
}

TEST_F(ConfigExportTest, DeviceLogPagesArriveAsEntriesAndButtonStates)
{
    // Every configuration write leaves one log entry on the device: a full page and one more.
    std::vector<char> dot = {1};
    const std::size_t writes = Events(Msg_DeviceRemoteConfig, DeviceRemoteConfig_SetConfig).size();
    // The <= makes 129 writes, with i running from 0 to 128.
    for (int i = 0; i <= kLogPage; ++i)
        ASSERT_EQ(Olvar_Client_SetDeviceConfig(m_id, 0, DeviceConfig_CHANNELTILE_DOT, dot.data(), 1), 1);
    // The count exceeds writes + 128 only once the 129th set event is in, so the log is complete
    // before it is queried.
    ASSERT_TRUE(WaitFor([&] {
        return Events(Msg_DeviceRemoteConfig, DeviceRemoteConfig_SetConfig).size() > writes + kLogPage;
    }));

    // A name that no device has also returns 0. The first button event below must still be the one
    // for "cam", which its device check confirms.
    EXPECT_EQ(Olvar_Client_QueryDeviceLogInfo("nobody", 0, 0, 0, INT32_MAX, 0), 0);
    EXPECT_EQ(Olvar_Client_QueryDeviceLogInfo("cam", 0, 0, 0, INT32_MAX, 0), 0);
    Event buttons{};
    ASSERT_TRUE(NextEvent(Msg_DeviceControl, DeviceControlEvent_QueryDeviceLog_GetBtnState, 0, buttons));
    EXPECT_EQ(buttons.device, m_id);
    EXPECT_EQ(buttons.value1, 0) << "no previous page";
    EXPECT_EQ(buttons.value2, 1) << "a next page may exist";
    // Taken after the button event, so the test relies on a page's entries being posted before its
    // button state.
    const auto first = Events(Msg_DeviceControl, DeviceControlEvent_QueryDeviceLog);
    ASSERT_EQ(first.size(), std::size_t(kLogPage));
    for (const Event& e : first) {
        EXPECT_EQ(e.device, m_id);
        // Each entry event repeats the number of entries on its page, here 128.
        EXPECT_EQ(e.value2, kLogPage);
    }
    Olvar_LogInfo entry{};
    ASSERT_EQ(first.front().payload.size(), sizeof entry);
    std::memcpy(&entry, first.front().payload.data(), sizeof entry);
    EXPECT_EQ(entry.lDevID, m_id);

    // The last argument selects the page: 0 asked for the first one and 2 asks for the one after
    // it. Index 1 in the wait below skips the button event of the first query.
    EXPECT_EQ(Olvar_Client_QueryDeviceLogInfo("cam", 0, 0, 0, INT32_MAX, 2), 0);
    ASSERT_TRUE(NextEvent(Msg_DeviceControl, DeviceControlEvent_QueryDeviceLog_GetBtnState, 1, buttons));
    EXPECT_EQ(buttons.value1, 1) << "a previous page";
    // The events of both queries add up here, so more than 128 means that the second page
    // delivered at least one entry.
    EXPECT_GT(Events(Msg_DeviceControl, DeviceControlEvent_QueryDeviceLog).size(), std::size_t(kLogPage));
}

TEST_F(ConfigExportTest, RebootAndClockReportTheirResults)
{
    // The clock starts at 1000, so a value above 1000000000 afterwards can only come from the
    // synchronisation.
    m_sim->SetDeviceTime(0, 1000);
    EXPECT_EQ(Olvar_Client_SycDeviceTime(m_id), 1);
    Event e{};
    ASSERT_TRUE(NextEvent(Msg_DeviceControl, DeviceControlEvent_SynSystemTime, 0, e));
    EXPECT_EQ(e.device, m_id);
    EXPECT_EQ(e.value2, 1);
    EXPECT_GT(m_sim->DeviceTime(0), 1000000000);

    EXPECT_EQ(Olvar_Client_RebootDevice(m_id), 1);
    ASSERT_TRUE(NextEvent(Msg_DeviceControl, DeviceControlEvent_Reboot, 0, e));
    EXPECT_EQ(e.device, m_id);
    EXPECT_EQ(e.value2, 1);
    // The device answers before it starts its reboot.
    EXPECT_TRUE(WaitFor([&] { return m_sim->Reboots(0) == 1; })) << m_sim->Reboots(0);
}

TEST_F(ConfigExportTest, AnUpgradeRunsToItsEndEvent)
{
    const QString path = home() + "/firmware.bin";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The eight header bytes are followed by 65528 filler bytes, so the file is exactly the 65536
    // bytes announced in the upgrade calls.
    QByteArray bytes("DEVSIMFW");
    bytes.append(QByteArray(kFirmwareBytes - bytes.size(), 'f'));
    file.write(bytes);
    file.close();
    // Held in a variable because both upgrade calls take a pointer into it.
    const QByteArray local = path.toLocal8Bit();

    EXPECT_EQ(
        Olvar_Client_StartDeviceUpgrade(m_id, local.constData(), kFirmwareBytes, UpgradeType_LocalUpgrade),
        1);
    // Failure ends the wait as well, so a failed upgrade is reported by the status check below and
    // not by a timeout.
    auto ended = [&] {
        for (const Event& e : Events(Msg_DeviceRemoteConfig, DeviceRemoteConfig_Upgrade))
            if (e.text1 == UpgradeStatus_UpgradeSuccess || e.text1 == UpgradeStatus_UpgradeFailed)
                return true;
        return false;
    };
    ASSERT_TRUE(WaitFor(ended));
    const auto reports = Events(Msg_DeviceRemoteConfig, DeviceRemoteConfig_Upgrade);
    // The reports must open with the start status and close with success at 100 in value2.
    EXPECT_EQ(reports.front().text1, UpgradeStatus_StartUpgrade);
    EXPECT_EQ(reports.back().device, m_id);
    EXPECT_EQ(reports.back().value1, UpgradeType_LocalUpgrade);
    EXPECT_EQ(reports.back().text1, UpgradeStatus_UpgradeSuccess);
    EXPECT_EQ(reports.back().value2, 100);
    EXPECT_EQ(m_sim->Upgrades(0), 1);

    // A null list with a count of 0 is accepted, whereas null with a count of 2 is refused in the
    // bad input test. The batch is over when a report with device -1 arrives; back() has an
    // element to return because the first upgrade already left reports.
    EXPECT_EQ(Olvar_Client_StartDeviceBatchUpgrade(local.constData(), kFirmwareBytes, nullptr, 0), 1);
    ASSERT_TRUE(WaitFor([&] {
        const auto all = Events(Msg_DeviceRemoteConfig, DeviceRemoteConfig_Upgrade);
        return all.back().device == -1;
    }));
    const Event last = Events(Msg_DeviceRemoteConfig, DeviceRemoteConfig_Upgrade).back();
    EXPECT_EQ(last.value1, UpgradeType_BatchUpgrade);
    EXPECT_EQ(last.value3, UINT32_MAX);
}

TEST_F(ConfigExportTest, FishEyeModeIsWrittenToTheDevice)
{
    // Returns the second 32-bit value of the stored record. INT32_MIN stands for a missing record
    // or one shorter than 8 bytes, and no case below expects it.
    auto stored = [&] {
        const auto record = m_sim->Config(0, kFishEyeCommand, -1);
        int32_t value = INT32_MIN;
        if (record && record->size() >= 2 * sizeof(int32_t))
            std::memcpy(&value, record->data() + sizeof(int32_t), sizeof value);
        return value;
    };
    // Pairs each mode with the value the device must hold: mode 1 gives 10 and mode 0 gives 9. All
    // five values differ, so a wait cannot succeed on what the previous case stored.
    const struct
    {
        int mode;
        int32_t value;
    } cases[] = {{1, 10}, {2, 6}, {3, 0}, {4, 3}, {0, 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(Olvar_Client_SetFishEyeMode(m_id, 0, c.mode), 1);
        EXPECT_TRUE(WaitFor([&] { return stored() == c.value; })) << "mode " << c.mode;
    }
}

TEST_F(ConfigExportTest, BadInputIsRefusedWithoutACrash)
{
    std::vector<char> record(std::size_t(olvarConfigRecordSize(DeviceConfig_System)), 0);
    const std::string longPath(300, 'p');
    // Holds a single id, so the call given kMaxBatchDevices + 1 has to refuse the count before it
    // walks the list.
    int ids[1] = {m_id};
    Olvar_AlarmArmConfig arm{};
    struct Case
    {
        const char* what;
        // Wrapping each call lets one loop run functions with different parameters. The lambdas
        // capture by reference, so the locals above must outlive the table.
        std::function<int()> call;
        int expected;
    };
    // Refusals return -1 at once. The two alarm arm calls at the end differ: they return 0, even
    // when the set is given a null record.
    const std::vector<Case> cases = {
        {"get null",
         [&] { return Olvar_Client_GetDeviceConfig(m_id, 0, DeviceConfig_System, nullptr, 8, 0); }, -1},
        {"get negative size",
         [&] { return Olvar_Client_GetDeviceConfig(m_id, 0, DeviceConfig_System, record.data(), -4, 0); },
         -1},
        {"set null", [&] { return Olvar_Client_SetDeviceConfig(m_id, 0, DeviceConfig_System, nullptr, 8); },
         -1},
        {"set negative size",
         [&] { return Olvar_Client_SetDeviceConfig(m_id, 0, DeviceConfig_System, record.data(), -1); }, -1},
        {"v2 other kind",
         [&] { return Olvar_Client_GetDeviceConfig_V2(m_id, 0, DeviceConfig_System, nullptr, 0, 0); }, -1},
        {"v2 set null",
         [&] { return Olvar_Client_SetDeviceConfig_V2(m_id, 0, DeviceConfig_DigitalChannel, nullptr, 0); },
         -1},
        {"bit rate null",
         [&] { return Olvar_Client_GetDeviceEncodeConfigBitRateValue(m_id, 0, nullptr, 0, 0, nullptr); }, -1},
        {"frame change null",
         [&] {
             return Olvar_Client_GetDeviceEncodeConfigBitRateValueByFrameChanged(m_id, 0, record.data(), 0,
                                                                                 nullptr, 0, nullptr);
         },
         -1},
        {"wifi null", [&] { return Olvar_Client_SearchWifiDevices(m_id, 0, nullptr); }, -1},
        {"names null", [&] { return Olvar_Client_GetChannelName(m_id, nullptr); }, -1},
        {"decoder null", [&] { return Olvar_Client_GetDecoderStatus(m_id, nullptr); }, -1},
        {"fisheye channel", [&] { return Olvar_Client_SetFishEyeMode(m_id, -1, 1); }, -1},
        {"upgrade null", [&] { return Olvar_Client_StartDeviceUpgrade(m_id, nullptr, 10, 0); }, -1},
        {"upgrade long path", [&] { return Olvar_Client_StartDeviceUpgrade(m_id, longPath.c_str(), 10, 0); },
         -1},
        {"upgrade type", [&] { return Olvar_Client_StartDeviceUpgrade(m_id, "/tmp/f", 10, 7); }, -1},
        {"batch null list", [&] { return Olvar_Client_StartDeviceBatchUpgrade("/tmp/f", 10, nullptr, 2); },
         -1},
        {"batch negative count", [&] { return Olvar_Client_StartDeviceBatchUpgrade("/tmp/f", 10, ids, -1); },
         -1},
        {"batch too many",
         [&] {
             return Olvar_Client_StartDeviceBatchUpgrade("/tmp/f", 10, ids,
                                                         CConfigureHandle::kMaxBatchDevices + 1);
         },
         -1},
        {"log page action", [&] { return Olvar_Client_QueryDeviceLogInfo("cam", 0, 0, 0, 1, 3); }, -1},
        {"ptz negative window", [&] { return Olvar_Client_SendPTZCommand(-1, 0, 1, 0); }, -1},
        {"ptz window not live", [&] { return Olvar_Client_SendPTZCommand(kLiveWindow, 0, 1, 0); }, -1},
        {"ptz window out of range", [&] { return Olvar_Client_SendPTZCommand(100000, 0, 1, 0); }, -1},
        {"arm get", [&] { return Olvar_Client_GetAlarmArmConfig(m_id, 0, 0, &arm); }, 0},
        {"arm set", [&] { return Olvar_Client_SetAlarmArmConfig(m_id, 0, 0, nullptr); }, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.what;

    // Done only after the table, because the case for a window that is not live needs the window
    // untouched. With the window live, the command number 99 is what causes the refusal.
    ShowLive();
    EXPECT_EQ(Olvar_Client_SendPTZCommand(kLiveWindow, 99, 1, 0), -1) << "a command no route handles";
    // A return of -1 alone would not show that nothing was sent, so the simulator's counters and
    // the log events are checked too.
    EXPECT_EQ(m_sim->Ptz(0, kChannel).commands, 0);
    EXPECT_EQ(m_sim->Upgrades(0), 0);
    EXPECT_TRUE(Events(Msg_DeviceControl, DeviceControlEvent_QueryDeviceLog).empty());
}

} // namespace
