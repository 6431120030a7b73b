#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

// Registration with the Brevik monitoring platform: its main and extra server.
class CNetBrevikConfig : public CConfigPage<DeviceConfig_NetBrevik, CNetPage>
{
    Q_OBJECT
public:
    explicit CNetBrevikConfig(QWidget* parent);
};
