/*
 * Brings simulated devices into the engine's data centre so that engine tests can start from a
 * logged-in state. UseLocalOperator comes first where a test needs a user; devices are then added
 * either straight into CDataCenter or through the exported interface, and logged in by the engine
 * itself or by a direct call to the connector. All helpers work on the process-wide CDataCenter
 * instance, so what one stores the next one sees.
 */
#include "DeviceTestKit.h"

#include "CDevSim.h"
#include "FixedText.h"
#include "OlvarClient.h"
#include "WaitFor.h"
#include "handler/CMonitorHandle.h"
#include "logic/CLogicMdl.h"
#include "sdkconnect/ISocketInterFace.h"
#include "store/CDataCenter.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cstring>

void UseLocalOperator()
{
    Olvar_UserInfo user{};
    std::strcpy(user.name, "op");
    user.accountType = Account_Local;
    // The user is set before its folder and the group list are asked for. A failed assertion only
    // leaves this helper, so the calling test goes on unless it checks for fatal failures.
    ASSERT_TRUE(CDataCenter::Instance()->setCurrentUser(user));
    ASSERT_TRUE(QDir().mkpath(CDataCenter::Instance()->GetUserDir()));
    ASSERT_TRUE(CDataCenter::Instance()->ReadAllGroupInfoFormDB());
}

std::vector<int32_t> AddLoggedInDevices(const CDevSim& sim)
{
    // The engine's own login is the logic's; made when the data centre first queues one, as in the engine.
    CLogicMdl::Provide();
    std::vector<int32_t> ids;
    for (int i = 0; i < sim.DeviceCount(); ++i) {
        Olvar_DeviceInfo d;
        CopyFixedText(d.name, QString("dev%1").arg(i));
        CopyFixedText(d.IP, QString::fromStdString(sim.DeviceAddress(i)));
        CopyFixedText(d.username, QString("admin"));
        CopyFixedText(d.password, QString("admin"));
        d.port = sim.DevicePort(i);
        const int id = CDataCenter::Instance()->AddDevInfo(&d);
        // Adding queues the engine's own login of the device. A second login beside it would race with
        // it, and a login still running would later overwrite what a test changes in the record.
        if (id <= 0 || !WaitFor([&] {
                // Both the state and the stored handle are awaited, since a caller may use the
                // handle as soon as the ids come back. After a failure the devices already added
                // stay in the data centre.
                Olvar_DeviceInfo stored;
                return CDataCenter::Instance()->GetDevStatus(uint32_t(id)) == Dev_Logined &&
                       CDataCenter::Instance()->CopyDevcInfo(id, stored) && stored.loginHandle > 0;
            }))
            return {};
        ids.push_back(id);
    }
    return ids;
}

bool LoginThroughConnector(int32_t id)
{
    const std::optional<Olvar_DeviceInfo> d = CDataCenter::Instance()->FindDevcInfo(id);
    Olvar_DeviceInfo out;
    const int32_t handle =
        d ? ISocketInterFace::CreateObject(0, DeviceVendor_Olv)->ConnectDevice(*d, &out) : 0;
    if (handle <= 0)
        return false;
    // The handle goes in before the state, so whoever sees Dev_Logined also finds the handle.
    SetLoginHandle(id, handle);
    CDataCenter::Instance()->SetDevStatus(uint32_t(id), Dev_Logined);
    return true;
}

Olvar_DeviceInfo StoredDevice(int32_t id)
{
    Olvar_DeviceInfo device;
    // The expectation does not stop the test: without a stored device the caller still gets a
    // device object.
    EXPECT_TRUE(CDataCenter::Instance()->CopyDevcInfo(id, device)) << "no stored device " << id;
    return device;
}

void SetLoginHandle(int32_t id, int32_t handle)
{
    EXPECT_TRUE(
        CDataCenter::Instance()->ChangeDevcInfo(id, [&](Olvar_DeviceInfo& d) { d.loginHandle = handle; }));
}

void DropConnector()
{
    ISocketInterFace::DeleteObject(0, DeviceVendor_Olv);
}

int32_t AddDeviceByInterface(const CDevSim& sim, int index, const char* name)
{
    return Olvar_Client_AddDeviceByIP(sim.DeviceAddress(index).c_str(), sim.DevicePort(index), "admin",
                                      "admin", DeviceVendor_Olv, name, 0);
}

bool LoginThroughEngine(int32_t id)
{
    CMonitorHandle::Instance()->LoginDevice(uint32_t(id));
    return WaitFor([&] { return CDataCenter::Instance()->GetDevStatus(uint32_t(id)) == Dev_Logined; });
}

Olvar_RecordInfo DeviceRecord(int32_t dev, const DevsimRecord& r)
{
    Olvar_RecordInfo info{};
    info.lDevID = dev;
    info.nChannelNo = r.channel;
    info.nSource = 1;
    info.nType = r.type;
    info.nFileSize = r.size;
    CopyFixedText(info.sFileName, QString::fromStdString(r.name));
    info.stBeginTime = r.begin;
    info.stEndTime = r.end;
    return info;
}
