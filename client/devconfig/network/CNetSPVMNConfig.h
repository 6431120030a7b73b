#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

// The SPVMN platform. The form maps no field: a save sends the record back exactly as it was loaded.
class CNetSPVMNConfig : public CConfigPage<DeviceConfig_NetSPVMN, CNetPage>
{
    Q_OBJECT
public:
    explicit CNetSPVMNConfig(QWidget* parent);
};
