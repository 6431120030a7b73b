#include "ClientEngineTest.h"

#include "core/CAlarmSound.h"
#include "core/CGlobalData.h"
#include "core/CGlobalLogic.h"
#include "core/CSqlLogManager.h"
#include "kit/CModelManager.h"
#include "kit/FancyMessageBox.h"

#include "DevsimTestKit.h"

#include <QStandardItem>

namespace {
const char* const kAdminPassword = "qorvu";
} // namespace

void ClientEngineTest::SetUp()
{
    ASSERT_EQ(CGlobalLogic::Instance()->userLogin(
                  QStringLiteral("admin"), QString::fromLatin1(kAdminPassword), Account_Local, nullptr),
              1);
    // The user's data loads on an engine thread of its own; its groups come last.
    ASSERT_TRUE(WidgetTestKit::waitForGui([] {
        Olvar_DeviceGroupInfo groups[4]{};
        int count = 4;
        return CGlobalLogic::Instance()->getGroupList(groups, &count) >= 0 && count > 0;
    }));
}

void ClientEngineTest::TearDown()
{
    // The engine goes first, so no event arrives for what the rest releases.
    CGlobalLogic::Uninstance();
    // The models bind to the facade they were made with, so none may outlive the test.
    CModelManager::Uninstance();
    m_sim.reset();
    CSqlLogManager::Uninstance();
    CGlobalData::UnInstance();
    CAlarmSound::UnInstance();
    FancyMessageBox::UnInstance();
}

void ClientEngineTest::startDevices(int devices, const std::function<void(int, DevsimDeviceConfig&)>& tune)
{
    m_sim = StartDevSim(devices, tune);
    ASSERT_TRUE(m_sim);
}

int ClientEngineTest::addSimDevice(int index, const QString& name, int group, int vendor)
{
    return CGlobalLogic::Instance()->addDevice(
        group, DeviceLoginType_Addr, QString::fromStdString(m_sim->DeviceAddress(index)),
        m_sim->DevicePort(index), QString(), QStringLiteral("admin"), QStringLiteral("admin"), name, vendor);
}

bool ClientEngineTest::logIn(int device)
{
    CGlobalLogic::Instance()->playDevice(device, 0, 0, 1, 0);
    return WidgetTestKit::waitForGui(
        [device] {
            Olvar_DeviceInfo info;
            return CGlobalLogic::Instance()->getDeviceInfo(device, &info) == 1 && info.loginHandle > 0;
        },
        std::chrono::seconds(60));
}

CModelManager* ClientEngineTest::startModels()
{
    CModelManager* models = CModelManager::Instance();
    CGlobalLogic::Instance()->updateDeviceList();
    return models;
}

long ClientEngineTest::addConnectedRecorder(int channels, const QString& name)
{
    CModelManager* models = startModels();
    startDevices(1, [channels](int, DevsimDeviceConfig& c) {
        c.channels.resize(std::size_t(channels));
        c.deviceType = DeviceType_DVR;
    });
    const long device = addSimDevice(0, name);
    if (device <= 0)
        return 0;
    // The engine logs a new device in by itself; its channel rows come with the connection.
    const bool connected = WidgetTestKit::waitForGui(
        [&] {
            QStandardItem* item = models->findDeviceItem(ModelType_DeviceTreeNormal, device);
            auto last = [&](int type) {
                return models->findChannelItem(type, device, channels - 1, DeviceTreeItemType_Channel);
            };
            return item && item->data(CommandRole).toInt() > 0 && last(ModelType_DeviceTreeNormal) &&
                   last(ModelType_DeviceTreeSelect);
        },
        std::chrono::seconds(30));
    return connected ? device : 0;
}
