#include "devconfig/network/CNetDASConfig.h"

#include <QCheckBox>
#include <QLineEdit>

CNetDASConfig::CNetDASConfig(QWidget* parent) : CNetPage(parent, "CNetDASConfig")
{
    init(DeviceConfig_NetDAS, &_config, sizeof(tagOlvar_DASSerConfig));
    QCheckBox* enable = addEnable();
    QLineEdit* serial = addEdit("lineEditSerialNO", tr("SerialNO"));
    QLineEdit* address = addEdit("lineEditServerAddr", tr("Server Address"));
    QLineEdit* port = addNumber("lineEditServerPort", tr("Server Port"), 0, 65535);
    QLineEdit* user = addEdit("lineEditUserName", tr("UserName"));
    QLineEdit* password = addPassword("lineEditPassword", tr("Password"));
    serial->setMaxLength(63);
    user->setMaxLength(64);
    password->setMaxLength(64);
    follow({serial, address, port, user, password});
    m_fields.add(enable, _config->enable);
    m_fields.add(serial, _config->devID);
    m_fields.add(address, _config->serAddr);
    m_fields.add(port, _config->port);
    m_fields.add(user, _config->userName);
    m_fields.add(password, _config->passwd);
}
