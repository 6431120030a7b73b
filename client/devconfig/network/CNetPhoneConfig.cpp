/*
 * Builds the enable box, one row for each phone number in the record's array, and the send count.
 * All but the box follow it.
 */
#include "devconfig/network/CNetPhoneConfig.h"

#include <QCheckBox>
#include <QLineEdit>

CNetPhoneConfig::CNetPhoneConfig(QWidget* parent) : CConfigPage(parent, "CNetPhoneConfig")
{
    using Record = tagOlvar_NetShortMsgConfig;
    m_fields.add(addEnable(), record().bEnable);
    const QList<QLineEdit*> numbers =
        addNumbered("lineEditPhoneNum", QT_TR_NOOP("Phone Number %1"), record().pDesPhoneNum);
    // The full field size is allowed, with none kept for a terminating zero, as addNumbered()
    // binds the whole field.
    for (QLineEdit* number : numbers)
        number->setMaxLength(int(sizeof record().pDesPhoneNum[0]));
    addRows<Record>({{RowKind::Edit, "lineEditSendTimes", QT_TR_NOOP("Send Times"),
                      [](Record& r) -> FieldRef { return &r.sendTimes; }}},
                    record());
}
