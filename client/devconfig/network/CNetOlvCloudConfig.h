#pragma once

#include "devconfig/network/CNetPage.h"

struct tagOlvar_OlvCloudConfig;

// The device's own cloud service: on or off and its MTU.
class CNetOlvCloudConfig : public CNetPage
{
    Q_OBJECT
public:
    explicit CNetOlvCloudConfig(QWidget* parent);

private:
    tagOlvar_OlvCloudConfig* _config = nullptr;
};
