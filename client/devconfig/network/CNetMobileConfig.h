#pragma once

#include "devconfig/network/CNetPage.h"

struct tagOlvar_NetMoblieConfig;

// The port on which the device serves mobile viewers.
class CNetMobileConfig : public CNetPage
{
    Q_OBJECT
public:
    explicit CNetMobileConfig(QWidget* parent);

private:
    tagOlvar_NetMoblieConfig* _config = nullptr;
};
