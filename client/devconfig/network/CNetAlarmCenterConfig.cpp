/*
 * Offers one set of rows for all entries of vAlarmServerConfigAll, with a function per row that
 * reaches the field in a given entry. The key of an entry, read through sAlarmServerKey, is what
 * items() builds the list of types from.
 */
#include "devconfig/network/CNetAlarmCenterConfig.h"

namespace {
// The key of an entry the device keeps unused.
const QString kAlarmCenterUnused = QStringLiteral("NONE");
} // namespace

CNetAlarmCenterConfig::CNetAlarmCenterConfig(QWidget* parent) : CConfigPage(parent, "CNetAlarmCenterConfig")
{
    using Entry = tagOlvar_NetAlarmCenterConfig;
    addEntries("comboBoxProtoType", tr("Type"), "checkBoxEnableAlarmCenter");
    // The enable row has no name or label of its own, as its box is the one named in the
    // addEntries() call above.
    addEntryRows<Entry>(
        {
            {RowKind::Enable, nullptr, nullptr, [](Entry& e) -> FieldRef { return &e.bEnable; }},
            {RowKind::Host, "lineEditServerName", QT_TR_NOOP("Server Address"),
             [](Entry& e) -> FieldRef { return e.Server.ServerName; }, 0, kServerNameLength},
            {RowKind::Number, "lineEditFtpHostPort", QT_TR_NOOP("Server Port"),
             [](Entry& e) -> FieldRef { return &e.Server.Port; }, 1, 65535},
            {RowKind::Check, "checkBoxEnableAlarmReport", QT_TR_NOOP("Alarm Report"),
             [](Entry& e) -> FieldRef { return &e.bAlarm; }},
            {RowKind::Check, "checkBoxEnableLogReport", QT_TR_NOOP("Log Report"),
             [](Entry& e) -> FieldRef { return &e.bLog; }},
        },
        record().vAlarmServerConfigAll);
}

QList<CEntryPage::Item> CNetAlarmCenterConfig::items() const
{
    return keyedItems(record().vAlarmServerConfigAll, &tagOlvar_NetAlarmCenterConfig::sAlarmServerKey,
                      kAlarmCenterUnused);
}
