#pragma once

#include "LogicMsg.h"

class CProcessBase;
class QString;
struct PtzCfgParam;

// The PTZ requests of the configuration module: each becomes one connector command on the device's login;
// presets and tours the device accepted are kept in the data centre's PTZ store.
class CPtzControl
{
public:
    // The module whose bus the answers, notifications and login requests go through.
    explicit CPtzControl(CProcessBase& module);

    // A request of the PTZ range; 0 when it acknowledged itself, else the acknowledgement's result.
    int Handle(Logic_Msg& msg);
    // The login module's answer to a tour run that waited for its device.
    int OnLoginDeviceResponse(const Logic_Msg& response, const Logic_Msg& request);

private:
    int HandleAddDevPoint(Logic_Msg& msg);
    int HandleDelDevPoint(Logic_Msg& msg);
    int HandleMoveDevPoint(Logic_Msg& msg);
    int HandleAddCruisePoint(Logic_Msg& msg);
    int HandleDelCruisePoint(Logic_Msg& msg);
    int HandleClearCruise(Logic_Msg& msg);
    int HandlePtzDirection(Logic_Msg& msg);
    int HandlePtzCamera(Logic_Msg& msg);
    // Without bMayLogin a device that is not logged in fails the run instead of being logged in.
    int HandlePtzFunctionExtern(Logic_Msg& msg, bool bMayLogin);

    // Sends the command on the device's login; false for a missing device, login or connector, or a
    // command the device refused.
    bool Command(const Inner_Msg& in, PtzCfgParam& param, char* pRecord, uint32_t nSize, bool bFlag);
    void Acknowledge(const Logic_Msg& msg);
    static QString CameraKey(const Inner_Msg& in);

    CProcessBase& m_module;
};
