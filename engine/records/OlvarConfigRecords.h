#pragma once

// Every device configuration record of the exported interface.

#include "OlvarConfigAlarm.h"
#include "OlvarConfigCommon.h"
#include "OlvarConfigEncode.h"
#include "OlvarConfigNetwork.h"
#include "OlvarConfigStorage.h"
#include "OlvarConfigSystem.h"
#include "OlvarConfigUsers.h"
