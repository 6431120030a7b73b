/*
 * Checks form fields against number ranges or address rules and points the user to the first one
 * that fails. Forms register fields with add and addAddress, then call hold, which sends a failing
 * field to refuse for the red border, the focus and the message. Each refusal also raises a shared
 * counter, and passes compares it before and after a save to learn whether a field was refused.
 */
#include "kit/CFieldRanges.h"

#include "kit/DeviceFields.h"
#include "kit/FancyMessageBox.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace {
// The mark a refused field carries until its text changes.
const char kRefusedProperty[] = "refused";
const char kRefusedStyle[] = "QLineEdit { border: 1px solid #d9534f; }";
// Refusals so far; every form runs on the GUI thread.
int g_refusals = 0;
} // namespace

void CFieldRanges::add(QLineEdit* edit, int low, int high, const QString& name)
{
    m_ranges.append({edit, low, high, name});
}

void CFieldRanges::addAddress(QLineEdit* edit, const QString& name, int hostLength)
{
    // A host length of zero or less is stored as kAddressOnly; only a positive one lets a host
    // name through as well.
    m_ranges.append({edit, 0, 0, name, hostLength > 0 ? hostLength : kAddressOnly});
}

bool CFieldRanges::holdsValue(const Range& range)
{
    if (range.hostLength == kNumber)
        return holds(range.edit, range.low, range.high);
    // The text goes to the record as it stands, so a blank around it is no part of an address.
    const QString text = range.edit->text();
    if (text != text.trimmed())
        return false;
    if (DeviceFields::isAddress(text))
        return true;
    return range.hostLength > 0 && DeviceFields::isHostName(text, range.hostLength);
}

// The cases must match those in holdsValue, so that the message names the rule that was applied.
QString CFieldRanges::messageFor(const Range& range)
{
    if (range.hostLength == kNumber)
        return rangeMessage(range.name, range.low, range.high);
    if (range.hostLength > 0)
        return hostMessage(range.name, range.hostLength);
    return addressMessage(range.name);
}

// Fields are checked in the order they were added and the first failure ends the round, so one
// message appears at a time. Without a predicate no field is exempted by it; an empty list passes.
bool CFieldRanges::hold(const std::function<bool(const QLineEdit*)>& checked) const
{
    for (const Range& r : m_ranges) {
        // A field the operator cannot reach keeps what the record holds.
        if (r.edit->isHidden() || !r.edit->isEnabled() || (checked && !checked(r.edit)))
            continue;
        if (!holdsValue(r)) {
            refuse(r.edit, messageFor(r));
            return false;
        }
    }
    return true;
}

bool CFieldRanges::holds(const QLineEdit* edit, int low, int high)
{
    // An emptied field is written as 0, so it is checked as 0.
    const QString text = edit->text().trimmed();
    // The flag starts true for empty text and otherwise takes the result of toInt, so "12a" or a
    // number too big for int fails. Empty text passes 0 to 100 but fails 1 to 100.
    bool number = text.isEmpty();
    const int value = number ? 0 : text.toInt(&number);
    return number && value >= low && value <= high;
}

void CFieldRanges::refuse(QLineEdit* edit, const QString& message)
{
    ++g_refusals;
    // A field already marked keeps its first saved style sheet; saving it again would take the red
    // border for the field's own style and leave it there after an edit.
    if (!edit->property(kRefusedProperty).toBool()) {
        edit->setProperty(kRefusedProperty, true);
        const QString own = edit->styleSheet();
        edit->setStyleSheet(own + QLatin1String(kRefusedStyle));
        QObject::connect(
            edit, &QLineEdit::textChanged, edit,
            [edit, own] {
                edit->setProperty(kRefusedProperty, false);
                edit->setStyleSheet(own);
            },
            Qt::SingleShotConnection);
    }
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    FancyMessageBox::showMessageBeside(edit, message);
}

QString CFieldRanges::rangeMessage(const QString& name, int low, int high)
{
    return QCoreApplication::translate("CFieldRanges", "%1 must be a number from %2 to %3.")
        .arg(name)
        .arg(low)
        .arg(high);
}

QString CFieldRanges::addressMessage(const QString& name)
{
    return QCoreApplication::translate("CFieldRanges", "%1 must be an address such as 192.168.1.10.")
        .arg(name);
}

QString CFieldRanges::hostMessage(const QString& name, int hostLength)
{
    return QCoreApplication::translate(
               "CFieldRanges",
               "%1 must be a host name of up to %2 characters or an address such as 192.168.1.10.")
        .arg(name)
        .arg(hostLength);
}

// The save needs no return value, but it must refuse fields before it returns, as later refusals
// are not counted. With the counter at 3, one refusal makes it 4 and the result is false.
bool CFieldRanges::passes(const std::function<void()>& save)
{
    const int before = g_refusals;
    save();
    return g_refusals == before;
}
