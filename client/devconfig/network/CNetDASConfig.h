#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

// The DAS server: address, port, account and the serial number the device presents there.
class CNetDASConfig : public CConfigPage<DeviceConfig_NetDAS, CNetPage>
{
    Q_OBJECT
public:
    explicit CNetDASConfig(QWidget* parent);
};
