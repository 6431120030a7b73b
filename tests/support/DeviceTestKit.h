#pragma once

#include "DevsimTestKit.h"
#include "OlvarClientDefine.h"

#include <cstdint>
#include <vector>

// Simulated devices in the engine's data centre, as the engine tests need them.

// Makes the local operator "op" the current user, with a user folder and the group list read.
void UseLocalOperator();

// Adds every device of the simulator to the data centre and waits until the engine has logged each in;
// their ids, or none when one of them fails.
std::vector<int32_t> AddLoggedInDevices(const CDevSim& sim);
// Logs the device in through the own-device connector and marks it logged in.
bool LoginThroughConnector(int32_t id);

// A copy of the stored device (a failed expectation when there is none), and a change of its login
// handle in the store.
Olvar_DeviceInfo StoredDevice(int32_t id);
void SetLoginHandle(int32_t id, int32_t handle);
// Releases the own-device connector and its logins.
void DropConnector();

// Adds the simulator's device `index` through the exported interface as a host does; the new id or the
// interface's error.
int32_t AddDeviceByInterface(const CDevSim& sim, int index, const char* name);
// Asks the engine's login module to log the device in, as live view does, and waits until it is.
bool LoginThroughEngine(int32_t id);

// The simulator's record as a host names it to the device `dev` for playback and download.
Olvar_RecordInfo DeviceRecord(int32_t dev, const DevsimRecord& r);
