#pragma once

// The engine's exported interface. Calls that need a device return at once; results arrive through
// the callback given to Olvar_Client_Init.

#include "OlvarClientDefine.h"

// Starts the engine (or, when it runs, replaces the callback, user pointer and client type). Returns 0.
OLVAR_API int Olvar_Client_Init(const char* xmlCfgPath, fClientMsgCallback ClientMsgCallBack, void* dwUser,
                                int nClientType);
// Stops the engine and clears the callback. Returns 0.
OLVAR_API int Olvar_Client_UnInit();

// Bit v set: vendor type v can be added.
OLVAR_API int Olvar_Client_GetVendorCap();
// Bit a set: login account type a is offered.
OLVAR_API int Olvar_Client_GetPlatformCap();

// Stores a drawing (type 0) or face display (type 1) callback; other types store nothing. Returns 1.
OLVAR_API int Olvar_Client_RegisterAllCallback(int nType, void* pCallBack, int unParam);
