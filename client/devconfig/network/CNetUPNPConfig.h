#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

// UPnP port mapping on or off, and the ports the device mapped on the router.
class CNetUPNPConfig : public CConfigPage<DeviceConfig_NetUPNP, CNetPage>
{
    Q_OBJECT
public:
    explicit CNetUPNPConfig(QWidget* parent);

protected:
    void loaded() override;

private:
    QLineEdit* m_ports[3];
};
