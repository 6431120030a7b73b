#pragma once

// What the running process costs, read from /proc and getrusage.

// User plus system time of the whole process so far, in seconds.
double ProcessCpuSeconds();
// Resident memory now, and its peak since the process started, in KiB.
long long RssKiB();
long long PeakRssKiB();
