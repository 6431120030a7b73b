/*
 * Holds the registered application side in an atomic pointer, null until set.
 */
#include "IAppSide.h"

#include <atomic>

namespace {

std::atomic<IAppSide*> g_appSide{nullptr};

} // namespace

void IAppSide::Register(IAppSide* side)
{
    g_appSide.store(side);
}

IAppSide* IAppSide::Registered()
{
    return g_appSide.load();
}
