#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

// Multimedia messages to three phone numbers through a gateway and a message centre.
class CNetPhoneMultiMediaMsgConfig : public CConfigPage<DeviceConfig_NetPhoneMultiMediaMsg, CNetPage>
{
    Q_OBJECT
public:
    explicit CNetPhoneMultiMediaMsgConfig(QWidget* parent);
};
