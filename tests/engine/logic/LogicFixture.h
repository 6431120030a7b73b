#pragma once

#include "DevsimTestKit.h"
#include "OlvarClientDefine.h"
#include "TempHome.h"
#include "global/IAppHandler.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class CLoginDeviceMdl;

// A running engine (pump, dispatcher and modules) for a logged-in operator, simulated devices, the host
// events recorded, and a stand-in for the live view handler: it records what reaches it and, like the
// real one, logs a device out when its connection is reported lost.
class LogicFixture : public TempHome, public IAppHandler
{
protected:
    struct Event
    {
        int32_t kind, event, device, value1, value2;
        intptr_t text1;
        std::chrono::steady_clock::time_point at;
    };

    void SetUp() override;
    void TearDown() override;

    // Starts the simulator and adds its devices to the data centre; their ids.
    std::vector<int32_t> AddDevices(int count, const QString& password = QStringLiteral("admin"));
    int32_t AddDevice(int index, const QString& user, const QString& password,
                      int32_t vendor = DeviceVendor_Olv);
    // An own device and an ONVIF camera of a simulator of their own, both logged in, so each holds login
    // number 1 of its library; their ids, 0 where one did not log in.
    std::pair<int32_t, int32_t> AddOwnDeviceAndOnvifCamera();
    bool WaitLoggedIn(int32_t id);
    int Status(int32_t id) const;
    CLoginDeviceMdl* LoginModule() const;

    std::vector<Event> KindEvents(int32_t kind);
    std::size_t KindCount(int32_t kind);
    std::vector<Event> Events(int32_t kind, int32_t event);
    std::vector<Event> DeviceEvents(int32_t kind, int32_t event, int32_t device);
    std::vector<Inner_Msg> Acks(int32_t nOperate);
    std::vector<Inner_Msg> Notifies(int32_t nOperate);

    void OnLogicMsgAck(const Inner_Msg& request, const Inner_Msg& response) override;
    void OnLogicMsgNotify(const Inner_Msg& msg) override;

    std::unique_ptr<CDevSim> m_sim;

private:
    static void Record(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t value2,
                       char* text1, char*, uint32_t, void* user);
    std::vector<Inner_Msg> WithOperate(const std::vector<Inner_Msg>& msgs, int32_t nOperate);

    std::mutex m_mutex;
    std::vector<Event> m_events;
    std::vector<Inner_Msg> m_acks;
    std::vector<Inner_Msg> m_notifies;
};
