#pragma once

#include <cstdint>
#include <string>

// Readable names of the engine's event kinds and codes, for printing.
std::string KindName(int32_t kind);
std::string EventName(int32_t kind, int32_t event);
