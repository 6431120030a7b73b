#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

// Setting the device's clock from a time server: the server, the device's zone and the interval.
class CNetNTPConfig : public CConfigPage<DeviceConfig_NetNTP, CNetPage>
{
    Q_OBJECT
public:
    explicit CNetNTPConfig(QWidget* parent);
};
