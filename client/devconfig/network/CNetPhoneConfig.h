#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

// Short messages to three phone numbers, and how many times each is sent.
class CNetPhoneConfig : public CConfigPage<DeviceConfig_NetPhone, CNetPage>
{
    Q_OBJECT
public:
    explicit CNetPhoneConfig(QWidget* parent);
};
