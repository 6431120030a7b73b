#pragma once

#include "devconfig/network/CNetPage.h"

struct tagOlvar_NetShortMsgConfig;

// Short messages to three phone numbers, and how many times each is sent.
class CNetPhoneConfig : public CNetPage
{
    Q_OBJECT
public:
    explicit CNetPhoneConfig(QWidget* parent);

private:
    tagOlvar_NetShortMsgConfig* _config = nullptr;
};
