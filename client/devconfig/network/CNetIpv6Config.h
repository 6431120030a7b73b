#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

// The device's IPv6 address, prefix length and gateway; the link-local address is shown only.
class CNetIpv6Config : public CConfigPage<DeviceConfig_NetIPV6, CNetPage>
{
    Q_OBJECT
public:
    explicit CNetIpv6Config(QWidget* parent);

protected:
    void loaded() override;
    bool accept() override;

private:
    QLabel* labelLinkAddress_2;
};
