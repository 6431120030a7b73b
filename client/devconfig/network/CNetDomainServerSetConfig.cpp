#include "devconfig/network/CNetDomainServerSetConfig.h"

#include <QCheckBox>
#include <QLineEdit>

CNetDomainServerSetConfig::CNetDomainServerSetConfig(QWidget* parent)
    : CNetPage(parent, "CNetDomainServerSetConfig")
{
    init(DeviceConfig_NetOlvHeartBeat, &_config, sizeof(tagOlvar_NetOlvHeartbeatConfig));
    QCheckBox* enable = addEnable();
    QLineEdit* server = addEdit("lineEditServerName", tr("Server Name"));
    QLineEdit* port = addEdit("lineEditHostPort", tr("Server Port"));
    QLineEdit* heart = addEdit("lineEdit_3", tr("Heart"));
    QLineEdit* user = addEdit("lineEditUserName", tr("UserName"));
    QLineEdit* password = addPassword("lineEditPassword", tr("Password"));
    follow({server, port, user, password});
    m_fields.add(enable, _config->bEnable);
    m_fields.add(server, _config->ServerName);
    m_fields.add(port, _config->Port);
    m_fields.add(heart, _config->iInterval);
    m_fields.add(user, _config->UserName);
    m_fields.add(password, _config->Password);
}
