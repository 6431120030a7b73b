#pragma once

#include <OlvarConfigTypes.h>

#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

// A text field of a record and its size in bytes; a whole field takes a text to its last byte, without
// a terminating zero.
struct TextRef
{
    template <std::size_t N>
    TextRef(char (&field)[N], bool wholeField = false) : text(field), capacity(N), whole(wholeField)
    {}
    char* text;
    std::size_t capacity;
    bool whole;
};

template <std::size_t N> TextRef WholeText(char (&field)[N])
{
    return TextRef(field, true);
}

// A record field a control can show: a byte flag, a whole word (a flag or a number) or a text.
using FieldRef = std::variant<uint8_t*, int32_t*, TextRef>;

// Binds the controls of a form to the fields of a record. A load shows every field and remembers what
// each control shows; a save writes back only the fields whose control the operator changed since, so
// an untouched control never rewrites what the device sent.
class CFieldTable
{
public:
    void add(QCheckBox* box, uint8_t& flag);
    // A flag held in a whole word; a set box writes 1.
    void add(QCheckBox* box, int32_t& flag);
    void add(QLineEdit* edit, int32_t& number);
    void add(QLineEdit* edit, Olvar_IPAddress& address);
    // The combo box's index is the value.
    void add(QComboBox* combo, int32_t& index);
    template <std::size_t N> void add(QLineEdit* edit, char (&text)[N]) { addText(edit, TextRef(text)); }
    // The combo box's current item text is the value.
    // A check box or a line edit, bound by the control's kind.
    void add(QWidget* control, const FieldRef& field);
    template <std::size_t N> void addItem(QComboBox* combo, char (&text)[N]) { addItemText(combo, text, N); }

    void load();
    // Takes what the controls show now as the loaded state.
    void remember();
    void save() const;
    bool edited(const QWidget* control) const;

private:
    struct Field
    {
        QWidget* control;
        std::function<void()> load;
        std::function<void()> save;
        QVariant shown;
    };

    void addText(QLineEdit* edit, const TextRef& text);
    void addItemText(QComboBox* combo, char* text, std::size_t capacity);
    static QVariant valueOf(const QWidget* control);

    std::vector<Field> m_fields;
};

// Four dotted numbers of 0 to 255 each; false for anything else.
bool ParseIpv4(const QString& text, Olvar_IPAddress& address);
QString Ipv4Text(const Olvar_IPAddress& address);
