/*
 * Runs one engine per test in a temporary home and gathers its events in m_log, which the tests
 * count, wait on or read. SetUp prepares the home and the search port before starting the engine,
 * and TearDown undoes this in reverse. LoginAdmin, RestartEngine and AddSimDevice build on that
 * running engine.
 */
#include "ExportsFixture.h"

#include "CIniSettings.h"
#include "DeviceTestKit.h"
#include "WaitFor.h"

#include "DevsimProtocol.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {
// A loopback port nobody listens on: a search there is refused at once instead of waiting for
// whichever simulator might hold the default port on this machine.
uint16_t ClosedUdpPort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    // The port stays 0, so bind picks a free one and getsockname reads it back. Closing the socket
    // then leaves that port without a listener.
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
    // The home and the port variable have to be in place before the engine starts and can read
    // them.
    TempHome::SetUp();
    ::setenv(devsim::kDiscoveryPortEnv, std::to_string(ClosedUdpPort()).c_str(), 1);
    StartEngine();
}

void ExportsFixture::StartEngine()
{
    ASSERT_EQ(Olvar_Client_Init(nullptr, &HostEventLog::Callback, &m_log, OlvarClientType_Korvi), 0);
}

void ExportsFixture::TearDown()
{
    // The engine goes first, so it is no longer running when the simulator and the home are taken
    // away.
    Olvar_Client_UnInit();
    m_sim.reset();
    TempHome::TearDown();
}

int ExportsFixture::Count(int32_t kind, int32_t event)
{
    return int(m_log.Count(kind, event));
}

bool ExportsFixture::WaitEvent(int32_t kind, int32_t event, int count)
{
    // Counts from the start of the log, so a caller waiting for a new event must add the earlier
    // count, as LoginAdmin does.
    return WaitFor([&] { return Count(kind, event) >= count; });
}

std::vector<ExportsFixture::Event> ExportsFixture::Events(int32_t kind, int32_t event) const
{
    return m_log.Events(kind, event);
}

bool ExportsFixture::NextEvent(int32_t kind, int32_t event, std::size_t before, Event& out)
{
    return m_log.Next(kind, event, before, out);
}

void ExportsFixture::KeepPayload(int32_t kind, int32_t event, std::size_t bytes)
{
    m_log.KeepPayload(kind, event, bytes);
}

void ExportsFixture::KeepText(int32_t kind, int32_t event)
{
    m_log.KeepText(kind, event);
}

void ExportsFixture::LoginAdmin()
{
    // Read before the login, because the event may arrive before that call returns. After one
    // earlier login this is 1 and the wait is for 2.
    const int loaded = Count(Msg_VideoWindowControl, VideoWindowControlEvent_GetLoginLogInfo);
    ASSERT_EQ(Olvar_Client_UserLogin("admin", kAdminPassword, Account_Local, nullptr), 1);
    ASSERT_TRUE(WaitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_GetLoginLogInfo, loaded + 1));
}

void ExportsFixture::RestartEngine()
{
    // Leaves no user logged in, and keeps the simulator and the events logged so far.
    Olvar_Client_UnInit();
    StartEngine();
}

void ExportsFixture::SetCloudPorts(uint16_t accountPort, uint16_t updatePort)
{
    CIniSettings settings(home() + "/config.ini");
    settings.setValue("Cloud/ServerPort", accountPort);
    settings.setValue("Cloud/UpdateAddress", "127.0.0.1");
    settings.setValue("Cloud/UpdatePort", updatePort);
    ASSERT_TRUE(settings.sync());
}

int32_t ExportsFixture::AddSimDevice(const char* name,
                                     const std::function<void(int, DevsimDeviceConfig&)>& tune)
{
    // Replaces any simulator held before. A missing simulator or a negative code becomes 0, so
    // callers need only test for a value above 0.
    m_sim = StartDevSim(1, tune);
    return m_sim ? std::max(AddDeviceByInterface(*m_sim, 0, name), 0) : 0;
}
