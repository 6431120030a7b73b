#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

// Heartbeat registration with a domain server: the server, its account and the heartbeat interval.
class CNetDomainServerSetConfig : public CConfigPage<DeviceConfig_NetOlvHeartBeat, CNetPage>
{
    Q_OBJECT
public:
    explicit CNetDomainServerSetConfig(QWidget* parent);
};
