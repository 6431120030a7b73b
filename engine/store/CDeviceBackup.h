#pragma once

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// One line of the device list backup: an insert statement in the form the export writes. Lines are
// only ever parsed, never run: the import binds the values into a statement of its own.
class CDeviceBackup
{
public:
    struct SRow
    {
        QString strTable;
        QStringList listColumns;
        // qlonglong, double, QString, QByteArray (E'..') or a null QVariant.
        QVariantList listValues;
    };

    // Far above the longest line a device record gives; longer lines are refused unread.
    static constexpr qsizetype kMaxLineLength = 8192;

    static QString FormatLine(const QString& strTable, const QSqlRecord& record);
    // Nothing unless the whole line follows the export's grammar, the counts agree and every number is
    // finite. Linear in the line's length.
    static std::optional<SRow> ParseLine(const QString& strLine);
};
