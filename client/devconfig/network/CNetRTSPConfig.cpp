#include "devconfig/network/CNetRTSPConfig.h"

#include "devconfig/network/CNetTCPIPConfig.h"
#include "kit/FancyMessageBox.h"

#include <QCheckBox>
#include <QLineEdit>

CNetRTSPConfig::CNetRTSPConfig(QWidget* parent) : CNetPage(parent, "CNetRTSPConfig")
{
    init(DeviceConfig_NetRTSP, &_config, sizeof(tagOlvar_NetworkConfig));
    QCheckBox* enable = addEnable();
    QLineEdit* port = addNumber("lineEditPort", tr("Port"), 1, 65535);
    follow({port});
    m_fields.add(enable, _config->stNetRTSPConfig.bServer);
    m_fields.add(port, _config->stNetRTSPConfig.Server.Port);
}

bool CNetRTSPConfig::accept()
{
    // The other ports are those loaded with this page, not those being edited on the TCP/IP tab.
    const QString conflict = CNetTCPIPConfig::portConflict(*_config);
    if (conflict.isEmpty())
        return true;
    FancyMessageBox::showMessage(conflict);
    return false;
}
