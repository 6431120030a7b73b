#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

// The device's RTSP server: on or off and its port, checked against the other ports of its record.
class CNetRTSPConfig : public CConfigPage<DeviceConfig_NetRTSP, CNetPage>
{
    Q_OBJECT
public:
    explicit CNetRTSPConfig(QWidget* parent);

protected:
    bool accept() override;
};
