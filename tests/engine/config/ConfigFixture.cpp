/*
 * Brings up the engine in a temporary home, with a local user logged in and simulated devices
 * connected to it. Events come back through Record, which appends them to a list under a mutex;
 * Events and WaitEvents read copies of that list under the same mutex. Requests go the other way,
 * through Post to the logic thread. SetUp must run before devices are started, since they are
 * added to the current user's data centre.
 */
#include "ConfigFixture.h"

#include "CDeviceInfoManager.h"
#include "FixedText.h"
#include "WaitFor.h"
#include "global/CDataCenter.h"
#include "global/CGlobalAppData.h"
#include "handler/CConfigureHandle.h"
#include "logic/CAppThread.h"
#include "logic/CConfigureMdl.h"
#include "sdkconnect/ISocketInterFace.h"

#include <QDir>

#include <cstring>

void ConfigFixture::SetUp()
{
    TempHome::SetUp();
    // Passing this as the user pointer is what lets the static Record find its fixture.
    Olvar_Client_Init(nullptr, &ConfigFixture::Record, this, OlvarClientType_Korvi);
    CConfigureHandle::Instance();
    Olvar_UserInfo user{};
    std::strcpy(user.name, "op");
    user.accountType = Account_Local;
    ASSERT_TRUE(CDataCenter::Instance()->setCurrentUser(user));
    // The user folder depends on the current user, so it is made after the user is set and before
    // the groups are read.
    QDir().mkpath(CDataCenter::Instance()->GetUserDir());
    ASSERT_TRUE(CDataCenter::Instance()->ReadAllGroupInfoFormDB());
}

void ConfigFixture::TearDown()
{
    // The engine goes first, while the connector, the simulator and the event list it may still
    // use exist.
    Olvar_Client_UnInit();
    ISocketInterFace::DeleteObject(0, DeviceVendor_Olv);
    m_sim.reset();
    CDeviceInfoManager::Uninstance();
    CGlobalAppData::UnInstance();
    TempHome::TearDown();
}

// Returns an empty list when the simulator or any one device fails, even if earlier devices are
// logged in; callers should check the size.
std::vector<int32_t> ConfigFixture::StartDevices(int count,
                                                 const std::function<void(int, DevsimDeviceConfig&)>& tune)
{
    m_sim = StartDevSim(count, tune);
    std::vector<int32_t> ids;
    if (!m_sim)
        return ids;
    for (int i = 0; i < count; ++i) {
        Olvar_DeviceInfo d;
        CopyFixedText(d.name, QString("dev%1").arg(i));
        CopyFixedText(d.IP, QString::fromStdString(m_sim->DeviceAddress(i)));
        CopyFixedText(d.username, QString("admin"));
        CopyFixedText(d.password, QString("admin"));
        d.port = m_sim->DevicePort(i);
        const int id = CDataCenter::Instance()->AddDevInfo(&d);
        if (id <= 0 || !Login(id))
            return {};
        ids.push_back(id);
    }
    return ids;
}

bool ConfigFixture::Login(int32_t id)
{
    Olvar_DeviceInfo* d = CDataCenter::Instance()->GetDevcInfo(id);
    Olvar_DeviceInfo out;
    const int32_t handle = ISocketInterFace::CreateObject(0, DeviceVendor_Olv)->ConnectDevice(*d, &out);
    if (handle <= 0)
        return false;
    // Later requests need this handle, so it is stored before the status says the device is logged
    // in.
    d->loginHandle = handle;
    CDataCenter::Instance()->SetDevStatus(uint32_t(id), Dev_Logined);
    return true;
}

void ConfigFixture::Record(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t value2,
                           char* text1, char* text2, uint32_t value3, void* user)
{
    auto* self = static_cast<ConfigFixture*>(user);
    // Text pointers are kept as plain numbers, to be compared and not followed once the callback
    // has returned.
    Event e{kind,
            event,
            device,
            value1,
            value2,
            reinterpret_cast<intptr_t>(text1),
            reinterpret_cast<intptr_t>(text2),
            value3,
            {}};
    const auto* bytes = reinterpret_cast<const uint8_t*>(text1);
    // The bytes are copied now, and only for events whose record size is known; other events keep
    // an empty payload.
    if (kind == Msg_DeviceControl && event == DeviceControlEvent_QueryDeviceLog && bytes)
        e.payload.assign(bytes, bytes + sizeof(Olvar_LogInfo));
    const bool rates =
        kind == Msg_DeviceRemoteConfig && (event == DeviceRemoteConfig_GetQualifiedRate ||
                                           event == DeviceRemoteConfig_GetConfigEncodeBitRateValue);
    if (rates && bytes)
        e.payload.assign(bytes, bytes + CConfigureMdl::kBitRateValues * sizeof(int32_t));
    std::lock_guard lock(self->m_eventMutex);
    self->m_events.push_back(std::move(e));
}

std::vector<ConfigFixture::Event> ConfigFixture::Events(int32_t kind, int32_t event)
{
    std::lock_guard lock(m_eventMutex);
    std::vector<Event> out;
    for (const Event& e : m_events)
        if (e.kind == kind && e.event == event)
            out.push_back(e);
    return out;
}

std::vector<ConfigFixture::Event> ConfigFixture::WaitEvents(int32_t kind, int32_t event, std::size_t count)
{
    // The lock is taken per poll, not for the whole wait, so Record can add events meanwhile. If
    // the wait gives up, the list returned is shorter than count; it may also be longer.
    WaitFor([&] { return Events(kind, event).size() >= count; });
    return Events(kind, event);
}

void ConfigFixture::Post(Inner_Msg msg)
{
    CAppThread::SendLogicMsg(msg);
}
