#include "BenchProcess.h"

#include <fstream>
#include <string>

#include <sys/resource.h>

namespace {

long long StatusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = key;
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stoll(line.substr(prefix.size()));
    return 0;
}

} // namespace

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long long RssKiB()
{
    return StatusKiB("VmRSS:");
}

long long PeakRssKiB()
{
    return StatusKiB("VmHWM:");
}
