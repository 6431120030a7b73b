/*
 * Lists the form's rows, each with a function that returns its field of the heartbeat record, and
 * leaves building and binding to addRows().
 */
#include "devconfig/network/CNetDomainServerSetConfig.h"

CNetDomainServerSetConfig::CNetDomainServerSetConfig(QWidget* parent)
    : CConfigPage(parent, "CNetDomainServerSetConfig")
{
    using Record = tagOlvar_NetOlvHeartbeatConfig;
    // Texts are returned as plain arrays, so their size comes from the field itself and they are
    // not marked whole. The heartbeat row gives two zeros in the limits' place just to reach the
    // flag after them.
    addRows<Record>(
        {
            {RowKind::Enable, "checkBoxEnable", nullptr, [](Record& r) -> FieldRef { return &r.bEnable; }},
            {RowKind::Edit, "lineEditServerName", QT_TR_NOOP("Server Name"),
             [](Record& r) -> FieldRef { return r.ServerName; }},
            {RowKind::Edit, "lineEditHostPort", QT_TR_NOOP("Server Port"),
             [](Record& r) -> FieldRef { return &r.Port; }},
            // The heartbeat interval stays editable whether the service is on or not.
            {RowKind::Edit, "lineEdit_3", QT_TR_NOOP("Heartbeat"),
             [](Record& r) -> FieldRef { return &r.iInterval; }, 0, 0, true},
            {RowKind::Edit, "lineEditUserName", QT_TR_NOOP("User Name"),
             [](Record& r) -> FieldRef { return r.UserName; }},
            {RowKind::Password, "lineEditPassword", QT_TR_NOOP("Password"),
             [](Record& r) -> FieldRef { return r.Password; }},
        },
        record());
}
