#pragma once

#include <cstdint>

// Turns a vendor library's result into the engine's: 1 success, a negative OLVAR_CLIENT_ERROR_* code,
// or 0 for a failure the engine has no code for.
class CErrorParser
{
public:
    static int32_t ParseError(int32_t nResult, int32_t nVendor);
};
