#pragma once

#include <QByteArray>

#include <optional>

// Readings of the process and machine counters under /proc, and the percentages the system state
// display shows. The parsers take the files' text so they can be tested on any text.
namespace SystemSample {

struct CpuTimes
{
    // Clock ticks since boot: waiting for work (idle and I/O wait) and in all.
    qint64 idle = 0;
    qint64 total = 0;
};

// User plus system time of a process from its /proc/<pid>/stat, in milliseconds.
std::optional<qint64> ProcessCpuMs(const QByteArray& stat, long ticksPerSecond);
// The machine's times from the "cpu" line of /proc/stat.
std::optional<CpuTimes> MachineCpuTimes(const QByteArray& stat);
// The resident set size from /proc/<pid>/status, in bytes.
std::optional<qint64> ResidentBytes(const QByteArray& status);

// Share of all processors a process used over elapsed milliseconds; -1 without an interval, and 0
// for a value above 100, as a process cannot use more than all processors.
int ProcessCpuPercent(qint64 processMs, qint64 elapsedMs, int cpuCount);
// Busy share of the machine between two readings; -1 without an interval.
int MachineCpuPercent(const CpuTimes& before, const CpuTimes& after);

QByteArray ReadProcFile(const char* path);

} // namespace SystemSample
