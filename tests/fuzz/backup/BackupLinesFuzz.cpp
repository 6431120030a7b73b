// Lines of the device list backup, one per input line. A line that reads must write back as a line
// that reads to the same row.
#include "store/CDeviceBackup.h"

#include <QByteArray>
#include <QSqlField>
#include <QSqlRecord>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

QSqlRecord RecordOf(const CDeviceBackup::SRow& row)
{
    QSqlRecord record;
    for (qsizetype i = 0; i < row.listColumns.size(); ++i) {
        const QVariant& value = row.listValues[i];
        QSqlField field(row.listColumns[i],
                        value.isNull() ? QMetaType(QMetaType::QString) : value.metaType());
        field.setValue(value);
        record.append(field);
    }
    return record;
}

// Numbers may come back as the other numeric type: an integral double is written without a fraction.
bool SameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    const bool numberA = a.metaType().id() == QMetaType::LongLong || a.metaType().id() == QMetaType::Double;
    const bool numberB = b.metaType().id() == QMetaType::LongLong || b.metaType().id() == QMetaType::Double;
    if (numberA && numberB)
        return a.toDouble() == b.toDouble();
    return a.metaType() == b.metaType() && a == b;
}

void CheckLine(const QString& line)
{
    const std::optional<CDeviceBackup::SRow> row = CDeviceBackup::ParseLine(line);
    if (!row)
        return;
    Check(row->listColumns.size() == row->listValues.size());
    for (const QVariant& value : row->listValues)
        Check(value.metaType().id() != QMetaType::Double || std::isfinite(value.toDouble()));
    const QString written = CDeviceBackup::FormatLine(row->strTable, RecordOf(*row));
    if (written.size() > CDeviceBackup::kMaxLineLength)
        return;
    const std::optional<CDeviceBackup::SRow> back = CDeviceBackup::ParseLine(written);
    Check(back && back->strTable == row->strTable && back->listColumns == row->listColumns);
    for (qsizetype i = 0; i < row->listValues.size(); ++i)
        Check(SameValue(back->listValues[i], row->listValues[i]));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& line : bytes.split('\n'))
        CheckLine(QString::fromUtf8(line));
    return 0;
}
