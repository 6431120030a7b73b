#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

// Registration with a platform server: operator, service, the device's ID, account and server.
class CNetLocalSDKPlatformConfig : public CConfigPage<DeviceConfig_NetLocalSDKPlatForm, CNetPage>
{
    Q_OBJECT
public:
    explicit CNetLocalSDKPlatformConfig(QWidget* parent);
};
