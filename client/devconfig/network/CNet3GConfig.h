#pragma once

#include "devconfig/network/CNetPage.h"

struct tagOlvar_Net3GConfig;

// The wireless wide-area dial-up: network type, access point, dial number, account and address.
class CNet3GConfig : public CNetPage
{
    Q_OBJECT
public:
    explicit CNet3GConfig(QWidget* parent);

private:
    tagOlvar_Net3GConfig* _config = nullptr;
};
