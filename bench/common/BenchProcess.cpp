/*
 * Reads the process's CPU time from getrusage, and its memory and each thread's sleep count from
 * status files under /proc. The /proc figures go through one line scanner, which gives 0 when the
 * file or the key is missing.
 */
#include "BenchProcess.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/resource.h>

namespace {

long long StatusValue(const std::string& file, const char* key)
{
    std::ifstream status(file);
    const std::string prefix = key;
    std::string line;
    // The key has to start the line, so voluntary_ctxt_switches: does not match the
    // nonvoluntary_ctxt_switches: line. The number parser skips leading blanks and stops before a
    // unit such as kB.
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stoll(line.substr(prefix.size()));
    return 0;
}

long long StatusKiB(const char* key)
{
    return StatusValue("/proc/self/status", key);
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

std::map<int, ThreadSleeps> ThreadSleepCounts()
{
    std::map<int, ThreadSleeps> threads;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const std::string dir = task.path().string();
        ThreadSleeps& thread = threads[std::stoi(task.path().filename().string())];
        std::getline(std::ifstream(dir + "/comm"), thread.name);
        thread.sleeps = StatusValue(dir + "/status", "voluntary_ctxt_switches:");
    }
    return threads;
}
