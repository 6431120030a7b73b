/*
 * Checks which buffer the engine uses for device configuration calls whose results arrive later.
 * Each test logs in to one simulated device, starts a get or a set, and waits for the matching
 * remote config event. A set must work from the bytes present when it was called, while a get
 * writes into the caller's own memory, which therefore has to outlive the event.
 */
#include "DeviceTestKit.h"
#include "ExportsFixture.h"
#include "OlvarConfigSystem.h"
#include "OlvarConfigTypes.h"
#include "logic/CConfigureMdl.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kNameField = offsetof(tagOlvar_GeneralConfig, stConfigNormal.sMachineName);

class ConfigCallerBufferTest : public ExportsFixture
{
protected:
    void SetUp() override
    {
        ExportsFixture::SetUp();
        LoginAdmin();
        m_id = AddSimDevice("dev");
        // GoogleTest skips the test body after a fatal failure in SetUp, so the tests can take
        // m_id as a logged-in device.
        ASSERT_GT(m_id, 0);
        ASSERT_TRUE(LoginThroughEngine(m_id));
    }

    // The general record as the device holds it, read into a buffer the host keeps until the event.
    std::vector<char> Read()
    {
        std::vector<char> record(sizeof(tagOlvar_GeneralConfig), 0);
        // Counted before the call, so an event left by an earlier read cannot end the wait.
        const int before = Count(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetConfig);
        EXPECT_EQ(
            Olvar_Client_GetDeviceConfig(m_id, 0, DeviceConfig_System, record.data(), int(record.size()), 0),
            1);
        EXPECT_TRUE(WaitEvent(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetConfig, before + 1));
        return record;
    }

    int32_t m_id = 0;
};

TEST_F(ConfigCallerBufferTest, ASetTakesTheRecordAsItWasWhenCalledAndLeavesTheBufferFree)
{
    std::vector<char> record = Read();
    std::strcpy(record.data() + kNameField, "Atrium");
    auto buffer = std::make_unique<char[]>(record.size());
    std::memcpy(buffer.get(), record.data(), record.size());

    const int before = Count(Msg_DeviceRemoteConfig, DeviceRemoteConfig_SetConfig);
    ASSERT_EQ(Olvar_Client_SetDeviceConfig(m_id, 0, DeviceConfig_System, buffer.get(), int(record.size())),
              1);
    // The host changes and frees its buffer at once; the engine must not read it any more.
    std::memset(buffer.get(), 'Z', record.size());
    buffer.reset();
    ASSERT_TRUE(WaitEvent(Msg_DeviceRemoteConfig, DeviceRemoteConfig_SetConfig, before + 1));

    const std::vector<char> back = Read();
    // A late read of the buffer would have stored Z bytes or freed memory instead of the name.
    EXPECT_STREQ(back.data() + kNameField, "Atrium");
    EXPECT_EQ(CConfigureMdl::KeptCallerCopies(), 0u) << "the module dropped its copy";
}

TEST_F(ConfigCallerBufferTest, AGetStillFillsTheCallersBufferWhichItsEventCarries)
{
    std::vector<char> record = Read();
    std::strcpy(record.data() + kNameField, "Lobby");
    ASSERT_EQ(Olvar_Client_SetDeviceConfig(m_id, 0, DeviceConfig_System, record.data(), int(record.size())),
              1);
    ASSERT_TRUE(WaitEvent(Msg_DeviceRemoteConfig, DeviceRemoteConfig_SetConfig));
    EXPECT_STREQ(Read().data() + kNameField, "Lobby");
}

TEST_F(ConfigCallerBufferTest, CopiesOfRequestsThatNeverRanGoWithTheEngine)
{
    std::vector<char> record(sizeof(tagOlvar_GeneralConfig), 0);
    // With the engine shut down, the set below still returns 1 but has nothing to run it; the Init
    // and UnInit pair after it must release the copy.
    ASSERT_EQ(Olvar_Client_UnInit(), 0);
    ASSERT_EQ(Olvar_Client_SetDeviceConfig(m_id, 0, DeviceConfig_System, record.data(), int(record.size())),
              1);
    ASSERT_EQ(Olvar_Client_Init(nullptr, nullptr, nullptr, OlvarClientType_Korvi), 0);
    ASSERT_EQ(Olvar_Client_UnInit(), 0);
    EXPECT_EQ(CConfigureMdl::KeptCallerCopies(), 0u);
}

} // namespace
