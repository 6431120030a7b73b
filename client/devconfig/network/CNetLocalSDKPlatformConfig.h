#pragma once

#include "devconfig/network/CNetPage.h"

struct tagOlvar_NetLocalSdkNetPlatformConfig;

// Registration with a platform server: operator, service, the device's ID, account and server.
class CNetLocalSDKPlatformConfig : public CNetPage
{
    Q_OBJECT
public:
    explicit CNetLocalSDKPlatformConfig(QWidget* parent);

private:
    tagOlvar_NetLocalSdkNetPlatformConfig* _config = nullptr;
};
