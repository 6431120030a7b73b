#include "kit/FunctionWidget.h"

#include "OlvarClientDefine.h"

int PageRight(int id)
{
    switch (id) {
    case Widget_Monitor:
    case Widget_Monitor1:
    case Widget_Monitor2:
    case Widget_Monitor3:
    case Widget_Monitor4:
        return UserRight_MonitorProj;
    case Widget_DeviceManager:
        return UserRight_DeviceManger;
    case Widget_Playback:
        return UserRight_Playback;
    case Widget_RecordSettings:
        return UserRight_Record;
    // The system configuration page is guarded by the log right; no page needs the config right.
    case Widget_LogManager:
    case Widget_SystemConfig:
        return UserRight_ClientLog;
    case Widget_DeviceConfig:
        return UserRight_DeviceConfig;
    case Widget_AlarmConfig:
        return UserRight_AlarmConfig;
    case Widget_Map:
        return UserRight_Emap;
    default:
        return -1;
    }
}
