#include "devconfig/network/CNetBrevikConfig.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

CNetBrevikConfig::CNetBrevikConfig(QWidget* parent) : CNetPage(parent, "CNetBrevikConfig")
{
    init(DeviceConfig_NetBrevik, &_config, sizeof(tagOlvar_NetBrevikConfig));
    QCheckBox* enable = addEnable();
    QLineEdit* mainAddress = addEdit("lineEditMainAddress", tr("Main Address"));
    addBeside(new QLabel(tr("Address"), this));
    QLineEdit* mainPort = addEdit("lineEditMainPort", tr("Main Port"));
    addBeside(new QLabel(tr("Port"), this));
    QLineEdit* extraAddress = addEdit("lineEditExtraAddress", tr("Extra Address"));
    addBeside(new QLabel(tr("Address"), this));
    QLineEdit* extraPort = addEdit("lineEditExtraPort", tr("Extra Port"));
    addBeside(new QLabel(tr("Port"), this));
    mainAddress->setMaxLength(int(sizeof _config->MainSeverName));
    extraAddress->setMaxLength(int(sizeof _config->ExSeverName));
    follow({mainAddress, mainPort, extraAddress, extraPort});
    m_fields.add(enable, _config->bEnable);
    m_fields.add(mainAddress, WholeText(_config->MainSeverName));
    m_fields.add(mainPort, _config->MainPort);
    m_fields.add(extraAddress, WholeText(_config->ExSeverName));
    m_fields.add(extraPort, _config->ExPort);
}
