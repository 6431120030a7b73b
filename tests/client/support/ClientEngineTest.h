#pragma once

#include "WidgetTestKit.h"

#include "CDevSim.h"
#include "OlvarClientDefine.h"

#include <QString>

#include <functional>
#include <memory>

class CModelManager;

// A widget test with the program's engine facade up and the local administrator logged in, and
// simulated devices on demand.
class ClientEngineTest : public WidgetTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the simulator with `devices` devices.
    void startDevices(int devices, const std::function<void(int, DevsimDeviceConfig&)>& tune = {});
    // Adds the simulator's device `index` through the facade; the new id or the engine's error.
    int addSimDevice(int index, const QString& name, int group = 0, int vendor = DeviceVendor_Olv);
    // Logs the added device in, as opening one of its channels does; false when it never gets there.
    bool logIn(int device);
    // The program's item models, bound to this test's facade and holding its groups; released with it.
    CModelManager* startModels();
    // Starts the models and one simulated recorder of `channels` channels, adds it under the name and
    // waits until it is connected with its channel rows in both device trees; its id, or 0.
    long addConnectedRecorder(int channels, const QString& name);

    std::unique_ptr<CDevSim> m_sim;
};
