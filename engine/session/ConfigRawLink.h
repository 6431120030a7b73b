#pragma once

#include <cstdint>

// The device side of the configuration session's raw callbacks, kept apart from the configuration
// records: the connector headers name the search protocols as the records do.

// 0 when the device cannot be reached, else the connector's raw result.
int32_t ConfigRawGet(int32_t lDevID, int32_t nCommand, int32_t nChannel, char* pBuf, uint32_t nSize,
                     int32_t* pReturned);
// -2 no such device, -3 not logged in, 0 no connector, -25 a disk command the device's library cannot
// carry; else the connector's raw result.
int32_t ConfigRawSet(int32_t lDevID, int32_t nCommand, int32_t nChannel, char* pBuf, uint32_t nSize);
