#include "devconfig/network/CNetPhoneConfig.h"

#include <QCheckBox>
#include <QLineEdit>

CNetPhoneConfig::CNetPhoneConfig(QWidget* parent) : CNetPage(parent, "CNetPhoneConfig")
{
    init(DeviceConfig_NetPhone, &_config, sizeof(tagOlvar_NetShortMsgConfig));
    QCheckBox* enable = addEnable();
    const QList<QLineEdit*> numbers =
        addNumbered("lineEditPhoneNum", QT_TR_NOOP("PhoneNum%1"), _config->pDesPhoneNum);
    for (QLineEdit* number : numbers)
        number->setMaxLength(int(sizeof _config->pDesPhoneNum[0]));
    QLineEdit* times = addEdit("lineEditSendTimes", tr("SendTimes"));
    follow({times});
    m_fields.add(enable, _config->bEnable);
    m_fields.add(times, _config->sendTimes);
}
