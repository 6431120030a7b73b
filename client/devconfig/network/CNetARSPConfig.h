#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CEntryPage.h"

// The ARSP service: up to five servers by kind, each with address, port, interval and account.
class CNetARSPConfig : public CConfigPage<DeviceConfig_NetARSP, CEntryPage>
{
    Q_OBJECT
public:
    explicit CNetARSPConfig(QWidget* parent);

protected:
    QList<Item> items() const override;
};
