#pragma once

#include <cstdint>

class QObject;
struct tagOlvar_SystemFunction;

// What the configuration window is bound to; the panel writes it, every page reads it.
struct DeviceConfigCommonInfo
{
    int32_t lDeviceID;
    char szCloudID[64];
    int32_t nDeviceType;
    int32_t nChannelNo;
    int32_t nByChanNum;
    int32_t nDigChanNum;
    int32_t nAlarmInNum;
    int32_t nAlarmOutNum;
    int32_t nAudioInNum;
    const tagOlvar_SystemFunction* deviceFunction;
};

// The window that holds configuration pages: it keeps the device and channel they show.
class IConfigWindow
{
public:
    virtual const DeviceConfigCommonInfo& bound() const = 0;
    virtual void setBound(const DeviceConfigCommonInfo& info) = 0;

protected:
    ~IConfigWindow() = default;
};

// The window of a page or of a widget inside one: the one a page was handed, else the nearest window
// among its parents; null outside any.
IConfigWindow* ConfigWindowOf(const QObject* widget);
// What that window is bound to; nothing bound outside a window.
const DeviceConfigCommonInfo& BoundOf(const QObject* widget);
