#include "devconfig/network/CNetMobileConfig.h"

#include <QCheckBox>
#include <QLineEdit>

CNetMobileConfig::CNetMobileConfig(QWidget* parent) : CNetPage(parent, "CNetMobileConfig")
{
    init(DeviceConfig_NetMobile, &_config, sizeof(tagOlvar_NetMoblieConfig));
    QCheckBox* enable = addEnable("checkBoxEnableMobile");
    QLineEdit* port = addNumber("lineEditHostPort", tr("Port"), 1, 65535);
    follow({port});
    m_fields.add(enable, _config->bEnable);
    m_fields.add(port, _config->Server.Port);
}
