#pragma once

#include "devconfig/network/CNetPage.h"

struct tagOlvar_ASB_NET_VSP_Config;

// The SPVMN platform. The form maps no field: a save sends the record back exactly as it was loaded.
class CNetSPVMNConfig : public CNetPage
{
    Q_OBJECT
public:
    explicit CNetSPVMNConfig(QWidget* parent);

private:
    tagOlvar_ASB_NET_VSP_Config* _config = nullptr;
};
