#pragma once

#include "OlvarClient.h"

#include <QMetaType>

// The engine records that travel in queued signals.
Q_DECLARE_METATYPE(Olvar_LogInfo)
Q_DECLARE_METATYPE(Olvar_LanDeviceInfo)
Q_DECLARE_METATYPE(Olvar_DeviceInfo)
Q_DECLARE_METATYPE(Olvar_DeviceGroupInfo)
Q_DECLARE_METATYPE(Olvar_UserInfo)
Q_DECLARE_METATYPE(Olvar_ProjectInfo)
Q_DECLARE_METATYPE(Olvar_RecordInfo)
Q_DECLARE_METATYPE(Olvar_AIFaceInfo_CV_Face*)
