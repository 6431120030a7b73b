#pragma once

#include "CDevSim.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// A simulator with `devices` devices on 127.0.0.2, 127.0.0.3, ... and free ports, and the discovery port
// published to the stand-in libraries through the environment.
std::unique_ptr<CDevSim> StartDevSim(int devices,
                                     const std::function<void(int, DevsimDeviceConfig&)>& tune = {});

// The i-th device's default make-up: serial "DEVSIM000i", MAC 00:12:31:aa:bb:0i, accounts admin/admin,
// locked/locked (locked), black/black (black-listed), two channels.
DevsimDeviceConfig TestDevice(int i);

// Polls until the condition holds or the time is up; the result of the last poll.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs);
