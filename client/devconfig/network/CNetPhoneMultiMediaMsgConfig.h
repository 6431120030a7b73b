#pragma once

#include "devconfig/network/CNetPage.h"

struct tagOlvar_NetMultiMediaMsgConfig;

// Multimedia messages to three phone numbers through a gateway and a message centre.
class CNetPhoneMultiMediaMsgConfig : public CNetPage
{
    Q_OBJECT
public:
    explicit CNetPhoneMultiMediaMsgConfig(QWidget* parent);

private:
    tagOlvar_NetMultiMediaMsgConfig* _config = nullptr;
};
