#pragma once

#include "devconfig/CConfigPageBase.h"
#include "devconfig/CPageButtons.h"
#include "devconfig/network/CFieldTable.h"

#include <QList>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;

// A form of label and control rows bound to the page's record, as the network container's tabs and
// other pages are written. The common path loads the record into the form, lets an "Enable" box switch
// the fields that follow it, and on save writes the changed controls back, asks the page whether the
// record may go and sends it.
class CNetPage : public CConfigPageBase
{
protected:
    // The longest name a server record holds, less its terminating zero.
    static constexpr int kServerNameLength = 63;

    Q_OBJECT
public:
    explicit CNetPage(QWidget* parent, const char* className);

public slots:
    void onUpdateConfig(int type, long device, int channel, char* config, int ok) override;
    void onSaveConfig() override;
    void onEnableAllControl(bool enable);

protected:
    QCheckBox* addCheck(const char* name, const QString& text);
    // The box that switches the fields added after it with `follow`.
    QCheckBox* addEnable(const char* name = "checkBoxEnable");
    QLineEdit* addEdit(const char* name, const QString& label);
    QLineEdit* addPassword(const char* name, const QString& label);
    // An IPv4 address, checked when the page saves.
    QLineEdit* addAddress(const char* name, const QString& label);
    // A host name of at most `length` bytes or an IPv4 address, checked when the page saves.
    QLineEdit* addHost(const char* name, const QString& label, int length);
    // A whole number from low to high, checked when the page saves.
    QLineEdit* addNumber(const char* name, const QString& label, int low, int high);
    QComboBox* addCombo(const char* name, const QString& label, const QStringList& items = {});
    void addRow(const QString& label, QWidget* control);
    // Rows "<name>1", "<name>2"... for the texts of an array, bound and following the enable box; the
    // label holds %1 for the row's number. Each text may fill its field.
    template <std::size_t N, std::size_t W>
    QList<QLineEdit*> addNumbered(const char* name, const char* label, char (&texts)[N][W])
    {
        QList<QLineEdit*> edits;
        for (std::size_t i = 0; i < N; ++i) {
            const QByteArray objectName = QByteArray(name) + QByteArray::number(qulonglong(i + 1));
            QLineEdit* edit = addEdit(objectName.constData(), tr(label).arg(i + 1));
            follow({edit});
            m_fields.add(edit, WholeText(texts[i]));
            edits << edit;
        }
        return edits;
    }
    enum class RowKind
    {
        // The enable box; a page that has one already (beside an entry list) binds that one.
        Enable,
        Check,
        Edit,
        Password,
        Address,
        // A host name or an address; max is the longest name.
        Host,
        Number,
    };
    // A row of a form over a record R: its control, object name and label, and the field it shows. A
    // number keeps within min and max; a text holds at most max characters (0: no limit). Every row
    // but the enable box follows the enable box, unless it is free.
    template <typename R> struct Row
    {
        RowKind kind;
        const char* name;
        const char* label;
        FieldRef (*field)(R&);
        int min = 0;
        int max = 0;
        bool free = false;
    };
    // The rows in order, each control bound to its field of the record.
    template <typename R> void addRows(std::initializer_list<Row<R>> rows, R& record)
    {
        for (const Row<R>& row : rows)
            m_fields.add(addRowControl(row.kind, row.name, row.label, row.min, row.max, row.free),
                         row.field(record));
    }
    QWidget* addRowControl(RowKind kind, const char* name, const char* label, int min, int max, bool free);
    // Apply, OK and Cancel below the form, at its right; Cancel stays usable when a load fails.
    PageButtons addPageButtons(const QString& styleName);
    // Beside the control of the last row, over `span` columns.
    void addBeside(QWidget* widget, int column = 2, int span = 1);
    void addWidgetRow(QWidget* widget);
    // The row's label and control together.
    void setRowVisible(QWidget* control, bool visible);
    QLabel* labelOf(QWidget* control) const { return m_labels.value(control, nullptr); }
    // Fields enabled exactly while the enable box is set.
    void follow(std::initializer_list<QWidget*> widgets);
    void followEnable();

    // Before the form shows the record: lists and rows that depend on it.
    virtual void prepare() {}
    // After the form shows the record.
    virtual void loaded() {}
    // Writes what the field table does not hold into the record.
    virtual void store() {}
    // After the changed controls are written into the record: false keeps the record from the device
    // (the page says why); the record then returns to what was loaded.
    virtual bool accept() { return true; }
    // The save of onSaveConfig: whether the record went to the device.
    bool saveRecord();
    void rememberLoadedValues() override;

    QGridLayout* m_grid;
    CFieldTable m_fields;
    QCheckBox* m_enable = nullptr;
    // The way back to the panel, usable when the load fails.
    QWidget* m_back = nullptr;

private:
    QList<QWidget*> m_followers;
    QHash<QWidget*, QLabel*> m_labels;
    int m_row = 0;
};
