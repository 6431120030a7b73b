/*
 * Builds and binds the enable box and the MTU, which CNetPage checks on save; 0 is accepted as
 * well.
 */
#include "devconfig/network/CNetOlvCloudConfig.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

CNetOlvCloudConfig::CNetOlvCloudConfig(QWidget* parent) : CConfigPage(parent, "CNetOlvCloudConfig")
{
    // Replaces the title that the base constructor took from the class name.
    setWindowTitle(QStringLiteral("COlvCloudConfig"));
    QCheckBox* enable = addEnable("checkBoxEnabe");
    QLineEdit* mtu = addNumber("lineEditMTU", tr("MTU"), 0, 65535);
    addBeside(new QLabel(tr("Bytes"), this));
    follow({mtu});
    m_fields.add(enable, record().bEnable);
    m_fields.add(mtu, record().nMTU);
}
