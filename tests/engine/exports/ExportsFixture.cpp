/*
 * Runs the engine in a temporary home for each test and collects its callback events, which tests
 * count or wait for. The callback and the test share the event list under one mutex. The home and
 * the discovery port must be set before the engine starts, and the engine must stop before the
 * home goes.
 */
#include "ExportsFixture.h"

#include "CIniSettings.h"
#include "WaitFor.h"

#include "DevsimProtocol.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {
// A loopback port nobody listens on: a search there is refused at once instead of waiting for
// whichever simulator might hold the default port on this machine.
uint16_t ClosedUdpPort()
{
    // The port is left at 0 in the zeroed address, so the system picks a free one; getsockname
    // reads it back before the socket is closed.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    ::close(fd);
    return ntohs(addr.sin_port);
}
} // namespace

void ExportsFixture::SetUp()
{
    TempHome::SetUp();
    ::setenv(devsim::kDiscoveryPortEnv, std::to_string(ClosedUdpPort()).c_str(), 1);
    // The fixture itself is the user pointer, which Record casts back.
    ASSERT_EQ(Olvar_Client_Init(nullptr, &ExportsFixture::Record, this, OlvarClientType_Korvi), 0);
}

void ExportsFixture::TearDown()
{
    // Ends the callbacks while the fixture that receives them still exists.
    Olvar_Client_UnInit();
    TempHome::TearDown();
}

void ExportsFixture::Record(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t value2,
                            char*, char*, uint32_t, void* user)
{
    auto* self = static_cast<ExportsFixture*>(user);
    std::lock_guard lock(self->m_mutex);
    self->m_events.push_back({kind, event, device, value1, value2});
}

// Counts from the start of the engine, since events are never removed.
int ExportsFixture::Count(int32_t kind, int32_t event)
{
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const Event& e : m_events)
        n += e.kind == kind && e.event == event;
    return n;
}

bool ExportsFixture::WaitEvent(int32_t kind, int32_t event, int count)
{
    // The mutex is taken for each count and not across the wait, so Record can add events in
    // between.
    return WaitFor([&] { return Count(kind, event) >= count; });
}

void ExportsFixture::LoginAdmin()
{
    ASSERT_EQ(Olvar_Client_UserLogin("admin", kAdminPassword, Account_Local, nullptr), 1);
    ASSERT_TRUE(WaitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_GetLoginLogInfo));
}

void ExportsFixture::SetCloudPorts(uint16_t accountPort, uint16_t updatePort)
{
    CIniSettings settings(home() + "/config.ini");
    settings.setValue("Cloud/ServerPort", accountPort);
    settings.setValue("Cloud/UpdateAddress", "127.0.0.1");
    settings.setValue("Cloud/UpdatePort", updatePort);
    ASSERT_TRUE(settings.sync());
}
