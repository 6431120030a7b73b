#pragma once

#include "devconfig/network/CNetPage.h"

struct tagOlvar_NetBrevikConfig;

// Registration with the Brevik monitoring platform: its main and extra server.
class CNetBrevikConfig : public CNetPage
{
    Q_OBJECT
public:
    explicit CNetBrevikConfig(QWidget* parent);

private:
    tagOlvar_NetBrevikConfig* _config = nullptr;
};
