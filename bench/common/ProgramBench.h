#pragma once

// What the benchmarks of the desktop program share: devices added through its facade, as the device
// manager adds them, and the cells of its video grid.

#include "LiveBench.h"

#include <vector>

class CDisplayWidget;
class QWidget;

namespace ProgramBench {

// Adds each endpoint as a device with the account admin/admin, named by the prefix and its index, and
// runs the event loop until every one shows as connected in the device tree or the limit passes. Their
// ids; empty when one was refused or did not connect.
std::vector<long> AddConnected(const std::vector<LiveBench::Endpoint>& endpoints, const QString& prefix,
                               int limitMs);

// The widget a grid cell draws its pictures on.
QWidget* CellFrame(CDisplayWidget& display, int index);

} // namespace ProgramBench
