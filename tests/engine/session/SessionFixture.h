#pragma once

#include "CDeviceInfoManager.h"
#include "DevsimTestKit.h"
#include "FixedText.h"
#include "TempHome.h"
#include "decode/CDecodeManager.h"
#include "global/CDataCenter.h"
#include "global/CGlobalAppData.h"

#include <QDir>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

// A logged-in operator, simulated devices added to the data centre and logged in through the own-device
// connector, and the host events recorded.
class SessionFixture : public TempHome
{
protected:
    struct Event
    {
        int32_t kind, event, device, value1, value2;
        uint32_t value3;
    };

    void SetUp() override
    {
        TempHome::SetUp();
        CGlobalAppData::Instance()->SetClientCallback(&SessionFixture::Record, this);
        Olvar_UserInfo user{};
        std::strcpy(user.name, "op");
        user.accountType = Account_Local;
        ASSERT_TRUE(CDataCenter::Instance()->setCurrentUser(user));
        QDir().mkpath(CDataCenter::Instance()->GetUserDir());
        ASSERT_TRUE(CDataCenter::Instance()->ReadAllGroupInfoFormDB());
        CDecodeManager::Instance()->CreateDecodeChannels(CDecodeManager::kMaxChannels);
    }

    void TearDown() override
    {
        // Adding a device starts the login module; it stops before the connector it uses goes away.
        CGlobalAppData::Instance()->DeleteLogicMdl();
        DropConnector();
        m_sim.reset();
        CDecodeManager::UnInstance();
        CDataCenter::UnInstance();
        CDeviceInfoManager::Uninstance();
        CGlobalAppData::UnInstance();
        TempHome::TearDown();
    }

    // Starts the simulator and returns the data centre ids of its devices, logged in.
    std::vector<int32_t> StartDevices(int count,
                                      const std::function<void(int, DevsimDeviceConfig&)>& tune = {})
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

    // Logs the device in through the own-device connector and records the handle and the state.
    bool Login(int32_t id);
    static void DropConnector();

    std::vector<Event> Events(int32_t kind, int32_t event)
    {
        std::lock_guard lock(m_eventMutex);
        std::vector<Event> out;
        for (const Event& e : m_events)
            if (e.kind == kind && e.event == event)
                out.push_back(e);
        return out;
    }

    std::unique_ptr<CDevSim> m_sim;

private:
    static void Record(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t value2, char*,
                       char*, uint32_t value3, void* user)
    {
        auto* self = static_cast<SessionFixture*>(user);
        std::lock_guard lock(self->m_eventMutex);
        self->m_events.push_back({kind, event, device, value1, value2, value3});
    }

    std::mutex m_eventMutex;
    std::vector<Event> m_events;
};
