#pragma once

#include <cstdint>

class CDeviceConfigSession;

// What the configuration module does with each configuration kind through the device's session. Every
// call works on a whole record of the kind's size that the module owns.
class CConfigKindTable
{
public:
    // The record size of a kind that is read (or written), -1 when the kind has no such handling.
    static int32_t GetSize(int32_t nKind);
    static int32_t SetSize(int32_t nKind);
    static int32_t Get(CDeviceConfigSession& session, int32_t nKind, int32_t nChannel, int32_t nIndex,
                       uint8_t* pRecord);
    static int32_t Set(CDeviceConfigSession& session, int32_t nKind, int32_t nChannel, uint8_t* pRecord);
};
