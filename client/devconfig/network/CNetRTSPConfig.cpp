#include "devconfig/network/CNetRTSPConfig.h"

#include "devconfig/network/PortRules.h"
#include "kit/FancyMessageBox.h"

#include <QCheckBox>
#include <QLineEdit>

CNetRTSPConfig::CNetRTSPConfig(QWidget* parent) : CConfigPage(parent, "CNetRTSPConfig")
{
    QCheckBox* enable = addEnable();
    QLineEdit* port = addNumber("lineEditPort", tr("Port"), 1, 65535);
    follow({port});
    m_fields.add(enable, record().stNetRTSPConfig.bServer);
    m_fields.add(port, record().stNetRTSPConfig.Server.Port);
}

bool CNetRTSPConfig::accept()
{
    // The other ports are those loaded with this page, not those being edited on the TCP/IP tab.
    const QString conflict = PortConflict(record());
    if (conflict.isEmpty())
        return true;
    FancyMessageBox::showMessage(conflict);
    return false;
}
