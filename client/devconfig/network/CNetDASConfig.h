#pragma once

#include "devconfig/network/CNetPage.h"

struct tagOlvar_DASSerConfig;

// The DAS server: address, port, account and the serial number the device presents there.
class CNetDASConfig : public CNetPage
{
    Q_OBJECT
public:
    explicit CNetDASConfig(QWidget* parent);

private:
    tagOlvar_DASSerConfig* _config = nullptr;
};
