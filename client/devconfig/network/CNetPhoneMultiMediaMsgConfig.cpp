#include "devconfig/network/CNetPhoneMultiMediaMsgConfig.h"

#include <QCheckBox>
#include <QLineEdit>

CNetPhoneMultiMediaMsgConfig::CNetPhoneMultiMediaMsgConfig(QWidget* parent)
    : CNetPage(parent, "CNetPhoneMultiMediaMsgConfig")
{
    init(DeviceConfig_NetPhoneMultiMediaMsg, &_config, sizeof(tagOlvar_NetMultiMediaMsgConfig));
    QCheckBox* enable = addEnable();
    addNumbered("lineEditPhoneNum", QT_TR_NOOP("PhoneNum%1"), _config->pDesPhoneNum);
    QLineEdit* gateway = addEdit("lineEditGateWayDomain", tr("GateWayDomain"));
    QLineEdit* gatewayPort = addEdit("lineEditGateWayPort", tr("GateWayPort"));
    QLineEdit* mmsc = addEdit("lineEditMmscDomain", tr("MmscDomain"));
    QLineEdit* mmscPort = addEdit("lineEditMmscPort", tr("MmscPort"));
    follow({gateway, gatewayPort, mmsc, mmscPort});
    m_fields.add(enable, _config->bEnable);
    m_fields.add(gateway, _config->pGateWayDomain);
    m_fields.add(gatewayPort, _config->gateWayPort);
    m_fields.add(mmsc, _config->pMmscDomain);
    m_fields.add(mmscPort, _config->mmscPort);
}
