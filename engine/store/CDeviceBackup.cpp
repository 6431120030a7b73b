/*
 * Turns a database record into one line of SQL insert text and reads such a line back into a table
 * name, column names and values. Reading runs a cursor over the line from left to right, so the
 * steps must be called in the order the parts appear in the text. It accepts just this one
 * statement form and gives an empty result at the first deviation. No SQL is executed here.
 */
#include "store/CDeviceBackup.h"

#include <QRegularExpression>
#include <QSqlField>

#include <cmath>

namespace {

// Writer and reader share these two texts, so a change to either alters which existing lines can
// still be read; spacing and letter case must match exactly.
const QString kInsertInto = QStringLiteral("insert into ");
const QString kValues = QStringLiteral(" values(");

// Quotes inside text are doubled, so O'Hara becomes 'O''Hara'; the bytes 01 AB become E'01ab'.
// Null stays unquoted, which keeps it apart from the text 'null'.
QString FormatValue(const QSqlField& field)
{
    const QVariant value = field.value();
    if (value.isNull())
        return QStringLiteral("null");
    switch (field.metaType().id()) {
    case QMetaType::QString: {
        QString text = value.toString();
        return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    }
    case QMetaType::QByteArray:
        return QStringLiteral("E'") + QString::fromLatin1(value.toByteArray().toHex()) + QLatin1Char('\'');
    default:
        return value.toString();
    }
}

// A cursor over one line. A take or match that fails leaves m_pos where it was, which lets value()
// try one form after another.
class CLineReader
{
public:
    explicit CLineReader(const QString& strLine) : m_text(strLine) {}

    bool take(const QString& literal)
    {
        if (!QStringView(m_text).mid(m_pos).startsWith(literal))
            return false;
        m_pos += literal.size();
        return true;
    }

    std::optional<QString> identifier()
    {
        // \G ties the match to m_pos; without it the search would skip unexpected characters and
        // accept a later name.
        static const QRegularExpression name(QStringLiteral("\\G[A-Za-z_][A-Za-z0-9_]*"));
        return match(name);
    }

    std::optional<QVariant> value()
    {
        static const QRegularExpression number(QStringLiteral("\\G-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?"));
        static const QRegularExpression binary(QStringLiteral("\\GE'([0-9a-f]+)'"));
        if (take(QStringLiteral("null")))
            return QVariant();
        if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('\''))
            return quoted();
        if (const QRegularExpressionMatch m = binary.match(m_text, m_pos); m.hasMatch()) {
            m_pos = m.capturedEnd();
            return QByteArray::fromHex(m.captured(1).toLatin1());
        }
        const std::optional<QString> digits = match(number);
        if (!digits)
            return std::nullopt;
        // A point or an exponent makes the value a double: 12 is read as an integer, 1.5 and 2e3
        // as doubles. Numbers out of range, such as 1e999, are refused.
        if (digits->contains(QLatin1Char('.')) || digits->contains(QLatin1Char('e')) ||
            digits->contains(QLatin1Char('E'))) {
            bool ok = false;
            const double number = digits->toDouble(&ok);
            return ok && std::isfinite(number) ? std::optional<QVariant>(number) : std::nullopt;
        }
        bool ok = false;
        const qlonglong n = digits->toLongLong(&ok);
        return ok ? std::optional<QVariant>(n) : std::nullopt;
    }

    bool atEnd() const { return QStringView(m_text).mid(m_pos).trimmed().isEmpty(); }

private:
    std::optional<QString> match(const QRegularExpression& re)
    {
        const QRegularExpressionMatch m = re.match(m_text, m_pos);
        if (!m.hasMatch())
            return std::nullopt;
        m_pos = m.capturedEnd();
        return m.captured(0);
    }

    // Starts with m_pos on the opening quote. For 'a''b' the doubled quote adds one quote and is
    // skipped, giving a'b; an unterminated text gives nullopt.
    std::optional<QVariant> quoted()
    {
        QString text;
        for (qsizetype i = m_pos + 1; i < m_text.size(); ++i) {
            if (m_text[i] != QLatin1Char('\'')) {
                text += m_text[i];
            } else if (i + 1 < m_text.size() && m_text[i + 1] == QLatin1Char('\'')) {
                text += QLatin1Char('\'');
                ++i;
            } else {
                m_pos = i + 1;
                return text;
            }
        }
        return std::nullopt;
    }

    QString m_text;
    qsizetype m_pos = 0;
};

// The caller has already taken the opening parenthesis. At least one item is required, and a comma
// must be followed by another. On failure, out may hold the items read so far.
template <typename T, typename Item> bool ReadList(CLineReader& reader, Item item, QList<T>& out)
{
    do {
        std::optional<T> next = item();
        if (!next)
            return false;
        out.append(*next);
    } while (reader.take(QStringLiteral(",")));
    return reader.take(QStringLiteral(")"));
}

} // namespace

// For table t with id 7 and name Ann the result is: insert into t(id,name) values(7,'Ann');
QString CDeviceBackup::FormatLine(const QString& strTable, const QSqlRecord& record)
{
    QStringList columns;
    QStringList values;
    for (int i = 0; i < record.count(); ++i) {
        columns.append(record.fieldName(i));
        values.append(FormatValue(record.field(i)));
    }
    return kInsertInto + strTable + QLatin1Char('(') + columns.join(QLatin1Char(',')) + QLatin1Char(')') +
           kValues + values.join(QLatin1Char(',')) + QStringLiteral(");");
}

std::optional<CDeviceBackup::SRow> CDeviceBackup::ParseLine(const QString& strLine)
{
    if (strLine.size() > kMaxLineLength)
        return std::nullopt;
    CLineReader reader(strLine);
    SRow row;
    if (!reader.take(kInsertInto))
        return std::nullopt;
    const std::optional<QString> table = reader.identifier();
    if (!table || !reader.take(QStringLiteral("(")))
        return std::nullopt;
    row.strTable = *table;
    if (!ReadList<QString>(
            reader, [&] { return reader.identifier(); }, row.listColumns) ||
        !reader.take(kValues) ||
        !ReadList<QVariant>(
            reader, [&] { return reader.value(); }, row.listValues) ||
        !reader.take(QStringLiteral(";")) || !reader.atEnd())
        return std::nullopt;
    // Values belong to columns by position, so the counts must agree; a repeated column name would
    // make that pairing ambiguous.
    if (row.listColumns.size() != row.listValues.size() || row.listColumns.removeDuplicates() != 0)
        return std::nullopt;
    return row;
}
