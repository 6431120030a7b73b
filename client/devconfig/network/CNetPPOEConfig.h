#pragma once

#include "devconfig/network/CNetPage.h"

struct tagOlvar_NetPPPoEConfig;

// PPPoE dial-up: on or off, the account and the address the connection obtained.
class CNetPPOEConfig : public CNetPage
{
    Q_OBJECT
public:
    explicit CNetPPOEConfig(QWidget* parent);

public slots:
    void onCheckEnabledChanged(int state);

protected:
    void loaded() override;

private:
    tagOlvar_NetPPPoEConfig* _config = nullptr;
    QLineEdit* lineEditUserName;
    QLineEdit* lineEditPassword;
    QLineEdit* lineEditIP;
};
