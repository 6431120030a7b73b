/*
 * Edits the PPPoE account and switches its fields without CNetPage's enable mechanism, because the
 * address follows a different rule from the account. loaded() sets the state from the record, and
 * onCheckEnabledChanged() sets it when the box changes.
 */
#include "devconfig/network/CNetPPOEConfig.h"

#include <QCheckBox>
#include <QLineEdit>

CNetPPOEConfig::CNetPPOEConfig(QWidget* parent) : CConfigPage(parent, "CNetPPOEConfig")
{
    QCheckBox* enable = addCheck("checkBoxEnable", tr("Enable"));
    lineEditUserName = addEdit("lineEditUserName", tr("User Name"));
    lineEditPassword = addPassword("lineEditPassword", tr("Password"));
    lineEditIP = addAddress("lineEditIP", tr("IP"));
    m_fields.add(enable, record().Enable);
    m_fields.add(lineEditUserName, record().Server.UserName);
    m_fields.add(lineEditPassword, record().Server.Password);
    m_fields.add(lineEditIP, record().addr);
    connect(enable, &QCheckBox::stateChanged, this, &CNetPPOEConfig::onCheckEnabledChanged);
}

// Runs after the field table has set the box. If that changed the box, the slot has already
// disabled the address, and this enables it again for an enabled record.
void CNetPPOEConfig::loaded()
{
    const bool on = record().Enable != 0;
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
