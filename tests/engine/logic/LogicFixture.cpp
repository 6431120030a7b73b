/*
 * Brings up the client engine for a locally stored user, points device records at a simulator, and
 * collects what the engine sends out. Host events come in through a static callback,
 * acknowledgements and notifications through the handler interface; both paths append to lists
 * under one mutex, and tests poll filtered copies of them. A notification that names a lost login
 * also makes the fixture post a logout back to the engine. The simulator has to be running before
 * a device is added, because the record takes its address and port from it.
 */
#include "LogicFixture.h"

#include <algorithm>

#include "FixedText.h"
#include "OlvarClient.h"
#include "WaitFor.h"
#include "decode/CDecodeManager.h"
#include "global/DataCenterRecords.h"
#include "global/LogicOperate.h"
#include "global/msg/DeviceMsgs.h"
#include "handler/CAppThread.h"
#include "logic/CLogicMdl.h"
#include "logic/CLoginDeviceMdl.h"
#include "sdkconnect/ISocketInterFace.h"
#include "store/CDataCenter.h"
#include "store/CDeviceInfoManager.h"
#include "store/CGlobalAppData.h"

#include <QDir>

#include <cstring>

void LogicFixture::SetUp()
{
    TempHome::SetUp();
    Olvar_UserInfo user{};
    std::strcpy(user.name, "op");
    user.accountType = Account_Local;
    // A failed assertion leaves SetUp here, so nothing below runs without a current user; the test
    // body is then skipped, but TearDown still runs.
    ASSERT_TRUE(CDataCenter::Instance()->setCurrentUser(user));
    QDir().mkpath(CDataCenter::Instance()->GetUserDir());
    ASSERT_TRUE(CDataCenter::Instance()->ReadAllGroupInfoFormDB());
    CDecodeManager::Instance()->CreateDecodeChannels(CDecodeManager::kMaxChannels);
    // The handler is in place before the client is initialised, so notifications sent from then on
    // already reach this object.
    CAppThread::SetHandler(EAppHandler::Monitor, this);
    Olvar_Client_Init(nullptr, &LogicFixture::Record, this, OlvarClientType_Korvi);
}

void LogicFixture::TearDown()
{
    // Comes first, while the handler, the simulator and the singletons still exist for whatever
    // shutting down needs of them.
    Olvar_Client_UnInit();
    CAppThread::SetHandler(EAppHandler::Monitor, nullptr);
    for (int32_t vendor : {DeviceVendor_Olv, DeviceVendor_DH, DeviceVendor_Onvif})
        ISocketInterFace::DeleteObject(0, vendor);
    m_sim.reset();
    CDecodeManager::UnInstance();
    CDeviceInfoManager::Uninstance();
    CGlobalAppData::UnInstance();
    TempHome::TearDown();
}

// The result is empty when the simulator does not start, so callers check its size first. The ids
// are stored just as AddDevInfo returned them.
std::vector<int32_t> LogicFixture::AddDevices(int count, const QString& password)
{
    m_sim = StartDevSim(count);
    std::vector<int32_t> ids;
    for (int i = 0; m_sim && i < count; ++i)
        ids.push_back(AddDevice(i, QStringLiteral("admin"), password));
    return ids;
}

// Needs a running simulator with more than index devices. The vendor goes into the record alone;
// the simulated device must have been configured with the same one.
int32_t LogicFixture::AddDevice(int index, const QString& user, const QString& password, int32_t vendor)
{
    Olvar_DeviceInfo d;
    CopyFixedText(d.name, QStringLiteral("dev%1").arg(index));
    CopyFixedText(d.IP, QString::fromStdString(m_sim->DeviceAddress(index)));
    CopyFixedText(d.mac, QString::fromStdString(TestDevice(index).mac));
    CopyFixedText(d.username, user);
    CopyFixedText(d.password, password);
    d.port = m_sim->DevicePort(index);
    d.vendorType = vendor;
    return CDataCenter::Instance()->AddDevInfo(&d);
}

std::pair<int32_t, int32_t> LogicFixture::AddOwnDeviceAndOnvifCamera()
{
    m_sim = StartDevSim(2, [](int i, DevsimDeviceConfig& c) {
        c.vendorType = i == 1 ? DeviceVendor_Onvif : DeviceVendor_Olv;
    });
    if (!m_sim)
        return {0, 0};
    // The camera comes after the own device is in.
    const int32_t own = AddDevice(0, QStringLiteral("admin"), QStringLiteral("admin"));
    if (!WaitLoggedIn(own))
        return {0, 0};
    const int32_t camera = AddDevice(1, QStringLiteral("admin"), QStringLiteral("admin"), DeviceVendor_Onvif);
    // When the camera alone fails, the own device's id is still returned, as {own, 0}.
    return {own, WaitLoggedIn(camera) ? camera : 0};
}

bool LogicFixture::WaitLoggedIn(int32_t id)
{
    return WaitFor([&] { return Status(id) == Dev_Logined; });
}

int LogicFixture::Status(int32_t id) const
{
    return CDataCenter::Instance()->GetDevStatus(uint32_t(id));
}

CLoginDeviceMdl* LogicFixture::LoginModule() const
{
    // Null when the login module is absent or of another type.
    return dynamic_cast<CLoginDeviceMdl*>(CLogicMdl::Shared()->Module(Proc_Type_Login));
}

std::vector<LogicFixture::Event> LogicFixture::KindEvents(int32_t kind)
{
    std::lock_guard lock(m_mutex);
    std::vector<Event> out;
    for (const Event& e : m_events)
        if (e.kind == kind)
            out.push_back(e);
    return out;
}

std::size_t LogicFixture::KindCount(int32_t kind)
{
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(
        std::count_if(m_events.begin(), m_events.end(), [&](const Event& e) { return e.kind == kind; }));
}

// Filters the copy KindEvents made, so it needs no lock of its own.
std::vector<LogicFixture::Event> LogicFixture::Events(int32_t kind, int32_t event)
{
    std::vector<Event> out;
    for (const Event& e : KindEvents(kind))
        if (e.event == event)
            out.push_back(e);
    return out;
}

std::vector<LogicFixture::Event> LogicFixture::DeviceEvents(int32_t kind, int32_t event, int32_t device)
{
    std::vector<Event> out;
    for (const Event& e : Events(kind, event))
        if (e.device == device)
            out.push_back(e);
    return out;
}

std::vector<Inner_Msg> LogicFixture::Acks(int32_t nOperate)
{
    return WithOperate(m_acks, nOperate);
}

std::vector<Inner_Msg> LogicFixture::Notifies(int32_t nOperate)
{
    return WithOperate(m_notifies, nOperate);
}

// Locks here, so Acks and Notifies must not: std::mutex cannot be taken twice by one thread.
std::vector<Inner_Msg> LogicFixture::WithOperate(const std::vector<Inner_Msg>& msgs, int32_t nOperate)
{
    std::lock_guard lock(m_mutex);
    std::vector<Inner_Msg> out;
    for (const Inner_Msg& m : msgs)
        if (m.nOperate == nOperate)
            out.push_back(m);
    return out;
}

void LogicFixture::OnLogicMsgAck(const Inner_Msg&, const Inner_Msg& response)
{
    std::lock_guard lock(m_mutex);
    m_acks.push_back(response);
}

void LogicFixture::OnLogicMsgNotify(const Inner_Msg& msg)
{
    {
        // The lock covers the append alone; the logout below is sent without it.
        std::lock_guard lock(m_mutex);
        m_notifies.push_back(msg);
    }
    if (msg.nOperate != LOT_Notify_Dev_Status)
        return;
    const auto status = DevStatusMsg::fromInner(msg);
    // Zero marks an ordinary status change, which needs no logout.
    if (status.lostLoginHandle != 0) {
        Inner_Msg logout{};
        logout.nOperate = LogoutDeviceMsg::kOperate;
        logout.nMsgType = LMT_Notify;
        LogoutDeviceMsg{status.deviceId, int32_t(status.lostLoginHandle)}.toInner(logout);
        CAppThread::SendLogicMsg(logout);
    }
}

void LogicFixture::Record(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t value2,
                          char* text1, char*, uint32_t, void* user)
{
    auto* self = static_cast<LogicFixture*>(user);
    std::lock_guard lock(self->m_mutex);
    // The text pointer is kept as a number and its text is not copied. The steady clock lets tests
    // measure pauses between events.
    self->m_events.push_back({kind, event, device, value1, value2, reinterpret_cast<intptr_t>(text1),
                              std::chrono::steady_clock::now()});
}
