#pragma once

// The exported records and codes the connectors use: the address change request and the search masks.

#include "OlvarClientDefine.h"
#include "OlvarConfigEncode.h"
