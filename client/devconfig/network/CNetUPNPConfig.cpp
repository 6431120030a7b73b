#include "devconfig/network/CNetUPNPConfig.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTextBrowser>

CNetUPNPConfig::CNetUPNPConfig(QWidget* parent) : CNetPage(parent, "CNetUPNPConfig")
{
    init(DeviceConfig_NetUPNP, &_config, sizeof(tagOlvar_NetUPNPConfig));
    QCheckBox* enable = addCheck("checkBoxEnableUPNP", tr("Enable"));
    m_ports[0] = addEdit("lineEditHttpPort", tr("HTTP Port"));
    m_ports[1] = addEdit("lineEditTcpPort", tr("TCP Port"));
    m_ports[2] = addEdit("lineEditMobilePort", tr("Mobile Port"));
    auto* tip = new QTextBrowser(this);
    tip->setObjectName(QStringLiteral("textBrowser"));
    tip->setText(tr("Make sure UPnP is running on the router before using this."));
    tip->setMaximumHeight(80);
    addRow(tr("UPnP Tip"), tip);
    m_fields.add(enable, _config->bEnable);
}

void CNetUPNPConfig::loaded()
{
    // The ports are the device's to report, and only a working mapping has them.
    const bool mapped = _config->bEnable != 0 && _config->bState != 0;
    const int32_t ports[] = {_config->iHTTPPort, _config->iMediaPort, _config->iMobliePort};
    for (int i = 0; i < 3; ++i) {
        m_ports[i]->setText(QString::number(mapped ? ports[i] : 0));
        m_ports[i]->setEnabled(false);
    }
}
