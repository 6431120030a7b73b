#pragma once

#include "devconfig/network/CNetPage.h"

struct tagOlvar_NetNTPConfig;

// Setting the device's clock from a time server: the server, the device's zone and the interval.
class CNetNTPConfig : public CNetPage
{
    Q_OBJECT
public:
    explicit CNetNTPConfig(QWidget* parent);

private:
    tagOlvar_NetNTPConfig* _config = nullptr;
};
