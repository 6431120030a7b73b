/*
 * Drives the public client calls against the simulated cloud server while it closes, stalls or
 * sends bad replies, and pins the error code that each call returns. Run sets a fault on the
 * shared simulator, makes the call and compares the result, then clears the fault and registers
 * once more. Most of the call helpers also check that the caller's buffers hold what they should
 * after the failure.
 */
#include "CloudSimFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using Fault = CCloudSim::Fault;

struct HostileCase
{
    const char* name;
    Fault fault;
    std::function<int()> call;
    int expected;
};

// Seed creates no "dave", so a registration under this name can succeed once the fault is gone.
int Register()
{
    return OlvCloudClient_UserRegister("dave", "dpw", "");
}

int ListDevices()
{
    // The call gets no buffer length, so the buffer has room for OlvCloudClient_MaxDevices
    // records. The marker in the first one shows that a failed call wrote nothing there.
    std::vector<UserInfo> info(OlvCloudClient_MaxDevices);
    std::strcpy(info[0]._devId, "untouched");
    const int result =
        OlvCloudClient_GetDeviceByUserName(reinterpret_cast<char*>(info.data()), "alice", "pw");
    EXPECT_EQ(FieldOf(info[0]._devId), "untouched");
    return result;
}

int State()
{
    return OlvCloudClient_GetDeviceState("SN1", "alice", "pw");
}

// After the handshake every result byte is 0xFF, whatever the request connection brings.
int States()
{
    const char* serials[] = {"SN1", "SN2"};
    // Starts at 0, so the 0xFF found afterwards must have been written by the call.
    char states[2] = {};
    const int result = OlvCloudClient_GetDevicesState(serials, 2, states, "alice", "pw");
    EXPECT_EQ(static_cast<unsigned char>(states[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(states[1]), 0xFF);
    return result;
}

int Update()
{
    Movari movari{};
    std::strcpy(movari.APPVision, "2.0.0");
    const int result = OlvCloudClient_TestUpdate(&movari, nullptr, 0);
    EXPECT_EQ(FieldOf(movari.APPVision), "2.0.0");
    return result;
}

} // namespace

class CloudHostileServerTest : public CloudSimTest
{
protected:
    void SetUp() override
    {
        // The base class starts the simulator, whose port is used in the next line, so it must run
        // first.
        CloudSimTest::SetUp();
        UseUpdateServer(m_sim.port());
    }
    void Run(const std::vector<HostileCase>& cases)
    {
        for (const HostileCase& c : cases) {
            SCOPED_TRACE(c.name);
            m_sim.setFault(c.fault);
            EXPECT_EQ(c.call(), c.expected);
        }
        // Without this the last case's fault would still hit the registration below.
        m_sim.setFault(Fault::None);
        // Nothing the server did left the library unable to work with it.
        EXPECT_EQ(Register(), 1);
    }
};

TEST_F(CloudHostileServerTest, ServerThatClosesOrAnswersGarbage)
{
    Run({
        {"handshake closed", Fault::HandshakeClose, Register, -30},
        {"handshake closed, list", Fault::HandshakeClose, ListDevices, -30},
        {"wrong challenge", Fault::WrongChallenge, Register, -30},
        {"wrong challenge, states", Fault::WrongChallenge,
         [] {
             const char* serials[] = {"SN1"};
             char state = 0;
             const int result = OlvCloudClient_GetDevicesState(serials, 1, &state, "alice", "pw");
             // A failed handshake returns before the result bytes are set, so the 0 stays, unlike
             // in States.
             EXPECT_EQ(state, 0);
             return result;
         },
         -30},
        {"request closed", Fault::RequestClose, Register, -6},
        {"request closed, list", Fault::RequestClose, ListDevices, -1},
        {"request closed, state", Fault::RequestClose, State, -1},
        {"request closed, states", Fault::RequestClose, States, -1},
        {"request closed, update", Fault::RequestClose, Update, 0},
        {"garbage", Fault::RequestGarbage, Register, -6},
        {"garbage, list", Fault::RequestGarbage, ListDevices, -1},
        {"garbage, update", Fault::RequestGarbage, Update, 0},
        {"over-long reply", Fault::RequestOverlong, Register, -1},
        {"over-long reply, list", Fault::RequestOverlong, ListDevices, -1},
        {"over-long reply, update", Fault::RequestOverlong, Update, -1},
        {"deep XML, list", Fault::RequestDeepXml, ListDevices, -1},
        {"deep XML, update", Fault::RequestDeepXml, Update, -1},
    });
}

// Each silent case waits out its time-out, so they run as tests of their own.
TEST_F(CloudHostileServerTest, SilentHandshakeTimesOut)
{
    Run({{"silent handshake", Fault::HandshakeSilent, Register, -30}});
}

TEST_F(CloudHostileServerTest, SilentRequestTimesOut)
{
    Run({{"silent request", Fault::RequestSilent, Register, -12}});
}

TEST_F(CloudHostileServerTest, SilentRequestTimesOutInTheDeviceList)
{
    // The list call reports the time-out as -22, where registration gives -12.
    Run({{"silent request, list", Fault::RequestSilent, ListDevices, -22}});
}

TEST_F(CloudHostileServerTest, SlowButTimelyReplyIsRead)
{
    // 2000 stays below the 5000 that the fixture passes to OlvCloudClient_Init, so the reply still
    // counts.
    m_sim.setReplyDelay(2000);
    EXPECT_EQ(Register(), 1);
    EXPECT_TRUE(m_sim.account("dave"));
}
