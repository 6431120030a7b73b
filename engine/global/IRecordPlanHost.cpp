/*
 * Holds a single host in an atomic pointer; the last Set wins.
 */
#include "IRecordPlanHost.h"

#include <atomic>

namespace {
std::atomic<IRecordPlanHost*> g_host{nullptr};
} // namespace

void IRecordPlanHost::Set(IRecordPlanHost* host)
{
    g_host = host;
}

IRecordPlanHost* IRecordPlanHost::Get()
{
    return g_host;
}
