#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

// The device's VPN client: the account and the server, by address or, for OpenVPN, by name and port.
class CNetVPNConfig : public CConfigPage<DeviceConfig_NetVPN, CNetPage>
{
    Q_OBJECT
public:
    explicit CNetVPNConfig(QWidget* parent);

protected:
    void prepare() override;
    void loaded() override;

private:
    QLineEdit* lineEditServerName;
    QLineEdit* lineEditHostIP;
    QLineEdit* lineEditIPAddress;
    QLineEdit* lineEditPort;
};
