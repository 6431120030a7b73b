#pragma once

#include <QList>
#include <QString>

#include <functional>

class QLineEdit;

// Typed whole numbers and addresses checked before a form is saved. A validator that drops keystrokes
// changes what the operator typed without a word, and one that takes every beginning of a value lets
// a number of the right width through (99 in a 0 to 60 field), so the form asks here before anything
// goes out: the first field that does not hold its kind of value is marked, focused and named in the
// transient message, and the caller sends nothing.
class CFieldRanges
{
public:
    // `name` is the field's label as the page shows it.
    void add(QLineEdit* edit, int low, int high, const QString& name);
    // An IPv4 address; with `hostLength`, also a host name of at most that many bytes.
    void addAddress(QLineEdit* edit, const QString& name, int hostLength = 0);
    // Every field that `checked` accepts (all when empty) and that the operator can reach holds a
    // value of its kind.
    bool hold(const std::function<bool(const QLineEdit*)>& checked = {}) const;

    // The text as a whole number within low..high; an empty text counts as 0.
    static bool holds(const QLineEdit* edit, int low, int high);
    // Marks and focuses the field and shows `message`; the mark goes when the text next changes.
    static void refuse(QLineEdit* edit, const QString& message);
    // "<name> must be a number from <low> to <high>."
    static QString rangeMessage(const QString& name, int low, int high);
    // An IPv4 address field that holds no address is refused with this.
    static QString addressMessage(const QString& name);
    // A field that takes a host name or an address and holds neither is refused with this.
    static QString hostMessage(const QString& name, int hostLength);
    // Runs the save; false when it refused a field, so an OK button stays on the form.
    static bool passes(const std::function<void()>& save);

private:
    static constexpr int kNumber = -2;
    static constexpr int kAddressOnly = -1;
    struct Range
    {
        QLineEdit* edit;
        int low;
        int high;
        QString name;
        // An address field instead of a number: -1 an address only, else the longest host name.
        int hostLength = kNumber;
    };
    static bool holdsValue(const Range& range);
    static QString messageFor(const Range& range);
    QList<Range> m_ranges;
};
