/*
 * Offers a UPnP switch and shows three port numbers beside it. Only the switch is bound to the
 * record; the port edits are display only, and loaded fills them from the record and locks them.
 */
#include "devconfig/network/CNetUPNPConfig.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTextBrowser>

CNetUPNPConfig::CNetUPNPConfig(QWidget* parent) : CConfigPage(parent, "CNetUPNPConfig")
{
    QCheckBox* enable = addCheck("checkBoxEnableUPNP", tr("Enable"));
    m_ports[0] = addEdit("lineEditHttpPort", tr("HTTP Port"));
    m_ports[1] = addEdit("lineEditTcpPort", tr("TCP Port"));
    m_ports[2] = addEdit("lineEditMobilePort", tr("Mobile Port"));
    auto* tip = new QTextBrowser(this);
    tip->setObjectName(QStringLiteral("textBrowser"));
    tip->setText(tr("Make sure UPnP is running on the router before using this."));
    tip->setMaximumHeight(80);
    addRow(tr("UPnP Tip"), tip);
    m_fields.add(enable, record().bEnable);
}

void CNetUPNPConfig::loaded()
{
    // The ports are the device's to report, and only a working mapping has them.
    const bool mapped = record().bEnable != 0 && record().bState != 0;
    // The order must match m_ports: the media port belongs to the TCP row.
    const int32_t ports[] = {record().iHTTPPort, record().iMediaPort, record().iMobliePort};
    for (int i = 0; i < 3; ++i) {
        // With bEnable 1 but bState 0, all three rows show 0.
        m_ports[i]->setText(QString::number(mapped ? ports[i] : 0));
        m_ports[i]->setEnabled(false);
    }
}
