/*
 * Drives talk and device control sessions against a simulated device, with a fake audio capture
 * taking the place of a real one. The talk tests push 16-bit samples through the session's static
 * capture callback, then read what the simulator received; the first compares it byte by byte with
 * a separate A-law encoder. A nonzero talk handle marks a running talk, and StopTalk sets it back
 * to 0. Other tests edit the device's entry in the shared data centre to check when calls are
 * refused.
 */
#include "FakeTalkCapture.h"
#include "SessionFixture.h"
#include "WaitFor.h"
#include "session/CDevControlSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// ITU-T G.711 A-law of one 16-bit sample, from the standard's segment rule.
uint8_t ReferenceAlaw(int16_t sample)
{
    int value = sample >> 3; // 13-bit magnitude
    uint8_t sign = 0x80;
    if (value < 0) {
        // Folding with -value - 1 keeps negative samples in the same 0 to 4095 range as positive
        // ones: -32768 shifts to -4096 and becomes 4095, and -1 becomes 0.
        value = -value - 1;
        sign = 0;
    }
    // Segment n ends at (0x20 << n) - 1, so at 31, 63, 127 and on up to 4095. Sample 32767 has the
    // value 4095, which gives segment 7, low bits 15 and code 0x7F; the sign bit and the XOR turn
    // it into 0xAA.
    int segment = 0;
    while (segment < 8 && value > (0x20 << segment) - 1)
        ++segment;
    uint8_t code;
    if (segment >= 8)
        code = 0x7F;
    else
        code = uint8_t((segment << 4) | ((segment < 2 ? value >> 1 : value >> segment) & 0x0F));
    return uint8_t((code | sign) ^ 0x55);
}

class DevControlSessionTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        m_capture.Install();
    }

    FakeTalkCapture m_capture;
};

TEST_F(DevControlSessionTest, CapturedAudioReachesTheDeviceAsAlawFrames)
{
    const std::vector<int32_t> ids = StartDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    CDevControlSession session(QString::number(ids[0]), ids[0]);
    ASSERT_TRUE(session.StartTalk());
    ASSERT_NE(session.m_lTalkHandle.load(), 0u);

    std::vector<int16_t> pcm(320);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = int16_t(std::lround(30000 * std::sin(double(i) * 0.11)) - (i % 7) * 3);
    // The two extremes test the top segment, and the pair around zero tests the sign: both have
    // magnitude 0, yet 0 encodes to 0xD5 and -1 to 0x55.
    pcm[0] = -32768;
    pcm[1] = 32767;
    pcm[2] = 0;
    pcm[3] = -1;
    CDevControlSession::CollectionDataCallback(reinterpret_cast<const uint8_t*>(pcm.data()), 640,
                                               reinterpret_cast<intptr_t>(&session));
    ASSERT_TRUE(WaitFor([&] { return m_sim->TalkDataReceived(0).size() >= 328; }));
    const std::vector<uint8_t> frame = m_sim->TalkDataReceived(0);
    ASSERT_EQ(frame.size(), 328u);
    // The last two bytes hold the payload length, low byte first: 0x0140 is 320, one A-law byte
    // per sample, and the 8 header bytes bring the frame to 328.
    const std::vector<uint8_t> header = {0x00, 0x00, 0x01, 0xFA, 0x0E, 0x02, 0x40, 0x01};
    EXPECT_TRUE(std::equal(header.begin(), header.end(), frame.begin()));
    for (std::size_t i = 0; i < pcm.size(); ++i)
        ASSERT_EQ(frame[8 + i], ReferenceAlaw(pcm[i])) << "sample " << i << " = " << pcm[i];

    // The device's audio arrives for this talk only.
    EXPECT_FALSE(
        session.DealTalkData(int32_t(session.m_lTalkHandle) + 1, reinterpret_cast<char*>(pcm.data()), 8));
    EXPECT_TRUE(session.StopTalk());
    EXPECT_EQ(session.m_lTalkHandle.load(), 0u);
}

TEST_F(DevControlSessionTest, StoppingAnIdleDeviceLeavesAnotherDevicesTalkRunning)
{
    const std::vector<int32_t> ids = StartDevices(2);
    ASSERT_EQ(ids.size(), 2u);
    CDevControlSession talking(QString::number(ids[0]), ids[0]);
    CDevControlSession idle(QString::number(ids[1]), ids[1]);
    ASSERT_TRUE(talking.StartTalk());
    ASSERT_TRUE(m_capture.Running());
    ASSERT_EQ(m_capture.User(), reinterpret_cast<intptr_t>(&talking));

    // As the device-broken check does for a device that went offline.
    EXPECT_TRUE(idle.StopTalk());
    EXPECT_TRUE(m_capture.Running()) << "the other device's capture runs on";
    // The same header with a payload length of 0, so no samples need to follow it.
    uint8_t audio[8] = {0, 0, 1, 0xFA, 0x0E, 0x02, 0, 0};
    EXPECT_TRUE(
        talking.DealTalkData(int32_t(talking.m_lTalkHandle), reinterpret_cast<char*>(audio), sizeof audio))
        << "and its talk port still plays";

    EXPECT_TRUE(talking.StopTalk());
    EXPECT_FALSE(m_capture.Running());
}

TEST_F(DevControlSessionTest, TalkNeedsALoggedInOwnDevice)
{
    const std::vector<int32_t> ids = StartDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    CDevControlSession session(QString::number(ids[0]), ids[0]);
    CDataCenter::Instance()->SetDevStatus(uint32_t(ids[0]), 0);
    EXPECT_FALSE(session.StartTalk());
    // Putting the login status back leaves the vendor as the reason for the next refusal.
    CDataCenter::Instance()->SetDevStatus(uint32_t(ids[0]), Dev_Logined);
    CDataCenter::Instance()->ChangeDevcInfo(ids[0],
                                            [&](Olvar_DeviceInfo& d) { d.vendorType = DeviceVendor_DH; });
    EXPECT_FALSE(session.StartTalk());
    CDevControlSession unknown("none", 9999);
    EXPECT_FALSE(unknown.StartTalk());
    // The two calls differ for an id that was not started here: reboot reports success, clock
    // setting does not. A started device whose login handle is 0 fails both, as the last test
    // checks.
    EXPECT_TRUE(unknown.RebootDevice());
    EXPECT_FALSE(unknown.SynDeviceTime());
}

TEST_F(DevControlSessionTest, DeviceThatDropsMidTalkStopsCleanly)
{
    const std::vector<int32_t> ids = StartDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    CDevControlSession session(QString::number(ids[0]), ids[0]);
    ASSERT_TRUE(session.StartTalk());
    std::vector<int16_t> pcm(320, 100);
    const auto capture = [&] {
        CDevControlSession::CollectionDataCallback(reinterpret_cast<const uint8_t*>(pcm.data()), 640,
                                                   reinterpret_cast<intptr_t>(&session));
    };
    capture();
    ASSERT_TRUE(WaitFor([&] { return m_sim->TalkDataReceived(0).size() >= 328; }))
        << "the talk carries sound before the drop";

    m_sim->StopDevice(0);
    // This block comes after the drop and may or may not be counted, so the checks below ask for
    // at least the first frame and a whole multiple of 328.
    capture();
    session.StopTalk();
    EXPECT_EQ(session.m_lTalkHandle.load(), 0u);
    const std::size_t received = m_sim->TalkDataReceived(0).size();
    EXPECT_GE(received, 328u);
    EXPECT_EQ(received % 328, 0u) << "only whole frames reach the device";
}

TEST_F(DevControlSessionTest, ClockAndRebootThenLoginAgain)
{
    const std::vector<int32_t> ids = StartDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    CDevControlSession session(QString::number(ids[0]), ids[0]);
    EXPECT_TRUE(session.SynDeviceTime());
    EXPECT_LE(std::llabs(m_sim->DeviceTime(0) - int64_t(std::time(nullptr))), 2);

    ASSERT_TRUE(session.RebootDevice());
    // The device answers before it goes down, so its count can trail the answer.
    EXPECT_TRUE(WaitFor([&] { return m_sim->Reboots(0) == 1; }));
    // Login is tried only once the simulator reports the device online, and again on each poll
    // until it succeeds.
    ASSERT_TRUE(WaitFor([&] { return m_sim->IsOnline(0) && Login(ids[0]); }));

    CDataCenter::Instance()->ChangeDevcInfo(ids[0], [&](Olvar_DeviceInfo& d) { d.loginHandle = 0; });
    EXPECT_FALSE(session.RebootDevice());
    EXPECT_FALSE(session.SynDeviceTime());
}

} // namespace
