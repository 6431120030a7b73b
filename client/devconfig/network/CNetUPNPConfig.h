#pragma once

#include "devconfig/network/CNetPage.h"

struct tagOlvar_NetUPNPConfig;

// UPnP port mapping on or off, and the ports the device mapped on the router.
class CNetUPNPConfig : public CNetPage
{
    Q_OBJECT
public:
    explicit CNetUPNPConfig(QWidget* parent);

protected:
    void loaded() override;

private:
    tagOlvar_NetUPNPConfig* _config = nullptr;
    QLineEdit* m_ports[3];
};
