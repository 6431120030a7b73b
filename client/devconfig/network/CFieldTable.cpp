/*
 * Ties controls to fields of a record through pairs of load and save closures. load() fills the
 * controls and remembers what each then shows; save() writes back just those whose value differs
 * from that. The closures hold raw pointers and references to both widgets and fields, so both
 * must outlive the table and the record must stay at the same address.
 */
#include "devconfig/network/CFieldTable.h"

#include <FixedText.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

void CFieldTable::add(QCheckBox* box, uint8_t& flag)
{
    m_fields.push_back({box,
                        [box, &flag] { box->setChecked(flag != 0); },
                        [box, &flag] { flag = box->isChecked() ? 1 : 0; },
                        {}});
}

// Any nonzero flag shows as ticked. A field holding 2 keeps its 2 if the box ends as it was
// loaded, and becomes 0 or 1 only once the tick differs.
void CFieldTable::add(QCheckBox* box, int32_t& flag)
{
    m_fields.push_back({box,
                        [box, &flag] { box->setChecked(flag != 0); },
                        [box, &flag] { flag = box->isChecked() ? 1 : 0; },
                        {}});
}

void CFieldTable::add(QLineEdit* edit, int32_t& number)
{
    m_fields.push_back({edit,
                        [edit, &number] { edit->setText(QString::number(number)); },
                        [edit, &number] { number = edit->text().trimmed().toInt(); },
                        {}});
}

void CFieldTable::add(QLineEdit* edit, Olvar_IPAddress& address)
{
    m_fields.push_back({edit,
                        [edit, &address] { edit->setText(Ipv4Text(address)); },
                        [edit, &address] {
                            // Parsing goes through a zeroed local because ParseIpv4() leaves its
                            // target alone on failure; given the field itself, bad input would
                            // keep the old address.
                            Olvar_IPAddress parsed{};
                            // An incomplete address reads as 0.0.0.0.
                            ParseIpv4(edit->text(), parsed);
                            address = parsed;
                        },
                        {}});
}

// An index beyond the list selects nothing: 7 in a list of four shows as -1. If the user picks no
// item, save() sees no difference and the record keeps its 7.
void CFieldTable::add(QComboBox* combo, int32_t& index)
{
    m_fields.push_back({combo,
                        [combo, &index] { combo->setCurrentIndex(index < combo->count() ? index : -1); },
                        [combo, &index] { index = combo->currentIndex(); },
                        {}});
}

// The field's type chooses the binding, and for an int32_t the control does too: a check box makes
// it a flag, otherwise it is taken as a number in a line edit. The asserts act only in debug
// builds, so callers must pair the types correctly.
void CFieldTable::add(QWidget* control, const FieldRef& field)
{
    auto* box = qobject_cast<QCheckBox*>(control);
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (auto* const* flag = std::get_if<uint8_t*>(&field)) {
        Q_ASSERT(box != nullptr);
        add(box, **flag);
    } else if (auto* const* word = std::get_if<int32_t*>(&field)) {
        if (box != nullptr)
            add(box, **word);
        else
            add(edit, **word);
    } else {
        Q_ASSERT(edit != nullptr);
        addText(edit, std::get<TextRef>(field));
    }
}

void CFieldTable::addText(QLineEdit* edit, const TextRef& text)
{
    m_fields.push_back({edit,
                        [edit, text] { edit->setText(ReadFixedText(text.text, text.capacity)); },
                        [edit, text] {
                            const QByteArray bytes = edit->text().toUtf8();
                            if (text.whole)
                                CopyWholeFixedText(text.text, text.capacity, bytes);
                            else
                                CopyFixedText(text.text, text.capacity, bytes);
                        },
                        {}});
}

// Stores the item's text rather than its position, so the list can be reordered without changing
// what the record means. A stored text that is not in the list selects nothing.
void CFieldTable::addItemText(QComboBox* combo, char* text, std::size_t capacity)
{
    m_fields.push_back(
        {combo,
         [combo, text, capacity] { combo->setCurrentIndex(combo->findText(ReadFixedText(text, capacity))); },
         [combo, text, capacity] { CopyFixedText(text, capacity, combo->currentText().toUtf8()); },
         {}});
}

// Combo boxes are compared by position, not by text. Other kinds of control give an invalid
// QVariant both times and so never count as edited.
QVariant CFieldTable::valueOf(const QWidget* control)
{
    if (const auto* box = qobject_cast<const QCheckBox*>(control))
        return box->isChecked();
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentIndex();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    return {};
}

void CFieldTable::load()
{
    for (Field& f : m_fields)
        f.load();
    // Loading one control may change another (a list refilled, a field emptied), so remember at the end.
    remember();
}

void CFieldTable::remember()
{
    for (Field& f : m_fields)
        f.shown = valueOf(f.control);
}

// Values a control cannot represent survive as long as it is untouched. The remembered values are
// not updated here, so edited() goes on reporting a change until remember() or load() runs.
void CFieldTable::save() const
{
    for (const Field& f : m_fields) {
        if (f.shown != valueOf(f.control))
            f.save();
    }
}

bool CFieldTable::edited(const QWidget* control) const
{
    for (const Field& f : m_fields) {
        if (f.control == control)
            return f.shown != valueOf(control);
    }
    // A control that is not in this table counts as unedited.
    return false;
}

bool ParseIpv4(const QString& text, Olvar_IPAddress& address)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    Olvar_IPAddress parsed{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const QString part = parts[i].trimmed();
        const uint value = part.toUInt(&ok);
        if (part.isEmpty() || !ok || value > 255)
            return false;
        parsed.c[i] = static_cast<uint8_t>(value);
    }
    // Assigned only after all four parts have passed, so the caller never sees a half-parsed
    // address.
    address = parsed;
    return true;
}

QString Ipv4Text(const Olvar_IPAddress& address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address.c[0])
        .arg(address.c[1])
        .arg(address.c[2])
        .arg(address.c[3]);
}
