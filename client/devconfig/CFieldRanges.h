#pragma once

#include <QList>
#include <QString>

#include <functional>

class QLineEdit;

// Typed whole numbers checked against their ranges before a form is saved. A validator alone lets a
// number of the right width through while it is typed (99 in a 0 to 60 field), so the form asks here
// before anything goes out: the first field out of its range is marked, focused and named in the
// transient message, and the caller sends nothing.
class CFieldRanges
{
public:
    // `name` is the field's label as the page shows it.
    void add(QLineEdit* edit, int low, int high, const QString& name);
    // Every field that `checked` accepts (all when empty) and that the operator can reach holds a
    // number within its range.
    bool hold(const std::function<bool(const QLineEdit*)>& checked = {}) const;

    // The text as a whole number within low..high; an empty text counts as 0.
    static bool holds(const QLineEdit* edit, int low, int high);
    // Marks and focuses the field and shows `message`; the mark goes when the text next changes.
    static void refuse(QLineEdit* edit, const QString& message);
    // "<name> must be a number from <low> to <high>."; without an upper bound, "... of <low> or more."
    static QString rangeMessage(const QString& name, int low, int high);
    // An IPv4 address field that holds no address is refused with this.
    static QString addressMessage(const QString& name);
    // Runs the save; false when it refused a field, so an OK button stays on the form.
    static bool passes(const std::function<void()>& save);

private:
    struct Range
    {
        QLineEdit* edit;
        int low;
        int high;
        QString name;
    };
    QList<Range> m_ranges;
};
