/*
 * Lays out a page's rows in a grid and runs its load and save. Page constructors add rows and bind
 * them in m_fields; onUpdateConfig() then fills the form, and saveRecord() checks it, writes it
 * back and passes the record on. m_row is the next free row, and m_followers holds the widgets
 * that the enable box switches.
 */
#include "devconfig/network/CNetPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <cstring>
#include <vector>

CNetPage::CNetPage(QWidget* parent, const char* className)
    : CConfigPageBase(parent), m_grid(new QGridLayout(this))
{
    setObjectName(QStringLiteral("DeviceConfigWidget_") + QLatin1String(className));
    setWindowTitle(QLatin1String(className));
    m_grid->setContentsMargins(20, 20, 20, 20);
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(8);
    m_grid->setColumnMinimumWidth(1, 220);
    m_grid->setColumnStretch(3, 1);
    // Row 99 takes the free height and keeps the form at the top, so form rows must stay below
    // that number.
    m_grid->setRowStretch(99, 1);
}

// The box spans both columns and has no entry in m_labels, so labelOf() gives null for it.
QCheckBox* CNetPage::addCheck(const char* name, const QString& text)
{
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QLatin1String(name));
    m_grid->addWidget(box, m_row++, 0, 1, 2);
    return box;
}

QCheckBox* CNetPage::addEnable(const char* name)
{
    m_enable = addCheck(name, tr("Enable"));
    connect(m_enable, &QCheckBox::stateChanged, this, &CNetPage::followEnable);
    return m_enable;
}

QLineEdit* CNetPage::addEdit(const char* name, const QString& label)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    addRow(label, edit);
    return edit;
}

QLineEdit* CNetPage::addPassword(const char* name, const QString& label)
{
    QLineEdit* edit = addEdit(name, label);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// The field keeps every keystroke; the save refuses what is no address, naming the field.
QLineEdit* CNetPage::addAddress(const char* name, const QString& label)
{
    QLineEdit* edit = addEdit(name, label);
    addAddressCheck(edit, label);
    return edit;
}

QLineEdit* CNetPage::addHost(const char* name, const QString& label, int length)
{
    QLineEdit* edit = addEdit(name, label);
    addAddressCheck(edit, label, length);
    return edit;
}

QLineEdit* CNetPage::addNumber(const char* name, const QString& label, int low, int high)
{
    QLineEdit* edit = addEdit(name, label);
    addRange(edit, low, high, label);
    return edit;
}

QComboBox* CNetPage::addCombo(const char* name, const QString& label, const QStringList& items)
{
    auto* combo = new QComboBox(this);
    combo->setObjectName(QLatin1String(name));
    combo->addItems(items);
    addRow(label, combo);
    return combo;
}

// The virtual metaObject() gives the page's own class once that page's constructor body runs, so
// rows added there get the page's translations.
QWidget* CNetPage::addRowControl(RowKind kind, const char* name, const char* label, int min, int max,
                                 bool free)
{
    // The labels are translated in the context of the page that names them.
    const QString text = QCoreApplication::translate(metaObject()->className(), label);
    QWidget* control = nullptr;
    QLineEdit* edit = nullptr;
    switch (kind) {
    case RowKind::Enable:
        // Returning here keeps the box out of the followers; otherwise clearing it would disable
        // it for good. An existing box keeps its own name and text.
        return m_enable != nullptr ? m_enable : addEnable(name);
    case RowKind::Check:
        control = addCheck(name, text);
        break;
    case RowKind::Edit:
        control = edit = addEdit(name, text);
        break;
    case RowKind::Password:
        control = edit = addPassword(name, text);
        break;
    case RowKind::Address:
        control = edit = addAddress(name, text);
        break;
    case RowKind::Host:
        control = edit = addHost(name, text, max);
        break;
    case RowKind::Number:
        // edit stays null, because max is here the largest value, such as 65535, and not a text
        // length.
        control = addNumber(name, text, min, max);
        break;
    }
    if (edit != nullptr && max > 0 && kind != RowKind::Host)
        edit->setMaxLength(max);
    if (!free)
        follow({control});
    return control;
}

// Label and control share a row: m_row moves on after the second is placed.
void CNetPage::addRow(const QString& label, QWidget* control)
{
    auto* text = new QLabel(label, this);
    m_labels.insert(control, text);
    m_grid->addWidget(text, m_row, 0);
    m_grid->addWidget(control, m_row++, 1);
}

PageButtons CNetPage::addPageButtons(const QString& styleName)
{
    // Below the row that takes the free height.
    const PageButtons buttons = AddPageButtons(this, m_grid, 100, styleName);
    m_back = buttons.cancel;
    return buttons;
}

// Uses the row before m_row, so at least one row must exist and the call must come before the next
// one is added.
void CNetPage::addBeside(QWidget* widget, int column, int span)
{
    m_grid->addWidget(widget, m_row - 1, column, 1, span, Qt::AlignLeft);
}

void CNetPage::addWidgetRow(QWidget* widget)
{
    m_grid->addWidget(widget, m_row++, 0, 1, 3);
}

void CNetPage::setRowVisible(QWidget* control, bool visible)
{
    control->setVisible(visible);
    if (QLabel* label = labelOf(control))
        label->setVisible(visible);
}

void CNetPage::follow(std::initializer_list<QWidget*> widgets)
{
    m_followers.append(widgets);
}

// Without an enable box the followers are disabled, so a page that has none should mark its rows
// free.
void CNetPage::followEnable()
{
    const bool on = m_enable != nullptr && m_enable->isChecked();
    for (QWidget* w : m_followers)
        w->setEnabled(on);
}

void CNetPage::onEnableAllControl(bool enable)
{
    enableAllControlsBut(m_back, enable);
}

// The order matters: prepare() supplies lists before the fields are loaded, and loaded() may
// override what loading did. followEnable() is called explicitly because a box whose state did not
// change sends no signal, while all controls have just been enabled.
void CNetPage::onUpdateConfig(int type, long device, int channel, char* config, int ok)
{
    if (!isMine(type, device, channel))
        return;
    onEnableAllControl(ok != 0);
    prepare();
    m_fields.load();
    loaded();
    if (ok != 0)
        followEnable();
    CConfigPageBase::onUpdateConfig(type, device, channel, config, ok);
}

void CNetPage::rememberLoadedValues()
{
    CConfigPageBase::rememberLoadedValues();
    m_fields.remember();
}

void CNetPage::onSaveConfig()
{
    saveRecord();
}

// Ranges are checked before the record is touched. accept() needs the new values in the record, so
// a copy is taken first and put back on refusal; the form is not reloaded, so the operator's
// entries stay there to correct.
bool CNetPage::saveRecord()
{
    if (!rangesHold())
        return false;
    const std::vector<char> loadedRecord(_pConfig, _pConfig + _nConfigSize);
    m_fields.save();
    store();
    if (!accept()) {
        std::memcpy(_pConfig, loadedRecord.data(), loadedRecord.size());
        return false;
    }
    CConfigPageBase::onSaveConfig();
    return true;
}
