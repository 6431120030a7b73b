#pragma once

#include "devconfig/network/CNetPage.h"

#include <FixedText.h>

#include <QHash>

#include <array>

// A page over a record of several like entries, one shown at a time: a list chooses the entry, each
// entry has its own field table over the same controls, and leaving an entry keeps its edits in the
// record until the save sends them all.
class CEntryPage : public CNetPage
{
    Q_OBJECT
public:
    static constexpr int kEntries = 5;

    CEntryPage(QWidget* parent, const char* className);

    QComboBox* entries() const { return m_entries; }

protected:
    // The list's label and the entry each item stands for, in item order.
    struct Item
    {
        QString text;
        int entry;
    };
    virtual QList<Item> items() const = 0;
    // With the list in the first row beside the enable box.
    QComboBox* addEntries(const char* name, const QString& label, const char* enableName);

    // The rows in order, each control bound to its field in every entry.
    template <typename E> void addEntryRows(std::initializer_list<Row<E>> rows, E (&entries)[kEntries])
    {
        for (const Row<E>& row : rows) {
            QWidget* control = addRowControl(row.kind, row.name, row.label, row.min, row.max, row.free);
            for (int i = 0; i < kEntries; ++i)
                m_tables[std::size_t(i)].add(control, row.field(entries[i]));
        }
    }
    // The entries whose key is not the unused one, each under its key or the name given for it.
    template <typename E, std::size_t K>
    QList<Item> keyedItems(const E (&entries)[kEntries], char (E::*key)[K], const QString& unused,
                           const QHash<QString, QString>& names = {}) const
    {
        QList<Item> list;
        for (int i = 0; i < kEntries; ++i) {
            const QString text = ReadFixedText(entries[i].*key, K);
            if (text != unused)
                list.append({names.value(text, text), i});
        }
        return list;
    }

    void prepare() override;
    void loaded() override;
    void store() override;
    void rememberLoadedValues() override;

    std::array<CFieldTable, kEntries> m_tables;
    // Whether leaving an entry keeps its edits; without, only the shown entry is saved.
    bool m_keepEdits = true;

private:
    void onEntryChanged(int index);
    int entryOf(int index) const;
    void show(int index);

    QComboBox* m_entries = nullptr;
    int m_last = 0;
};
