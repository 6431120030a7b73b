/*
 * Exercises device login from end to end: simulated devices are stored, logged in, refused, cut
 * off, moved to another address and brought back. Outcomes are read from four places, namely the
 * recorded host events, the handler's messages, the stored record and the simulator's own list of
 * logins, because these can change at different moments. The engine works in the background, so a
 * test waits for a condition before it checks details. The address searches replace the network
 * probe with a function, which makes the answers predictable.
 */
#include "FixedText.h"
#include "LogicFixture.h"
#include "WaitFor.h"
#include "global/DataCenterRecords.h"
#include "global/LogicOperate.h"
#include "global/PeerCounts.h"
#include "global/msg/DeviceMsgs.h"
#include "global/msg/MsgCodec.h"
#include "handler/CAppThread.h"
#include "logic/CLogicMdl.h"
#include "logic/CLoginDeviceMdl.h"
#include "store/CDataCenter.h"
#include "store/CGlobalAppData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <string>

namespace {

// Adds two ways to address the engine. RequestLogin sends a request, whose acknowledgement shows
// up in Acks; PostToLogin sends a notification, and the tests read its outcome from the host
// events.
class LoginDeviceMdlTest : public LogicFixture
{
protected:
    // A change of the first simulated device to 127.0.0.30 with the given password.
    tagOlvar_AddrConfig AddressChange(const QString& password) const
    {
        // Serial number and MAC are those of simulated device 0, so this change fits no other
        // device. Fields not set below stay zero.
        tagOlvar_AddrConfig cfg{};
        CopyFixedText(cfg.lanDevInfo.cloudSn, QStringLiteral("DEVSIM0000"));
        CopyFixedText(cfg.lanDevInfo.mac, QString::fromStdString(TestDevice(0).mac));
        CopyFixedText(cfg.lanDevInfo.IP, QStringLiteral("127.0.0.30"));
        CopyFixedText(cfg.lanDevInfo.submask, QStringLiteral("255.0.0.0"));
        cfg.lanDevInfo.TCPPort = m_sim->DevicePort(0);
        CopyFixedText(cfg.UserName, QStringLiteral("admin"));
        CopyFixedText(cfg.Password, password);
        return cfg;
    }

    // Posts a login request as the live view side does.
    void RequestLogin(int32_t id)
    {
        Inner_Msg msg = MakeInnerRequest(LoginDeviceMsg{uint32_t(id)});
        CAppThread::SendLogicMsg(msg);
    }

    template <typename TMsg> void PostToLogin(const TMsg& fields)
    {
        Inner_Msg msg = MakeInnerRequest(fields);
        // Replaces the message type MakeInnerRequest gave it; the fields stay as they were
        // encoded.
        msg.nMsgType = LMT_Notify;
        CAppThread::SendLogicMsg(msg);
    }
};

TEST_F(LoginDeviceMdlTest, AddedDeviceLogsInAndReportsItsResult)
{
    const std::vector<int32_t> ids = AddDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_GT(ids[0], 0);
    ASSERT_TRUE(WaitFor(
        [&] { return !DeviceEvents(Msg_DeviceControl, DeviceControlEvent_Connect, ids[0]).empty(); }));
    // value2 is 1 for a login that worked; the tests of refused logins find the error code in the
    // same field.
    EXPECT_EQ(DeviceEvents(Msg_DeviceControl, DeviceControlEvent_Connect, ids[0])[0].value2, 1);
    ASSERT_TRUE(WaitLoggedIn(ids[0]));
    EXPECT_GT(CDataCenter::Instance()->FindDevcInfo(ids[0]).value().loginHandle, 0);
    EXPECT_STREQ(CDataCenter::Instance()->FindDevcInfo(ids[0]).value().cloudSn, "DEVSIM0000");

    // A login request for a device already in answers at once and reports the status.
    RequestLogin(ids[0]);
    // Waiting for exactly one also shows that the login started by adding the device left no
    // acknowledgement of its own.
    ASSERT_TRUE(WaitFor([&] { return Acks(LOT_Login_Device).size() == 1; }));
    EXPECT_EQ(Acks(LOT_Login_Device)[0].nResult, CLoginDeviceMdl::kAlreadyLoggedIn);
    EXPECT_TRUE(WaitFor([&] { return !Notifies(LOT_Notify_Dev_Status).empty(); }));
}

TEST_F(LoginDeviceMdlTest, CountsADeviceReportsAreHeldToWhatTheRecordsServe)
{
    struct Case
    {
        int32_t reported;
        int32_t kept;
    };
    // Too large is cut to the limit, negative becomes 0, and values from 5 up to the limit itself
    // pass unchanged. The index of a case is also the index of the simulated device that reports
    // it.
    const Case cases[] = {
        {INT32_MAX, PeerCounts::kMaxCount}, {-7, 0}, {5, 5}, {PeerCounts::kMaxCount, PeerCounts::kMaxCount}};
    const int count = static_cast<int>(std::size(cases));
    m_sim = StartDevSim(count, [&](int i, DevsimDeviceConfig& config) {
        config.digitalChannels = cases[i].reported;
        config.channels.assign(i == 0 ? 0 : 1, config.channels.front());
    });
    ASSERT_TRUE(m_sim);
    for (int i = 0; i < count; ++i) {
        const int32_t id = AddDevice(i, QStringLiteral("admin"), QStringLiteral("admin"));
        ASSERT_GT(id, 0);
        ASSERT_TRUE(WaitLoggedIn(id)) << i;
        Olvar_DeviceInfo record;
        ASSERT_TRUE(CDataCenter::Instance()->CopyDevcInfo(id, record));
        EXPECT_EQ(record.digtalChanNum, cases[i].kept) << i;
        // Device 0 has no channels of its own and the others have one, so the analogue count is
        // seen to stay apart from the adjusted digital one.
        EXPECT_EQ(record.analogChanNum, i == 0 ? 0 : 1) << i;
    }
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters and digits. The error is expected both in the host event and in the
// acknowledgements. The vendor comes last with a default, so rows for own devices can leave it
// out.
struct RefusedAccount
{
    const char* name;
    const char* user;
    const char* password;
    int32_t error;
    int32_t vendor = DeviceVendor_Olv;
};

class RefusedLoginTest : public LoginDeviceMdlTest, public ::testing::WithParamInterface<RefusedAccount>
{};

// Follows one account through three stages: the refusal after adding the device, two requests
// refused with the same error, and a login once the stored account is corrected. For
// WrongPassword, OLVAR_CLIENT_ERROR_PASSWORD is expected in the first connect event and in two
// acknowledgements, then kAlreadyLoggedIn in the third.
TEST_P(RefusedLoginTest, FailureEndsTheAttemptAndALaterOneCanSucceed)
{
    const int32_t vendor = GetParam().vendor;
    m_sim = StartDevSim(1, [&](int, DevsimDeviceConfig& c) { c.vendorType = vendor; });
    ASSERT_TRUE(m_sim);
    const int32_t id = AddDevice(0, GetParam().user, GetParam().password, vendor);
    ASSERT_GT(id, 0);
    ASSERT_TRUE(
        WaitFor([&] { return !DeviceEvents(Msg_DeviceControl, DeviceControlEvent_Connect, id).empty(); }));
    // Looks at the first event, as background retries may have added more by now.
    EXPECT_EQ(DeviceEvents(Msg_DeviceControl, DeviceControlEvent_Connect, id)[0].value2, GetParam().error);
    // Accounts that are not plainly wrong are retried in the background, so the status is seen between
    // attempts.
    EXPECT_TRUE(WaitFor([&] { return Status(id) == Dev_LoginOut; }))
        << "a refused login is no longer in progress";

    // Every waiting open hears the refusal, and each may try again.
    RequestLogin(id);
    RequestLogin(id);
    // Two requests sent back to back must give two acknowledgements, even if one attempt serves
    // both.
    ASSERT_TRUE(WaitFor([&] { return Acks(LOT_Login_Device).size() == 2; }));
    for (const Inner_Msg& ack : Acks(LOT_Login_Device))
        EXPECT_EQ(ack.nResult, GetParam().error);
    EXPECT_TRUE(WaitFor([&] { return Status(id) == Dev_LoginOut; }));

    Olvar_DeviceInfo fixed = CDataCenter::Instance()->FindDevcInfo(id).value();
    CopyFixedText(fixed.username, QStringLiteral("admin"));
    CopyFixedText(fixed.password, QStringLiteral("admin"));
    ASSERT_EQ(CDataCenter::Instance()->EditDevInfo(id, &fixed), 0);
    // No login is requested between the edit and this wait, so the engine has to start it by
    // itself.
    ASSERT_TRUE(WaitLoggedIn(id));
    RequestLogin(id);
    ASSERT_TRUE(WaitFor([&] { return Acks(LOT_Login_Device).size() == 3; }));
    // Acknowledgements are kept in order of arrival, so index 2 is the answer to the request just
    // sent.
    EXPECT_EQ(Acks(LOT_Login_Device)[2].nResult, CLoginDeviceMdl::kAlreadyLoggedIn);
}

INSTANTIATE_TEST_SUITE_P(
    Accounts, RefusedLoginTest,
    ::testing::Values(RefusedAccount{"WrongPassword", "admin", "nope", OLVAR_CLIENT_ERROR_PASSWORD},
                      RefusedAccount{"UnknownUser", "ghost", "admin", OLVAR_CLIENT_ERROR_NO_USER},
                      RefusedAccount{"LockedUser", "locked", "locked", OLVAR_CLIENT_ERROR_USER_LOCKED},
                      RefusedAccount{"OnvifWrongPassword", "admin", "nope", OLVAR_CLIENT_ERROR_PASSWORD,
                                     DeviceVendor_Onvif}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginDeviceMdlTest, NameEditedWhileTheLoginRunsIsKept)
{
    // The slow reply keeps the login open long enough for the status to be seen as in progress and
    // for the edit to fall inside it.
    m_sim = StartDevSim(1, [](int, DevsimDeviceConfig& c) { c.loginReplyMs = 400; });
    ASSERT_TRUE(m_sim);
    const int32_t id = AddDevice(0, QStringLiteral("admin"), QStringLiteral("admin"));
    ASSERT_GT(id, 0);
    ASSERT_TRUE(WaitFor([&] { return Status(id) == Dev_Logining; }));

    // The whole record is copied during the login and written back with a new name. Two writers
    // thus meet on one record: the finished login must not bring back the old name, and the edit
    // must not cost the login handle.
    Olvar_DeviceInfo renamed = CDataCenter::Instance()->FindDevcInfo(id).value();
    CopyFixedText(renamed.name, QStringLiteral("gate"));
    ASSERT_EQ(CDataCenter::Instance()->EditDevInfo(id, &renamed), 0);

    ASSERT_TRUE(WaitLoggedIn(id));
    EXPECT_STREQ(CDataCenter::Instance()->FindDevcInfo(id).value().name, "gate");
    EXPECT_GT(CDataCenter::Instance()->FindDevcInfo(id).value().loginHandle, 0);
}

TEST_F(LoginDeviceMdlTest, KilledAndRestartedDeviceIsLoggedInAgain)
{
    const std::vector<int32_t> ids = AddDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_TRUE(WaitLoggedIn(ids[0]));
    // Read before the device stops, because the stored handle goes to 0 with the loss and could no
    // longer be compared.
    const int32_t handle = CDataCenter::Instance()->FindDevcInfo(ids[0]).value().loginHandle;

    m_sim->StopDevice(0);
    // Other status notifications arrive too, so the one wanted is found by the lost handle it
    // carries in llParam2.
    ASSERT_TRUE(WaitFor([&] {
        for (const Inner_Msg& m : Notifies(LOT_Notify_Dev_Status))
            if (m.llParam2 == uint32_t(handle))
                return true;
        return false;
    }));
    ASSERT_TRUE(
        WaitFor([&] { return CDataCenter::Instance()->FindDevcInfo(ids[0]).value().loginHandle == 0; }));
    // A lost device is marked for another login; a logout that was asked for leaves Dev_LoginOut
    // instead.
    EXPECT_EQ(Status(ids[0]), Dev_ReLogin);

    ASSERT_TRUE(m_sim->StartDevice(0));
    ASSERT_TRUE(WaitLoggedIn(ids[0]));
    const std::vector<Event> connects = DeviceEvents(Msg_DeviceControl, DeviceControlEvent_Connect, ids[0]);
    // The first login and the one after the restart make two. Attempts that failed while the
    // device was down may lie between them, so the last event is the one checked.
    ASSERT_GE(connects.size(), 2u);
    EXPECT_EQ(connects.back().value2, 1);
    EXPECT_GT(CDataCenter::Instance()->FindDevcInfo(ids[0]).value().loginHandle, 0);
}

// Each vendor's library numbers its logins from 1: the loss an ONVIF camera's library reports belongs to
// the camera, not to the own device holding the same number.
TEST_F(LoginDeviceMdlTest, AnUnpluggedOnvifCameraIsLoggedInAgainAndTheOwnDeviceWithItsNumberStaysIn)
{
    const auto [own, camera] = AddOwnDeviceAndOnvifCamera();
    ASSERT_GT(own, 0);
    ASSERT_GT(camera, 0);
    const int32_t handle = CDataCenter::Instance()->FindDevcInfo(camera).value().loginHandle;
    // The test rests on both devices holding the same number; with different ones, a loss could
    // not be credited to the wrong device.
    ASSERT_EQ(CDataCenter::Instance()->FindDevcInfo(own).value().loginHandle, handle);

    m_sim->StopDevice(1);
    ASSERT_TRUE(WaitFor([&] { return Status(camera) == Dev_ReLogin; }, std::chrono::seconds(30)));
    ASSERT_TRUE(m_sim->StartDevice(1));
    // Both the simulator and the store must agree: the camera has seen a second login, and its
    // status is logged in again.
    ASSERT_TRUE(WaitFor([&] { return m_sim->LoginTimes(1).size() >= 2 && Status(camera) == Dev_Logined; },
                        std::chrono::seconds(60)));
    EXPECT_EQ(Status(own), Dev_Logined);
    // An unchanged handle and a single login show that the own device was not dropped and quietly
    // brought back in the meantime.
    EXPECT_EQ(CDataCenter::Instance()->FindDevcInfo(own).value().loginHandle, handle);
    EXPECT_EQ(m_sim->LoginTimes(0).size(), 1u) << "the own device was logged in again";
}

// A camera that restarts stays down past the first relogin: that failed attempt is a device away, not one
// gone from the store, and the next attempt after the pause logs it in.
TEST_F(LoginDeviceMdlTest, AnOnvifCameraDownThroughAReloginIsLoggedInWhenItIsBack)
{
    m_sim = StartDevSim(1, [](int, DevsimDeviceConfig& c) { c.vendorType = DeviceVendor_Onvif; });
    ASSERT_TRUE(m_sim);
    const int32_t camera = AddDevice(0, QStringLiteral("admin"), QStringLiteral("admin"), DeviceVendor_Onvif);
    ASSERT_TRUE(WaitLoggedIn(camera));
    const auto connects = [&] { return DeviceEvents(Msg_DeviceControl, DeviceControlEvent_Connect, camera); };
    // Events are appended in order, so those past this count were recorded after it was taken.
    const std::size_t before = connects().size();

    m_sim->StopDevice(0);
    ASSERT_TRUE(WaitFor([&] { return Status(camera) == Dev_ReLogin; }, std::chrono::seconds(30)));
    ASSERT_TRUE(WaitFor([&] { return connects().size() > before; }, std::chrono::seconds(30)))
        << "no relogin while the camera was down";
    // The attempt made while the camera is down has to end as a failed connection, and the camera
    // must stay in line for another.
    EXPECT_EQ(connects().back().value2, OLVAR_CLIENT_ERROR_CONNECT);

    ASSERT_TRUE(m_sim->StartDevice(0));
    // The bound is the longest relogin pause and a login's time; the host hears of the login a little
    // after the store has it.
    ASSERT_TRUE(WaitFor(
        [&] {
            // One copy serves both the size and the last result, so an event arriving in between
            // cannot mix two states. The status alone would not do, since the host event may still
            // be on its way.
            const auto heard = connects();
            return Status(camera) == Dev_Logined && heard.size() > before && heard.back().value2 == 1;
        },
        CReloginBackoff::kMaxDelay + std::chrono::seconds(10)))
        << "last connect result " << connects().back().value2;
    EXPECT_GE(m_sim->LoginTimes(0).size(), 2u);
}

TEST_F(LoginDeviceMdlTest, ALostDeviceWaitingForItsReloginIsLoggedOutAndRemovedAtTheFirstAsk)
{
    const std::vector<int32_t> ids = AddDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_TRUE(WaitLoggedIn(ids[0]));
    m_sim->StopDevice(0);
    ASSERT_TRUE(
        WaitFor([&] { return CDataCenter::Instance()->FindDevcInfo(ids[0]).value().loginHandle == 0; }));
    ASSERT_EQ(Status(ids[0]), Dev_ReLogin);

    // Called directly and checked without waiting: the logout must have taken effect when it
    // returns, although a relogin is pending. Zero or more counts as success here, as there may be
    // no open login left to close.
    EXPECT_GE(LoginModule()->LogoutDevice(ids[0], 0), 0) << "its link is already gone: nothing refuses";
    EXPECT_EQ(Status(ids[0]), Dev_LoginOut);
    EXPECT_GE(CDataCenter::Instance()->RemoveDevice(ids[0]), 0);
    EXPECT_FALSE(CDataCenter::Instance()->FindDevcInfo(ids[0]).has_value());
}

TEST_F(LoginDeviceMdlTest, ADeviceThatSendsMalformedDataIsReconnectedWithGrowingPauses)
{
    m_sim = StartDevSim(1, [](int, DevsimDeviceConfig& c) { c.malformedAfterLogin = true; });
    ASSERT_TRUE(m_sim);
    ASSERT_GT(AddDevice(0, QStringLiteral("admin"), QStringLiteral("admin")), 0);
    // The first login, then reconnects after pauses of one and two seconds at least.
    ASSERT_TRUE(WaitFor([&] { return m_sim->LoginTimes(0).size() >= 4; }, std::chrono::seconds(60)));
    const auto logins = m_sim->LoginTimes(0);
    // The pause between the first two logins is not checked. For i = 1 the gap from logins[1] to
    // logins[2] must be at least kFirstDelay, and for i = 2 the gap from logins[2] to logins[3] at
    // least twice that.
    for (std::size_t i = 1; i < 3; ++i)
        EXPECT_GE(logins[i + 1] - logins[i], CReloginBackoff::kFirstDelay * (1 << (i - 1)))
            << "reconnect " << i;
}

// The counterpart to the malformed device: here no login ever succeeds, and the pauses must grow
// all the same. Times come from the recorded connect events, as there is no simulator to ask.
TEST_F(LoginDeviceMdlTest, AnUnreachableDeviceIsRetriedWithGrowingPauses)
{
    // Nothing listens on its port: every login fails at once.
    Olvar_DeviceInfo d;
    CopyFixedText(d.name, QStringLiteral("unreachable"));
    CopyFixedText(d.IP, QStringLiteral("127.1.0.1"));
    CopyFixedText(d.username, QStringLiteral("admin"));
    d.port = 1;
    const int32_t id = CDataCenter::Instance()->AddDevInfo(&d);
    ASSERT_GT(id, 0);
    LoginModule()->AddDeviceToLoginFirst(id);
    const auto attempts = [&] { return DeviceEvents(Msg_DeviceControl, DeviceControlEvent_Connect, id); };
    ASSERT_TRUE(WaitFor([&] { return attempts().size() >= 3; }, std::chrono::seconds(60)));
    const std::vector<Event> tried = attempts();
    // Three failures give two pauses, and the second must be at least twice kFirstDelay. Lower
    // bounds alone are checked, so a slow machine does not fail the test.
    const auto first = tried[1].at - tried[0].at;
    const auto second = tried[2].at - tried[1].at;
    EXPECT_GE(first, CReloginBackoff::kFirstDelay);
    EXPECT_GE(second, 2 * CReloginBackoff::kFirstDelay);
}

TEST_F(LoginDeviceMdlTest, ReachabilityPassQueuesEveryStoredDevice)
{
    const std::vector<int32_t> ids = AddDevices(2);
    ASSERT_EQ(ids.size(), 2u);
    for (int32_t id : ids) {
        ASSERT_TRUE(WaitLoggedIn(id));
        // Gives 1 when it ended a login and 0 when there was none, as the second call shows. The
        // logout also puts both devices into the state the pass has to start from.
        ASSERT_EQ(LoginModule()->LogoutDevice(id, 0), 1);
        EXPECT_EQ(Status(id), Dev_LoginOut);
        EXPECT_EQ(LoginModule()->LogoutDevice(id, 0), 0) << "a device not logged in has nothing to log out";
    }
    // One address answers, the other does not: both lists are worked off.
    LoginModule()->AddressTools().SetProbe(
        [](const QString& address, int) { return address == QLatin1String("127.0.0.2"); });
    CLogicMdl::Shared()->startCheckAllDevLinkStatus();
    for (int32_t id : ids)
        EXPECT_TRUE(WaitLoggedIn(id));
}

TEST_F(LoginDeviceMdlTest, AnAddedDeviceIsLoggedInBeforeStoredDevicesThatKeepFailing)
{
    // Loopback addresses answer the probe, but nothing listens on their port: each login is refused.
    constexpr int kRefusing = 40;
    // Holds the ids whose failures count, so connect events of the device added later are left out
    // of the tally.
    std::set<int32_t> refusing;
    for (int n = 0; n < kRefusing; ++n) {
        Olvar_DeviceInfo d;
        CopyFixedText(d.name, QStringLiteral("refusing%1").arg(n));
        CopyFixedText(d.IP, QStringLiteral("127.1.0.%1").arg(n + 1));
        CopyFixedText(d.username, QStringLiteral("admin"));
        d.port = 1;
        const int32_t id = CDataCenter::Instance()->AddDevInfo(&d);
        ASSERT_GT(id, 0);
        refusing.insert(id);
    }
    // As after the start-up pass: they all wait in the first list.
    for (int32_t id : refusing)
        LoginModule()->AddDeviceToLoginFirst(id);
    const auto refusals = [&] {
        const std::vector<Event> connects = Events(Msg_DeviceControl, DeviceControlEvent_Connect);
        return std::count_if(connects.begin(), connects.end(),
                             [&](const Event& e) { return refusing.count(e.device) > 0; });
    };
    // Taken once the forty are queued and before the simulator starts, so failures during its
    // start count as well.
    const auto before = refusals();

    const std::vector<int32_t> ids = AddDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_TRUE(WaitLoggedIn(ids[0]));
    // Queued behind the others, the new device could see about forty failures first. The limit of
    // two leaves room for attempts that end around its own login.
    EXPECT_LE(refusals() - before, 2) << "the new device waited for the stored ones";
}

TEST_F(LoginDeviceMdlTest, AddressChangeNeedsTheDevicePassword)
{
    const std::vector<int32_t> ids = AddDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_TRUE(WaitLoggedIn(ids[0]));

    tagOlvar_AddrConfig cfg = AddressChange(QStringLiteral("nope"));
    // The message carries the address of cfg, which therefore stays alive until the result has
    // been reported. It is changed for the second try after the first result is in.
    PostToLogin(ModifyDeviceIpMsg{uint32_t(ids[0]), &cfg});
    ASSERT_TRUE(WaitFor([&] {
        return Events(Msg_DeviceControl, DeviceControlEvent_UpdateModifyDeviceIPResult).size() == 1;
    }));
    EXPECT_EQ(Events(Msg_DeviceControl, DeviceControlEvent_UpdateModifyDeviceIPResult)[0].value2, -1);
    // A refused change must leave both sides alone: the simulated device keeps its address and so
    // does the stored record.
    EXPECT_EQ(m_sim->DeviceAddress(0), "127.0.0.2");
    EXPECT_STREQ(CDataCenter::Instance()->FindDevcInfo(ids[0]).value().IP, "127.0.0.2");

    CopyFixedText(cfg.Password, QStringLiteral("admin"));
    PostToLogin(ModifyDeviceIpMsg{uint32_t(ids[0]), &cfg});
    // Events pile up over the test, so the second result is awaited as a count of two and read at
    // index 1.
    ASSERT_TRUE(WaitFor([&] {
        return Events(Msg_DeviceControl, DeviceControlEvent_UpdateModifyDeviceIPResult).size() == 2;
    }));
    EXPECT_EQ(Events(Msg_DeviceControl, DeviceControlEvent_UpdateModifyDeviceIPResult)[1].value2, 1);
    EXPECT_EQ(m_sim->DeviceAddress(0), "127.0.0.30");
    EXPECT_STREQ(CDataCenter::Instance()->FindDevcInfo(ids[0]).value().IP, "127.0.0.30");
    // The device has to be logged in at its new address as well. Status and handle are read
    // separately, so the wait asks for both at once.
    EXPECT_TRUE(WaitFor([&] {
        const std::optional<Olvar_DeviceInfo> d = CDataCenter::Instance()->FindDevcInfo(ids[0]);
        return Status(ids[0]) == Dev_Logined && d && d->loginHandle > 0;
    }));
}

TEST_F(LoginDeviceMdlTest, AnAddressChangeThatCannotBeStoredIsReportedAsFailed)
{
    const std::vector<int32_t> ids = AddDevices(2);
    ASSERT_EQ(ids.size(), 2u);
    ASSERT_TRUE(WaitLoggedIn(ids[0]));
    // The device named by its address would take the new address as its name, which the other holds.
    const auto rename = [](int32_t id, const QString& name) {
        // Starts from the record as stored now, so that nothing but the name changes.
        Olvar_DeviceInfo d = CDataCenter::Instance()->FindDevcInfo(id).value();
        CopyFixedText(d.name, name);
        return CDataCenter::Instance()->EditDevInfo(id, &d);
    };
    ASSERT_EQ(rename(ids[0], QStringLiteral("127.0.0.2")), 0);
    ASSERT_EQ(rename(ids[1], QStringLiteral("127.0.0.30")), 0);

    tagOlvar_AddrConfig cfg = AddressChange(QStringLiteral("admin"));
    PostToLogin(ModifyDeviceIpMsg{uint32_t(ids[0]), &cfg});
    ASSERT_TRUE(WaitFor([&] {
        return Events(Msg_DeviceControl, DeviceControlEvent_UpdateModifyDeviceIPResult).size() == 1;
    }));
    // The password is right and the device does move, so -1 here stands for the failure to store
    // the change, not for a refusal by the device.
    EXPECT_EQ(Events(Msg_DeviceControl, DeviceControlEvent_UpdateModifyDeviceIPResult)[0].value2, -1);
    EXPECT_EQ(m_sim->DeviceAddress(0), "127.0.0.30") << "the device itself did move";
    const std::optional<Olvar_DeviceInfo> kept = CDataCenter::Instance()->FindDevcInfo(ids[0]);
    ASSERT_TRUE(kept);
    EXPECT_STREQ(kept->IP, "127.0.0.2") << "the stored device stays as it was";
    EXPECT_STREQ(kept->name, "127.0.0.2");
}

TEST_F(LoginDeviceMdlTest, AddressProposalProbesTheAddressesAboveThePCsOwnInItsSubnet)
{
    CAddressTools& tools = LoginModule()->AddressTools();
    // 127.0.5.7/20: the network is 127.0.0.0 to 127.0.15.255; the probe walks 127.0.5.8 to 127.0.5.254.
    tools.SetLocalNetwork(SLocalNetwork{QStringLiteral("02:00:00:00:00:01"), 0x7F000507u, 20});
    // The probe is called while the engine handles the message, so the list and the switch are
    // shared with the test and touched under this mutex once a search is posted.
    std::mutex probedMutex;
    std::vector<QString> probed;
    bool everyoneAnswers = false;
    tools.SetProbe([&](const QString& address, int timeoutMs) {
        EXPECT_EQ(timeoutMs, CAddressTools::kProbeTimeoutMs);
        std::lock_guard lock(probedMutex);
        probed.push_back(address);
        // True means that something answers, so the address is taken.
        return everyoneAnswers || address == QLatin1String("127.0.5.8");
    });

    // Filled in through the pointer in the message, so it is read after the matching event has
    // arrived.
    Olvar_LanDeviceInfo proposal{};
    PostToLogin(GetNetworkInfoMsg{7, &proposal});
    ASSERT_TRUE(WaitFor(
        [&] { return Events(Msg_DeviceControl, DeviceControlEvent_GetAutoGetAddressInfo).size() == 1; }));
    const Event found = Events(Msg_DeviceControl, DeviceControlEvent_GetAutoGetAddressInfo)[0];
    // The 7 given in the request comes back as the device of the event.
    EXPECT_EQ(found.device, 7);
    EXPECT_EQ(found.value2, 1);
    EXPECT_STREQ(proposal.IP, "127.0.5.9");
    EXPECT_STREQ(proposal.submask, "255.255.240.0");
    EXPECT_STREQ(proposal.gateway, "127.0.0.1");
    EXPECT_STREQ(proposal.mac, "02:00:00:00:00:01");
    {
        // The block gives the lock back before the next search, whose probe needs it.
        std::lock_guard lock(probedMutex);
        EXPECT_EQ(probed, (std::vector<QString>{"127.0.5.8", "127.0.5.9"}));
        probed.clear();
        everyoneAnswers = true;
    }

    // Every address answers: the walk ends at .254 and no proposal claims to be free.
    PostToLogin(GetNetworkInfoMsg{7, &proposal});
    ASSERT_TRUE(WaitFor(
        [&] { return Events(Msg_DeviceControl, DeviceControlEvent_GetAutoGetAddressInfo).size() == 2; }));
    EXPECT_EQ(Events(Msg_DeviceControl, DeviceControlEvent_GetAutoGetAddressInfo)[1].value2, 0);
    // A failed search still fills in the first address it tried, so value2 has to be checked
    // before the proposal is used.
    EXPECT_STREQ(proposal.IP, "127.0.5.8");
    std::lock_guard lock(probedMutex);
    // From .8 to .254 there are 254 - 8 + 1 = 247 addresses, each probed once.
    ASSERT_EQ(probed.size(), 247u);
    EXPECT_EQ(probed.front(), "127.0.5.8");
    EXPECT_EQ(probed.back(), "127.0.5.254");
}

// Uses the search directly, without an engine. The probe then runs inside the call, and the list
// needs no lock.
TEST(AddressTools, RepairWalksItsRangeSkippingTheOwnAndUsedAddresses)
{
    CAddressTools tools;
    std::vector<QString> probed;
    bool everyoneAnswers = false;
    tools.SetProbe([&](const QString& address, int) {
        probed.push_back(address);
        return everyoneAnswers || address == QLatin1String("127.0.0.11");
    });
    const SLocalNetwork net{QString(), 0x7F00000Cu, 24}; // 127.0.0.12/24
    // Stands for an address already given to another device, here 127.0.0.13.
    const auto used = [](uint32_t candidate) { return candidate == 0x7F00000Du; };
    // The walk starts at .11, which answers. It passes over .12 as its own and .13 as used without
    // probing them, and finds .14 silent, so 0x7F00000E is returned.
    EXPECT_EQ(tools.FindFreeForRepair(net, used), std::optional<uint32_t>(0x7F00000Eu));
    EXPECT_EQ(probed, (std::vector<QString>{"127.0.0.11", "127.0.0.14"}));

    probed.clear();
    everyoneAnswers = true;
    EXPECT_FALSE(tools.FindFreeForRepair(net, used));
    // From 11 to 254 there are 244 addresses; less the two skipped ones, 242 are probed.
    ASSERT_EQ(probed.size(), 242u) << "11 to 254 but the own and the used address";
    EXPECT_EQ(probed.back(), "127.0.0.254");
    // In a /24 network .255 is the broadcast address, so it does not count as a host even though
    // it directly follows .254.
    EXPECT_FALSE(SLocalNetwork({QString(), 0x7F0000FEu, 24}).IsHost(0x7F0000FFu));
}

} // namespace

TEST_F(LoginDeviceMdlTest, AlarmStateStartsClearedAtLoginAndStaysClearedAfterLogout)
{
    const std::vector<int32_t> ids = AddDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    const uint32_t id = uint32_t(ids[0]);
    // The expected state is zero throughout except for the device id.
    DeviceAlarmStatus cleared{};
    cleared.lDevID = id;
    DeviceAlarmStatus state{};
    // An id that no device has gives false, which tells an unknown device from one without alarms.
    EXPECT_FALSE(LoginModule()->GetDevAlarmStatus(id + 100, state));

    ASSERT_TRUE(WaitLoggedIn(ids[0]));
    // The alarm state may appear slightly later than the logged-in status, hence a wait of its
    // own.
    ASSERT_TRUE(WaitFor([&] { return LoginModule()->GetDevAlarmStatus(id, state); }));
    EXPECT_EQ(std::memcmp(&state, &cleared, sizeof state), 0);

    ASSERT_EQ(LoginModule()->LogoutDevice(ids[0], 0), 1);
    // No wait this time: the entry must outlast the logout, still cleared, and not vanish with the
    // login.
    ASSERT_TRUE(LoginModule()->GetDevAlarmStatus(id, state));
    EXPECT_EQ(std::memcmp(&state, &cleared, sizeof state), 0);
}
