#pragma once

#include <QString>

struct tagOlvar_NetworkConfig;

// Why the record's ports cannot go to the device: a reserved port or two services on one port; empty
// when they can.
QString PortConflict(const tagOlvar_NetworkConfig& config);
