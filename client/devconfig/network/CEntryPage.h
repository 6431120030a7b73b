#pragma once

#include "devconfig/network/CNetPage.h"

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

    void prepare() override;
    void loaded() override;
    void store() override;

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
