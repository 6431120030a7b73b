/*
 * Keeps one atomic pointer per role, so threads may register and look up without a lock; a later
 * registration replaces the earlier one.
 */
#include "IAppHandler.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace {

std::array<std::atomic<IAppHandler*>, static_cast<size_t>(EAppHandler::Count)> g_handlers{};

} // namespace

void IAppHandler::Register(EAppHandler role, IAppHandler* handler)
{
    g_handlers[static_cast<size_t>(role)].store(handler);
}

IAppHandler* IAppHandler::Registered(EAppHandler role)
{
    return g_handlers[static_cast<size_t>(role)].load();
}
