#include "devconfig/network/CNetOlvCloudConfig.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

CNetOlvCloudConfig::CNetOlvCloudConfig(QWidget* parent) : CNetPage(parent, "CNetOlvCloudConfig")
{
    setWindowTitle(QStringLiteral("COlvCloudConfig"));
    init(DeviceConfig_NetCloud, &_config, sizeof(tagOlvar_OlvCloudConfig));
    QCheckBox* enable = addEnable("checkBoxEnabe");
    QLineEdit* mtu = addNumber("lineEditMTU", tr("MTU"), 0, 65535);
    addBeside(new QLabel(tr("Bytes"), this));
    follow({mtu});
    m_fields.add(enable, _config->bEnable);
    m_fields.add(mtu, _config->nMTU);
}
