#pragma once

// What the benchmarks of the desktop program share: devices added through its facade, as the device
// manager adds them, and the cells of its video grid.

#include "LiveBench.h"

#include <QSize>

#include <functional>
#include <vector>

class CDisplayWidget;
class QWidget;

namespace ProgramBench {

// Logs the local administrator in and runs the event loop until the login-time load has listed the device
// groups, which the device tree's items hang from; false when the login was refused.
bool LogInAdministrator(int limitMs);

// Adds each endpoint as a device with the account admin/admin, named by the prefix and its index, and
// runs the event loop until every one shows as connected in the device tree or the limit passes. Their
// ids; empty when one was refused or did not connect.
std::vector<long> AddConnected(const std::vector<LiveBench::Endpoint>& endpoints, const QString& prefix,
                               int limitMs);

// The widget a grid cell draws its pictures on.
QWidget* CellFrame(CDisplayWidget& display, int index);

// What the cells of a grid showed over a measured span.
struct CellFigures
{
    // Per newly shown picture.
    double usPerDrawn = 0;
    LiveBench::GridFigures pictures;
    // The fewest pictures any cell newly showed in a whole second of the span.
    double slowestSecondFps = 0;
    double cpuPercent = 0;
    // The size of the first cell's picture.
    QSize frame;
    // -1 when some cell had no picture within the limit.
    qint64 allFirstMs = -1;
    long long kibPerCell = 0;
};

// Opens the cells' video with `open`, waits until each cell (engine windows `base` onwards) has its first
// picture, warms up, then counts the pictures each cell draws and the process's CPU over the seconds;
// resident memory per cell is counted from `rssBeforeKiB`.
CellFigures MeasureCells(CDisplayWidget& display, int base, int cells, int seconds, long long rssBeforeKiB,
                         const std::function<void()>& open);

} // namespace ProgramBench
