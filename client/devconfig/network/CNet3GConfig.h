#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

// The wireless wide-area dial-up: network type, access point, dial number, account and address.
class CNet3GConfig : public CConfigPage<DeviceConfig_Net3G, CNetPage>
{
    Q_OBJECT
public:
    explicit CNet3GConfig(QWidget* parent);
};
