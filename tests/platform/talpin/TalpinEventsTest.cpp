// Talpin's pull-point subscription against devsim's ONVIF device set to behave as firmware in the field
// does; the requests are counted at the device, where a storm shows.

#include "CDevSim.h"
#include "DevsimTestKit.h"
#include "LogCapture.h"
#include "Talpin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWaitMs = 30000;

struct MotionAlarms
{
    std::mutex mutex;
    std::condition_variable cv;
    int motions = 0;

    static void Take(int32_t, int32_t type, int32_t, int32_t on, const EZ_SDK_SYSTEM_TIME*, void* user)
    {
        auto* self = static_cast<MotionAlarms*>(user);
        std::lock_guard lock(self->mutex);
        self->motions += type == EZ_ALARM_MOTION && on == 1;
        self->cv.notify_all();
    }

    bool WaitMotion()
    {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return motions > 0; });
    }
};

class TalpinEvents : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(ONVIF_SDK_Init(), 1); }
    void TearDown() override
    {
        ONVIF_SDK_CleanUp();
        m_sim.reset();
    }

    // Starts the device with its event service tuned, logs in and attaches alarms; the login.
    int32_t Attach(const std::function<void(DevsimOnvifEvents&)>& firmware)
    {
        m_sim = StartDevSim(1, [&](int, DevsimDeviceConfig& c) {
            c.vendorType = 1;
            c.channels.assign(1, DevsimChannel{});
            firmware(c.onvifEvents);
        });
        EXPECT_TRUE(m_sim);
        if (!m_sim)
            return 0;
        EXPECT_EQ(ONVIF_SDK_SetAlarmCB(&MotionAlarms::Take, &m_alarms), 1);
        int32_t error = 0;
        const int32_t login = ONVIF_SDK_Login(m_sim->DeviceAddress(0).c_str(), m_sim->DevicePort(0), "admin",
                                              "admin", 0, 0, 0, &error);
        EXPECT_GT(login, 0) << error;
        m_attached = Clock::now();
        m_subscribed = ONVIF_SDK_AttachAlarm(login);
        return login;
    }

    unsigned Requests(const char* operation) const { return m_sim->OnvifRequests(0, operation); }
    double SecondsAttached() const
    {
        return std::chrono::duration<double>(Clock::now() - m_attached).count();
    }

    std::unique_ptr<CDevSim> m_sim;
    MotionAlarms m_alarms;
    Clock::time_point m_attached;
    // What attaching alarms answered.
    int32_t m_subscribed = 0;
};

struct Firmware
{
    const char* name;
    DevsimOnvifEvents events;
    // Renewals to wait for before the event is sent.
    unsigned renewals = 0;
};

DevsimOnvifEvents Events(bool byReference, bool pullAtOnce, int maxLifeSeconds)
{
    DevsimOnvifEvents e;
    e.byReference = byReference;
    e.pullAtOnce = pullAtOnce;
    e.maxLifeSeconds = maxLifeSeconds;
    return e;
}

void PrintTo(const Firmware& f, std::ostream* out)
{
    *out << f.name;
}

class TalpinFirmware : public TalpinEvents, public testing::WithParamInterface<Firmware>
{};

// Each firmware gets its events from one subscription, kept alive by renewals at half the lifetime it
// grants, pulled no faster than once a second (the shortest Timeout asked).
TEST_P(TalpinFirmware, DeliversEventsFromOneSubscriptionWithoutARequestStorm)
{
    const Firmware& f = GetParam();
    const int32_t login = Attach([&](DevsimOnvifEvents& e) { e = f.events; });
    ASSERT_GT(login, 0);
    EXPECT_EQ(m_subscribed, 1);
    ASSERT_TRUE(
        WaitFor([&] { return Requests("PullMessages") >= 3 && Requests("Renew") >= f.renewals; }, kWaitMs))
        << Requests("PullMessages") << " pulls, " << Requests("Renew") << " renewals";
    m_sim->InjectAlarm(0, 0, CDevSim::kMotionEvent, 0);
    EXPECT_TRUE(m_alarms.WaitMotion());
    const double seconds = SecondsAttached();
    EXPECT_LE(Requests("PullMessages"), seconds + 2) << "in " << seconds << " s";
    EXPECT_EQ(Requests("CreatePullPointSubscription"), 1u) << "the subscription never lapsed";
    EXPECT_EQ(ONVIF_SDK_DetachAlarm(login), 1);
    EXPECT_EQ(Requests("Unsubscribe"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Events, TalpinFirmware,
    testing::Values(Firmware{"WaitsOutTheTimeout", Events(false, false, 0)},
                    Firmware{"NamesPullPointsByReferenceParameters", Events(true, false, 0)},
                    Firmware{"AnswersPullsAtOnce", Events(false, true, 0)},
                    Firmware{"GrantsFourSeconds", Events(false, false, 4), 2},
                    Firmware{"GrantsFourSecondsByReferenceParameters", Events(true, false, 4), 2}),
    [](const testing::TestParamInfo<Firmware>& info) { return std::string(info.param.name); });

struct Refusal
{
    const char* name;
    bool subscribeRefused;
    bool pullRefused;
};

void PrintTo(const Refusal& r, std::ostream* out)
{
    *out << r.name;
}

class TalpinRefusal : public TalpinEvents, public testing::WithParamInterface<Refusal>
{};

// An account without event rights, refused its subscriptions or only its pulls: each pull point granted
// is given back, the next one asked for after a pause that doubles, and the refusal is logged once.
TEST_P(TalpinRefusal, IsAskedAgainAfterPausesThatDoubleAndLoggedOnce)
{
    const Refusal& r = GetParam();
    LogCapture log;
    const int32_t login = Attach([&](DevsimOnvifEvents& e) {
        e.subscribeRefused = r.subscribeRefused;
        e.pullRefused = r.pullRefused;
    });
    ASSERT_GT(login, 0);
    EXPECT_EQ(m_subscribed, r.subscribeRefused ? 0 : 1);
    // Asked for at once, again after 1 s and again after 2 s more.
    ASSERT_TRUE(WaitFor([&] { return Requests("CreatePullPointSubscription") >= 3; }, kWaitMs));
    EXPECT_GE(SecondsAttached(), 3.0);
    const unsigned granted = r.subscribeRefused ? 0 : Requests("CreatePullPointSubscription");
    EXPECT_LE(Requests("PullMessages"), granted);
    EXPECT_LE(granted, Requests("Unsubscribe") + 1) << "no pull point kept but the one in use";
    int refusals = 0;
    for (const QString& line : log.Lines())
        refusals += line.contains(QLatin1String("refuses this account its events"));
    EXPECT_EQ(refusals, 1) << log.Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ONVIF_SDK_DetachAlarm(login), 1);
}

INSTANTIATE_TEST_SUITE_P(Events, TalpinRefusal,
                         testing::Values(Refusal{"RefusedSubscriptions", true, false},
                                         Refusal{"RefusedPulls", false, true}),
                         [](const testing::TestParamInfo<Refusal>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
