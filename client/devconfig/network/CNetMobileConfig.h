#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

// The port on which the device serves mobile viewers.
class CNetMobileConfig : public CConfigPage<DeviceConfig_NetMobile, CNetPage>
{
    Q_OBJECT
public:
    explicit CNetMobileConfig(QWidget* parent);
};
