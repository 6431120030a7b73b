#include "devconfig/network/CNetPPOEConfig.h"

#include <QCheckBox>
#include <QLineEdit>

CNetPPOEConfig::CNetPPOEConfig(QWidget* parent) : CNetPage(parent, "CNetPPOEConfig")
{
    init(DeviceConfig_NetPPOE, &_config, sizeof(tagOlvar_NetPPPoEConfig));
    QCheckBox* enable = addCheck("checkBoxEnable", tr("Enable"));
    lineEditUserName = addEdit("lineEditUserName", tr("User Name"));
    lineEditPassword = addPassword("lineEditPassword", tr("Password"));
    lineEditIP = addAddress("lineEditIP", tr("IP"));
    m_fields.add(enable, _config->Enable);
    m_fields.add(lineEditUserName, _config->Server.UserName);
    m_fields.add(lineEditPassword, _config->Server.Password);
    m_fields.add(lineEditIP, _config->addr);
    connect(enable, &QCheckBox::stateChanged, this, &CNetPPOEConfig::onCheckEnabledChanged);
}

void CNetPPOEConfig::loaded()
{
    const bool on = _config->Enable != 0;
    lineEditUserName->setEnabled(on);
    lineEditPassword->setEnabled(on);
    lineEditIP->setEnabled(on);
}

void CNetPPOEConfig::onCheckEnabledChanged(int state)
{
    lineEditUserName->setEnabled(state != 0);
    lineEditPassword->setEnabled(state != 0);
    // The obtained address is the device's to set once the account changes.
    lineEditIP->setEnabled(false);
}
