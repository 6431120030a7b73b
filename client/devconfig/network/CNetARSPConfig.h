#pragma once

#include "devconfig/network/CEntryPage.h"

struct tagOlvar_NetARSPConfigAll;

// The ARSP service: up to five servers by kind, each with address, port, interval and account.
class CNetARSPConfig : public CEntryPage
{
    Q_OBJECT
public:
    explicit CNetARSPConfig(QWidget* parent);

protected:
    QList<Item> items() const override;

private:
    tagOlvar_NetARSPConfigAll* _config = nullptr;
};
