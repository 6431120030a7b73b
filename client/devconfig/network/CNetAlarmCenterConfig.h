#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CEntryPage.h"

// The alarm centre: up to five alarm servers by protocol, each with its address, port and what it
// is told.
class CNetAlarmCenterConfig : public CConfigPage<DeviceConfig_NetAlarmCenter, CEntryPage>
{
    Q_OBJECT
public:
    explicit CNetAlarmCenterConfig(QWidget* parent);

protected:
    QList<Item> items() const override;
};
