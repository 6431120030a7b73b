// The configuration window against the real engine and devsim: binding, the panel's buttons by the
// device's capabilities, the load and save of a page and the checks on every answer.
#include "ClientEngineTest.h"

#include "app/CGlobalLogic.h"
#include "devconfig/CDeviceConfigPanel.h"
#include "devconfig/CDeviceConfigWidget.h"
#include "devconfig/system/CSystemConfig.h"
#include "kit/CFuncWidgetManager.h"
#include "kit/CModelManager.h"
#include "kit/FunctionWidget.h"
#include "mainwnd/CButtonPanel.h"

#include "DevsimConfigCommands.h"
#include "DevsimTestKit.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QToolButton>

#include <cstddef>
#include <gtest/gtest.h>

using namespace WidgetTestKit;

namespace {
// Every page of the panel, in the order the table below lists what is allowed.
const int kPanelPages[] = {17, 18, 19, 20, 22, 23, 24, 25, 26, 27, 28, 29, 30, 32, 33, 34, 36, 37, 38, 39};

std::vector<uint8_t> Capabilities(std::initializer_list<std::pair<std::size_t, int>> flags)
{
    std::vector<uint8_t> record(sizeof(tagOlvar_SystemFunction), 0);
    for (auto [offset, index] : flags)
        record[offset + std::size_t(index)] = 1;
    return record;
}

constexpr std::size_t kAlarmFlags = offsetof(tagOlvar_SystemFunction, vAlarmFunction);
constexpr std::size_t kCommFlags = offsetof(tagOlvar_SystemFunction, vCommFunction);

class DeviceConfigWindowTest : public ClientEngineTest
{
protected:
    void TearDown() override
    {
        // As the program ends: the engine stops before the pages whose buffers it may still fill.
        CGlobalLogic::Uninstance();
        CFuncWidgetManager::Uninstance();
        CModelManager::Uninstance();
        ClientEngineTest::TearDown();
    }

    // Devices of the given make-up, added and logged in, and the window open.
    void openFor(int devices, const std::function<void(int, DevsimDeviceConfig&)>& tune)
    {
        startDevices(devices, tune);
        CModelManager::Instance();
        for (int i = 0; i < devices; ++i) {
            const int id = addSimDevice(i, QStringLiteral("cfg%1").arg(i));
            ASSERT_GT(id, 0);
            m_ids.push_back(id);
            CGlobalLogic::Instance()->playDevice(id, 0, 0, 1, 0);
        }
        ASSERT_TRUE(waitForGui(
            [&] {
                for (int id : m_ids) {
                    Olvar_DeviceInfo info;
                    if (CGlobalLogic::Instance()->getDeviceInfo(id, &info) <= 0 || info.loginHandle <= 0)
                        return false;
                }
                return true;
            },
            30000ms));
        m_id = m_ids.front();
        m_window = qobject_cast<CDeviceConfigWidget*>(
            CFuncWidgetManager::Instance()->getFuncWidget(Widget_DeviceConfig));
        ASSERT_NE(m_window, nullptr);
        m_window->resize(1100, 700);
        m_window->show();
    }

    // Binds the pair and waits for the panel's capability answer.
    void bind(int id, int channel)
    {
        bool answered = false;
        const QMetaObject::Connection c = QObject::connect(
            m_window, &CDeviceConfigWidget::updateConfig, m_window,
            [&](int type, long device, int ch, char*, int) {
                answered = answered || (type == DeviceConfig_SystemFunction && device == id && ch == channel);
            });
        emit m_window->bindDeviceChannel(id, channel);
        const bool arrived = waitForGui([&] { return answered; }, 20000ms);
        QObject::disconnect(c);
        ASSERT_TRUE(arrived);
    }

    void openFor(const std::function<void(DevsimDeviceConfig&)>& tune, int channel)
    {
        openFor(1, [&](int, DevsimDeviceConfig& c) { tune(c); });
        bind(m_id, channel);
    }

    CSystemConfig* openSystemPage()
    {
        emit m_window->panel()->functionSelected(Widget_DeviceSystemConfig);
        auto* page = qobject_cast<CSystemConfig*>(m_window->currentPage());
        EXPECT_NE(page, nullptr);
        EXPECT_TRUE(waitForGui([&] { return page && page->isEnabled(); }, 20000ms));
        return page;
    }

    // The device's system record under whichever channel key the engine stores it.
    std::vector<uint8_t> storedGeneral() const
    {
        for (int channel : {-1, 0}) {
            if (auto r = m_sim->Config(0, devsim::cfg::kGeneral, channel); r && !r->empty())
                return *r;
        }
        return {};
    }

    std::vector<int> m_ids;
    int m_id = 0;
    CDeviceConfigWidget* m_window = nullptr;
};

struct PanelCase
{
    const char* name;
    int deviceType;
    int channels;
    int alarmIn;
    int alarmOut;
    std::vector<uint8_t> capabilities;
    int channel;
    std::vector<int> allowed;
};

TEST_F(DeviceConfigWindowTest, PanelOffersThePagesTheDeviceAndChannelAllow)
{
    const std::vector<PanelCase> cases = {
        {"camera with every flag",
         DeviceType_IPC,
         1,
         1,
         1,
         std::vector<uint8_t>(sizeof(tagOlvar_SystemFunction), 1),
         0,
         {17, 18, 19, 20, 22, 23, 24, 25, 26, 27, 28, 29, 30, 32, 33, 34, 39}},
        {"recorder channel 2 with RS485 and IO alarm",
         0,
         4,
         4,
         1,
         Capabilities({{kCommFlags, CommFunction_RS485},
                       {kAlarmFlags, AlarmFucntion_IOAlarm},
                       {kAlarmFlags, AlarmFucntion_MotionDetect}}),
         2,
         {18, 19, 23, 24, 27, 39}},
        {"recorder as a whole without flags",
         0,
         4,
         4,
         1,
         Capabilities({}),
         -1,
         {17, 22, 26, 29, 30, 32, 33, 34, 37, 39}},
    };
    openFor(int(cases.size()), [&](int i, DevsimDeviceConfig& d) {
        const PanelCase& c = cases[std::size_t(i)];
        d.deviceType = c.deviceType;
        d.channels.assign(std::size_t(c.channels), DevsimChannel{});
        d.alarmIn = c.alarmIn;
        d.alarmOut = c.alarmOut;
        d.capabilities = c.capabilities;
    });
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const PanelCase& c = cases[i];
        SCOPED_TRACE(c.name);
        bind(m_ids[i], c.channel);
        std::vector<int> allowed;
        for (int id : kPanelPages)
            if (m_window->panel()->allows(id))
                allowed.push_back(id);
        EXPECT_EQ(allowed, c.allowed);
        // Only the pages the window has show their buttons.
        EXPECT_EQ(
            m_window->panel()->group(3)->button(Widget_DeviceSystemConfig)->isVisibleTo(m_window->panel()),
            m_window->panel()->allows(Widget_DeviceSystemConfig));
        EXPECT_FALSE(
            m_window->panel()->group(3)->button(Widget_DeviceNetworkConfig)->isVisibleTo(m_window->panel()));
    }
}

TEST_F(DeviceConfigWindowTest, SystemPageSavesOnlyTheChangedField)
{
    openFor([](DevsimDeviceConfig&) {}, 0);
    CSystemConfig* page = openSystemPage();
    ASSERT_NE(page, nullptr);
    const std::vector<uint8_t> before = storedGeneral();
    ASSERT_EQ(before.size(), sizeof(tagOlvar_GeneralConfig));

    page->findChild<QLineEdit*>(QStringLiteral("lineEditStandbyTime"))->setText(QStringLiteral("15"));
    page->onApply();
    ASSERT_TRUE(waitForGui([&] { return storedGeneral() != before; }, 20000ms));
    std::vector<uint8_t> expected = before;
    const int32_t standby = 15;
    std::memcpy(expected.data() + offsetof(tagOlvar_GeneralConfig, stConfigNormal) +
                    offsetof(tagOlvar_NormalConfig, iAutoLogout),
                &standby, sizeof standby);
    EXPECT_EQ(storedGeneral(), expected);

    // An unchanged page writes back exactly what it loaded: no list item, language or clock of its own.
    const std::vector<uint8_t> changed = storedGeneral();
    int saved = 0;
    QObject::connect(CGlobalLogic::Instance(), &CGlobalLogic::deviceConfigSaved, m_window,
                     [&](long, int, int type, int) { saved += type == DeviceConfig_System ? 1 : 0; });
    m_window->onReturnMainPanel();
    page = openSystemPage();
    page->onApply();
    ASSERT_TRUE(waitForGui([&] { return saved == 1; }, 20000ms));
    EXPECT_EQ(storedGeneral(), changed);
}

TEST_F(DeviceConfigWindowTest, AnswersOfOtherDevicesOrOfTheWrongSizeNeverFillAPage)
{
    openFor([](DevsimDeviceConfig&) {}, 0);
    CSystemConfig* page = openSystemPage();
    ASSERT_NE(page, nullptr);
    auto* standby = page->findChild<QLineEdit*>(QStringLiteral("lineEditStandbyTime"));
    const QString loaded = standby->text();
    tagOlvar_GeneralConfig other{};
    other.stConfigNormal.iAutoLogout = 42;
    const char* record = reinterpret_cast<const char*>(&other);

    m_window->onDeviceConfigUpdate(m_id + 1, 0, DeviceConfig_System, record, sizeof other, 1);
    m_window->onDeviceConfigUpdate(m_id, 1, DeviceConfig_System, record, sizeof other, 1);
    EXPECT_EQ(standby->text(), loaded);
    EXPECT_TRUE(standby->isEnabled());

    // A record of the wrong size is a failed load: the page is usable again, its editors are not.
    m_window->onDeviceConfigUpdate(m_id, 0, DeviceConfig_System, record, sizeof other - 1, 1);
    EXPECT_EQ(standby->text(), loaded);
    EXPECT_TRUE(page->isEnabled());
    EXPECT_FALSE(standby->isEnabled());
}

TEST_F(DeviceConfigWindowTest, SaveThatNeedsARestartAsksAndRebootsOnYes)
{
    openFor([](DevsimDeviceConfig& d) { d.rebootMs = 50; }, 0);
    for (const char* answer : {"No", "Yes"}) {
        answerNextModal([answer](QWidget* box) {
            for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
                if (b->text() == QLatin1String(answer))
                    b->click();
        });
        m_window->onDeviceConfigSaved(m_id, 0, DeviceConfig_System, OLVAR_CLIENT_ERROR_NEED_REBOOT);
    }
    EXPECT_TRUE(waitForGui([&] { return m_sim->Reboots(0) == 1; }, 20000ms));
}

TEST_F(DeviceConfigWindowTest, DeviceLostWhileBoundIsBoundOnceMoreWhenItReturns)
{
    openFor([](DevsimDeviceConfig&) {}, 0);
    openSystemPage();
    int binds = 0;
    QObject::connect(m_window, &CDeviceConfigWidget::bindDeviceChannel, m_window,
                     [&](long device, int) { binds += device == m_id ? 1 : 0; });
    m_sim->StopDevice(0);
    ASSERT_TRUE(waitForGui([&] { return m_window->boundDevice() == 0; }, 30000ms));
    EXPECT_EQ(m_window->currentPage(), m_window->panel());
    ASSERT_TRUE(m_sim->StartDevice(0));
    ASSERT_TRUE(waitForGui([&] { return m_window->boundDevice() == m_id; }, 60000ms));
    EXPECT_EQ(binds, 1);
    EXPECT_EQ(m_window->boundChannel(), 0);
}
} // namespace
