/*
 * Binds a main and an extra server, each an address and a port, to the record behind one enable
 * box. The addresses are whole fields, which sets both their binding and their typing limit.
 */
#include "devconfig/network/CNetBrevikConfig.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

CNetBrevikConfig::CNetBrevikConfig(QWidget* parent) : CConfigPage(parent, "CNetBrevikConfig")
{
    QCheckBox* enable = addEnable();
    QLineEdit* mainAddress = addEdit("lineEditMainAddress", tr("Main Address"));
    addBeside(new QLabel(tr("Address"), this));
    QLineEdit* mainPort = addEdit("lineEditMainPort", tr("Main Port"));
    addBeside(new QLabel(tr("Port"), this));
    QLineEdit* extraAddress = addEdit("lineEditExtraAddress", tr("Extra Address"));
    addBeside(new QLabel(tr("Address"), this));
    QLineEdit* extraPort = addEdit("lineEditExtraPort", tr("Extra Port"));
    addBeside(new QLabel(tr("Port"), this));
    // The limit equals the field's full size because WholeText() below stores without a
    // terminating zero; a plain binding would need one byte for it.
    mainAddress->setMaxLength(int(sizeof record().MainSeverName));
    extraAddress->setMaxLength(int(sizeof record().ExSeverName));
    follow({mainAddress, mainPort, extraAddress, extraPort});
    m_fields.add(enable, record().bEnable);
    m_fields.add(mainAddress, WholeText(record().MainSeverName));
    m_fields.add(mainPort, record().MainPort);
    m_fields.add(extraAddress, WholeText(record().ExSeverName));
    m_fields.add(extraPort, record().ExPort);
}
