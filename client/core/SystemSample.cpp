/*
 * Extracts processor and memory counters from the text of /proc files and turns them into
 * percentages. ReadProcFile fetches the text, and the parsers return no value when a field is
 * missing or no number. The counters only grow, so a load needs two readings: MachineCpuPercent
 * takes both and subtracts, while ProcessCpuPercent expects the difference already made.
 */
#include "core/SystemSample.h"

#include <QFile>
#include <QList>

namespace SystemSample {
namespace {
// Fields of /proc/<pid>/stat after the command name: state is the first, utime the 12th, stime the 13th.
constexpr qsizetype kUtimeField = 11;
constexpr qsizetype kStimeField = 12;
// Fields of the "cpu" line: user nice system idle iowait irq softirq steal.
constexpr qsizetype kIdleField = 3;
constexpr qsizetype kIowaitField = 4;
// Linux already includes the guest times that follow in user and nice, so counting them would add
// them twice.
constexpr qsizetype kCountedFields = 8;
constexpr qint64 kBytesPerKiB = 1024;
} // namespace

std::optional<qint64> ProcessCpuMs(const QByteArray& stat, long ticksPerSecond)
{
    // The command name may hold spaces and parentheses; the fields start after the last ')'.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0 || ticksPerSecond <= 0)
        return std::nullopt;
    // simplified() drops the blank after the parenthesis; without that, the split would begin with
    // an empty field and shift every index by one.
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    if (fields.size() <= kStimeField)
        return std::nullopt;
    bool okUser = false;
    bool okSystem = false;
    const qint64 ticks = fields[kUtimeField].toLongLong(&okUser) + fields[kStimeField].toLongLong(&okSystem);
    if (!okUser || !okSystem)
        return std::nullopt;
    // Multiplied before dividing to keep the fraction: 250 ticks at 100 per second give 2500 ms.
    return ticks * 1000 / ticksPerSecond;
}

std::optional<CpuTimes> MachineCpuTimes(const QByteArray& stat)
{
    for (const QByteArray& line : stat.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // The exact match picks the line that sums all processors and passes over "cpu0", "cpu1"
        // and so on.
        if (fields.isEmpty() || fields[0] != "cpu")
            continue;
        if (fields.size() <= kCountedFields)
            return std::nullopt;
        CpuTimes times;
        for (qsizetype i = 1; i <= kCountedFields; ++i) {
            bool ok = false;
            const qint64 value = fields[i].toLongLong(&ok);
            if (!ok)
                return std::nullopt;
            times.total += value;
            // Index 0 of the line is the "cpu" label, so the field constants lie one below i.
            if (i - 1 == kIdleField || i - 1 == kIowaitField)
                times.idle += value;
        }
        return times;
    }
    return std::nullopt;
}

std::optional<qint64> ResidentBytes(const QByteArray& status)
{
    for (const QByteArray& line : status.split('\n')) {
        if (!line.startsWith("VmRSS:"))
            continue;
        const QList<QByteArray> fields = line.mid(6).simplified().split(' ');
        bool ok = false;
        // value(0) gives an empty array when there is no field, which fails the conversion.
        // "VmRSS: 2048 kB" gives 2048 * 1024 = 2097152 bytes.
        const qint64 kib = fields.value(0).toLongLong(&ok);
        return ok ? std::optional<qint64>(kib * kBytesPerKiB) : std::nullopt;
    }
    return std::nullopt;
}

int ProcessCpuPercent(qint64 processMs, qint64 elapsedMs, int cpuCount)
{
    if (elapsedMs <= 0 || cpuCount <= 0 || processMs < 0)
        return -1;
    // 3000 ms of processor time within 1000 ms on 4 processors is 300 percent of one, and so 75 of
    // all.
    const qint64 percent = processMs * 100 / elapsedMs / cpuCount;
    return percent > 100 ? 0 : static_cast<int>(percent);
}

int MachineCpuPercent(const CpuTimes& before, const CpuTimes& after)
{
    const qint64 total = after.total - before.total;
    const qint64 idle = after.idle - before.idle;
    // Counters that stood still or ran backwards give no usable share. With total up by 400 and
    // idle by 300, the result is 25.
    if (total <= 0 || idle < 0 || idle > total)
        return -1;
    return static_cast<int>((total - idle) * 100 / total);
}

QByteArray ReadProcFile(const char* path)
{
    QFile file(QString::fromLatin1(path));
    // Files under /proc report no size; read until the end.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace SystemSample
