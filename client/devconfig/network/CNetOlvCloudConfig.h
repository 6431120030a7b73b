#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

// The device's own cloud service: on or off and its MTU.
class CNetOlvCloudConfig : public CConfigPage<DeviceConfig_NetCloud, CNetPage>
{
    Q_OBJECT
public:
    explicit CNetOlvCloudConfig(QWidget* parent);
};
