#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

// PPPoE dial-up: on or off, the account and the address the connection obtained.
class CNetPPOEConfig : public CConfigPage<DeviceConfig_NetPPOE, CNetPage>
{
    Q_OBJECT
public:
    explicit CNetPPOEConfig(QWidget* parent);

public slots:
    void onCheckEnabledChanged(int state);

protected:
    void loaded() override;

private:
    QLineEdit* lineEditUserName;
    QLineEdit* lineEditPassword;
    QLineEdit* lineEditIP;
};
