/*
 * Shows one of five like entries at a time by pointing a separate field table per entry at the
 * same controls. prepare() fills the list and loaded() shows its current item; after that, each
 * change of selection saves the entry being left and loads the one chosen. Because the controls
 * are shared, m_last must always name the entry they currently hold.
 */
#include "devconfig/network/CEntryPage.h"

#include <QCheckBox>
#include <QComboBox>

CEntryPage::CEntryPage(QWidget* parent, const char* className) : CNetPage(parent, className) {}

QComboBox* CEntryPage::addEntries(const char* name, const QString& label, const char* enableName)
{
    m_entries = addCombo(name, label);
    m_enable = new QCheckBox(tr("Enable"), this);
    m_enable->setObjectName(QLatin1String(enableName));
    addBeside(m_enable);
    connect(m_enable, &QCheckBox::stateChanged, this, &CEntryPage::followEnable);
    connect(m_entries, &QComboBox::currentIndexChanged, this, &CEntryPage::onEntryChanged);
    return m_entries;
}

// List positions and entry numbers can differ: if only entries 1 and 3 are listed, position 1
// gives entry 3. The result is held within 0 to 4, so it can index m_tables.
int CEntryPage::entryOf(int index) const
{
    // With an empty list the form stands for entry 0.
    const int entry = m_entries->itemData(index).isValid() ? m_entries->itemData(index).toInt() : 0;
    return qBound(0, entry, kEntries - 1);
}

void CEntryPage::prepare()
{
    // Without the blocker, clearing and refilling would run onEntryChanged() and could save the
    // old control values into the record.
    const QSignalBlocker block(m_entries);
    m_entries->clear();
    for (const Item& item : items())
        m_entries->addItem(item.text, item.entry);
    m_entries->setCurrentIndex(m_entries->count() > 0 ? 0 : -1);
}

void CEntryPage::loaded()
{
    show(m_entries->currentIndex());
}

void CEntryPage::show(int index)
{
    m_last = index;
    m_tables[std::size_t(entryOf(index))].load();
    // Called explicitly because a check box whose value stays the same on load emits no
    // stateChanged.
    followEnable();
}

void CEntryPage::onEntryChanged(int index)
{
    if (index < 0)
        return;
    // The save must come before show(), which overwrites the controls and m_last.
    if (m_keepEdits && index != m_last)
        m_tables[std::size_t(entryOf(m_last))].save();
    show(index);
}

void CEntryPage::store()
{
    m_tables[std::size_t(entryOf(m_entries->currentIndex()))].save();
}

void CEntryPage::rememberLoadedValues()
{
    CNetPage::rememberLoadedValues();
    // The other entries' tables learn the record again when their entry is shown.
    if (m_entries != nullptr)
        m_tables[std::size_t(entryOf(m_entries->currentIndex()))].remember();
}
