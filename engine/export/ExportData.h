#pragma once

#include "store/CDataCenter.h"

// The engine state every exported function works on.
inline CDataCenter* Data()
{
    return CDataCenter::Instance();
}
