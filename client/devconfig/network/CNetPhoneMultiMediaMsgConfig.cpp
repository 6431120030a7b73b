/*
 * Builds the form for multimedia messages: the numbers come from addNumbered(), gateway and
 * message centre from a table of rows.
 */
#include "devconfig/network/CNetPhoneMultiMediaMsgConfig.h"

#include <QCheckBox>

CNetPhoneMultiMediaMsgConfig::CNetPhoneMultiMediaMsgConfig(QWidget* parent)
    : CConfigPage(parent, "CNetPhoneMultiMediaMsgConfig")
{
    using Record = tagOlvar_NetMultiMediaMsgConfig;
    m_fields.add(addEnable(), record().bEnable);
    addNumbered("lineEditPhoneNum", QT_TR_NOOP("Phone Number %1"), record().pDesPhoneNum);
    // Each function picks its field out of the record given below, and the binding is made once,
    // here. WholeText lets a domain fill its field; max is left at 0, so the edits get no length
    // limit from the table.
    addRows<Record>(
        {
            {RowKind::Edit, "lineEditGateWayDomain", QT_TR_NOOP("Gateway Domain"),
             [](Record& r) -> FieldRef { return WholeText(r.pGateWayDomain); }},
            {RowKind::Edit, "lineEditGateWayPort", QT_TR_NOOP("Gateway Port"),
             [](Record& r) -> FieldRef { return &r.gateWayPort; }},
            {RowKind::Edit, "lineEditMmscDomain", QT_TR_NOOP("MMSC Domain"),
             [](Record& r) -> FieldRef { return WholeText(r.pMmscDomain); }},
            {RowKind::Edit, "lineEditMmscPort", QT_TR_NOOP("MMSC Port"),
             [](Record& r) -> FieldRef { return &r.mmscPort; }},
        },
        record());
}
