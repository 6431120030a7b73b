/*
 * Builds and binds the enable box and the port; CNetPage refuses a port outside 1 to 65535 when
 * the page saves.
 */
#include "devconfig/network/CNetMobileConfig.h"

#include <QCheckBox>
#include <QLineEdit>

CNetMobileConfig::CNetMobileConfig(QWidget* parent) : CConfigPage(parent, "CNetMobileConfig")
{
    QCheckBox* enable = addEnable("checkBoxEnableMobile");
    QLineEdit* port = addNumber("lineEditHostPort", tr("Port"), 1, 65535);
    follow({port});
    m_fields.add(enable, record().bEnable);
    m_fields.add(port, record().Server.Port);
}
