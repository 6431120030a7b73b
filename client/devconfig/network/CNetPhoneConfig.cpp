#include "devconfig/network/CNetPhoneConfig.h"

#include <QCheckBox>
#include <QLineEdit>

CNetPhoneConfig::CNetPhoneConfig(QWidget* parent) : CNetPage(parent, "CNetPhoneConfig")
{
    using Record = tagOlvar_NetShortMsgConfig;
    init(DeviceConfig_NetPhone, &_config, sizeof(Record));
    m_fields.add(addEnable(), _config->bEnable);
    const QList<QLineEdit*> numbers =
        addNumbered("lineEditPhoneNum", QT_TR_NOOP("Phone Number %1"), _config->pDesPhoneNum);
    for (QLineEdit* number : numbers)
        number->setMaxLength(int(sizeof _config->pDesPhoneNum[0]));
    addRows<Record>({{RowKind::Edit, "lineEditSendTimes", QT_TR_NOOP("Send Times"),
                      [](Record& r) -> FieldRef { return &r.sendTimes; }}},
                    *_config);
}
