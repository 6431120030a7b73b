// Logins to devices whose replies or service addresses are hostile or broken, through Talpin's exported
// calls.

#include "CDevSim.h"
#include "COnvifDevice.h"
#include "DevsimTestKit.h"
#include "HttpReplyServer.h"
#include "Talpin.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kLoginMs = 6000;

class TalpinLogin : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(ONVIF_SDK_Init(), 1); }
    void TearDown() override { ONVIF_SDK_CleanUp(); }
};

// A reply nested 300,000 deep (2.1 MB) is no reason to crash: the login fails as on any reply that is
// no SOAP answer.
TEST_F(TalpinLogin, ADeeplyNestedReplyIsRefusedAsADeviceError)
{
    HttpReplyServer device(HttpReplyServer::NestedEnvelope(300000));
    ASSERT_NE(device.Port(), 0);
    int32_t error = 0;
    EXPECT_EQ(ONVIF_SDK_Login("127.0.0.1", device.Port(), "admin", "admin", 0, 0, 0, &error), 0);
    EXPECT_EQ(error, COnvifDevice::kDataError);
    EXPECT_GE(device.Requests(), 1);
}

// A port on 127.0.0.250 that takes no connection: its listening queue is full, so a connect waits for
// its time to run out.
class SilentPort
{
public:
    explicit SilentPort(uint16_t port)
    {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.250", &addr.sin_addr);
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
        m_ok = m_listen >= 0 && m_filler >= 0 &&
               ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
               ::listen(m_listen, 0) == 0 &&
               ::connect(m_filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~SilentPort()
    {
        ::close(m_filler);
        ::close(m_listen);
    }
    bool Ok() const { return m_ok; }

private:
    int m_listen = -1;
    int m_filler = -1;
    bool m_ok = false;
};

// A camera behind NAT names its media, PTZ and event services on its private address: that address is
// probed once, within the login's time, and the services are reached on the address dialled.
TEST_F(TalpinLogin, ServicesOnAnAddressThatDoesNotAnswerCostTheLoginItsTimeAtMost)
{
    auto sim = StartDevSim(1, [](int, DevsimDeviceConfig& c) {
        c.vendorType = 1;
        c.channels.assign(1, DevsimChannel{});
        c.onvifServiceHost = "127.0.0.250";
    });
    ASSERT_TRUE(sim);
    SilentPort silent(sim->DevicePort(0));
    ASSERT_TRUE(silent.Ok());
    ASSERT_EQ(ONVIF_SDK_SetConnectParam(kLoginMs, 1), 1);
    int32_t error = 0;
    const auto started = std::chrono::steady_clock::now();
    const int32_t login =
        ONVIF_SDK_Login(sim->DeviceAddress(0).c_str(), sim->DevicePort(0), "admin", "admin", 0, 0, 0, &error);
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_GT(login, 0) << error;
    EXPECT_LT(took, std::chrono::milliseconds(kLoginMs))
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    // The pull point, named on the same address, is reached on the dialled one as well.
    EXPECT_EQ(ONVIF_SDK_AttachAlarm(login), 1);
    EXPECT_EQ(sim->OnvifRequests(0, "CreatePullPointSubscription"), 1u);
    EXPECT_TRUE(WaitFor([&] { return sim->OnvifRequests(0, "PullMessages") >= 1; }, 30000));
    EXPECT_EQ(ONVIF_SDK_DetachAlarm(login), 1);
}

} // namespace
