/*
 * Describes the form as a table of rows, each with a function that returns the bound field of the
 * record, and hands the table to addRows() with the record itself.
 */
#include "devconfig/network/CNetDASConfig.h"

CNetDASConfig::CNetDASConfig(QWidget* parent) : CConfigPage(parent, "CNetDASConfig")
{
    using Record = tagOlvar_DASSerConfig;
    // Limits go with the binding: devID is bound as a plain text and stops at 63, while userName
    // and passwd are whole fields and may reach 64.
    addRows<Record>(
        {
            {RowKind::Enable, "checkBoxEnable", nullptr, [](Record& r) -> FieldRef { return &r.enable; }},
            {RowKind::Edit, "lineEditSerialNO", QT_TR_NOOP("Serial No."),
             [](Record& r) -> FieldRef { return r.devID; }, 0, 63},
            {RowKind::Edit, "lineEditServerAddr", QT_TR_NOOP("Server Address"),
             [](Record& r) -> FieldRef { return WholeText(r.serAddr); }},
            {RowKind::Number, "lineEditServerPort", QT_TR_NOOP("Server Port"),
             [](Record& r) -> FieldRef { return &r.port; }, 0, 65535},
            {RowKind::Edit, "lineEditUserName", QT_TR_NOOP("User Name"),
             [](Record& r) -> FieldRef { return WholeText(r.userName); }, 0, 64},
            {RowKind::Password, "lineEditPassword", QT_TR_NOOP("Password"),
             [](Record& r) -> FieldRef { return WholeText(r.passwd); }, 0, 64},
        },
        record());
}
