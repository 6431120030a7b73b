#pragma once

#include "devconfig/network/CNetPage.h"

struct tagOlvar_NetOlvHeartbeatConfig;

// Heartbeat registration with a domain server: the server, its account and the heartbeat interval.
class CNetDomainServerSetConfig : public CNetPage
{
    Q_OBJECT
public:
    explicit CNetDomainServerSetConfig(QWidget* parent);

private:
    tagOlvar_NetOlvHeartbeatConfig* _config = nullptr;
};
