#pragma once

#include "devconfig/network/CEntryPage.h"

struct tagOlvar_NetAlarmServerConfigAll;

// The alarm centre: up to five alarm servers by protocol, each with its address, port and what it
// is told.
class CNetAlarmCenterConfig : public CEntryPage
{
    Q_OBJECT
public:
    explicit CNetAlarmCenterConfig(QWidget* parent);

protected:
    QList<Item> items() const override;

private:
    tagOlvar_NetAlarmServerConfigAll* _config = nullptr;
};
