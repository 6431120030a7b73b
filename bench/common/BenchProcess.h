#pragma once

// What the running process costs, read from /proc and getrusage.

#include <map>
#include <string>

// User plus system time of the whole process so far, in seconds.
double ProcessCpuSeconds();
// Resident memory now, and its peak since the process started, in KiB.
long long RssKiB();
long long PeakRssKiB();

// A thread's name and its voluntary context switches so far: each is the thread going to sleep, so the
// growth between two reads counts its wake-ups in between.
struct ThreadSleeps
{
    std::string name;
    long long sleeps = 0;
};
// Every thread of the process now alive, by thread id.
std::map<int, ThreadSleeps> ThreadSleepCounts();
