#pragma once

#include "devconfig/network/CNetPage.h"

struct tagOlvar_NetVPNConfig;

// The device's VPN client: the account and the server, by address or, for OpenVPN, by name and port.
class CNetVPNConfig : public CNetPage
{
    Q_OBJECT
public:
    explicit CNetVPNConfig(QWidget* parent);

protected:
    void prepare() override;
    void loaded() override;

private:
    tagOlvar_NetVPNConfig* _config = nullptr;
    QLineEdit* lineEditServerName;
    QLineEdit* lineEditHostIP;
    QLineEdit* lineEditIPAddress;
    QLineEdit* lineEditPort;
};
