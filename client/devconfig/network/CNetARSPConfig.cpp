/*
 * Lays out one set of rows that serves every entry of vNetARSPConfigAll: each row has a function
 * that picks its field out of whichever entry it is given. items() turns the entries' keys into
 * the choices of the type combo box.
 */
#include "devconfig/network/CNetARSPConfig.h"

namespace {
// The key of an entry the device keeps unused.
const QString kUnused = QStringLiteral("None");
// The key of the platform's own server, listed under a name of its own.
const QString kPlatformKey = QStringLiteral("OLVIP");
} // namespace

CNetARSPConfig::CNetARSPConfig(QWidget* parent) : CConfigPage(parent, "CNetARSPConfig")
{
    using Entry = tagOlvar_NetARSPConfig;
    addEntries("comboBoxDDNSType", tr("DDNS Type"), "checkBoxEnableDDNS");
    // A function returning an array yields a TextRef with the array's size, not marked whole; one
    // returning an address yields a flag or a number by the pointer's type. Labels are only marked
    // for translation here.
    addEntryRows<Entry>(
        {
            {RowKind::Enable, nullptr, nullptr, [](Entry& e) -> FieldRef { return &e.bEnable; }},
            {RowKind::Host, "lineEditHostIP", QT_TR_NOOP("Server Address"),
             [](Entry& e) -> FieldRef { return e.Server.ServerName; }, 0, kServerNameLength},
            {RowKind::Number, "lineEditHostPort", QT_TR_NOOP("Server Port"),
             [](Entry& e) -> FieldRef { return &e.Server.Port; }, 1, 65535},
            {RowKind::Edit, "lineEditUpdateInterval", QT_TR_NOOP("Update Interval"),
             [](Entry& e) -> FieldRef { return &e.iInterval; }},
            {RowKind::Edit, "lineEditFtpUser", QT_TR_NOOP("User Name"),
             [](Entry& e) -> FieldRef { return e.Server.UserName; }, 0, 63},
            {RowKind::Password, "lineEditPassWord", QT_TR_NOOP("Password"),
             [](Entry& e) -> FieldRef { return e.Server.Password; }, 0, 63},
        },
        record().vNetARSPConfigAll);
}

QList<CEntryPage::Item> CNetARSPConfig::items() const
{
    return keyedItems(record().vNetARSPConfigAll, &tagOlvar_NetARSPConfig::sARSPKey, kUnused,
                      {{kPlatformKey, tr("IP Server")}});
}
