/*
 * Checks typed whole numbers against inclusive ranges and turns a failed check into a visible
 * refusal on the field. hold walks the fields in the order add received them and stops at the
 * first bad one, so the operator sees one message at a time. Each refusal also raises a file-wide
 * counter, and passes compares that counter before and after a save to learn whether a field was
 * refused, since the save itself returns nothing.
 */
#include "devconfig/CFieldRanges.h"

#include "kit/FancyMessageBox.h"

#include <QCoreApplication>
#include <QLineEdit>

#include <limits>

namespace {
// The mark a refused field carries until its text changes.
const char kRefusedProperty[] = "refused";
const char kRefusedStyle[] = "QLineEdit { border: 1px solid #d9534f; }";
// Refusals so far; every form runs on the GUI thread.
int g_refusals = 0;
} // namespace

void CFieldRanges::add(QLineEdit* edit, int low, int high, const QString& name)
{
    // The pointer is only stored, so the field must still exist whenever hold runs.
    m_ranges.append({edit, low, high, name});
}

bool CFieldRanges::hold(const std::function<bool(const QLineEdit*)>& checked) const
{
    for (const Range& r : m_ranges) {
        // A field the operator cannot reach keeps what the record holds.
        if (r.edit->isHidden() || !r.edit->isEnabled() || (checked && !checked(r.edit)))
            continue;
        if (!holds(r.edit, r.low, r.high)) {
            refuse(r.edit, rangeMessage(r.name, r.low, r.high));
            return false;
        }
    }
    return true;
}

bool CFieldRanges::holds(const QLineEdit* edit, int low, int high)
{
    // An emptied field is written as 0, so it is checked as 0.
    const QString text = edit->text().trimmed();
    bool number = text.isEmpty();
    // toInt also fails on a number too large for int. In a 0 to 60 field "99" parses but fails the
    // comparison below; an empty text passes there as 0, yet is refused where low is 1.
    const int value = number ? 0 : text.toInt(&number);
    return number && value >= low && value <= high;
}

void CFieldRanges::refuse(QLineEdit* edit, const QString& message)
{
    ++g_refusals;
    // The field's own style is captured on the first refusal only. Taken again while the mark is
    // on, it would include the red border, and the next text change would restore the border
    // instead of removing it.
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
    if (high == std::numeric_limits<int>::max())
        return QCoreApplication::translate("CFieldRanges", "%1 must be a number of %2 or more.")
            .arg(name)
            .arg(low);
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

bool CFieldRanges::passes(const std::function<void()>& save)
{
    const int before = g_refusals;
    save();
    return g_refusals == before;
}
