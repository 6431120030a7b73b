/*
 * Edits the function of the serial port and its line settings, which are a single set in the
 * record rather than one per channel. loaded hands the line values to the shared combo boxes and
 * store takes back the edited ones. Both buttons save, and OK then leaves the page.
 */
#include "devconfig/ptz/cuartconfig.h"

#include <FixedText.h>

#include <QComboBox>
#include <QToolButton>

cuartconfig::cuartconfig(QWidget* parent) : CConfigPage(parent, "cuartconfig")
{
    resize(638, 465);
    m_grid->setContentsMargins(11, 11, 11, 11);
    m_grid->setSpacing(6);
    comboBoxFunction = addCombo("comboBoxFunction", tr("Function"),
                                {tr("None"), tr("GPS"), tr("General"), tr("Ranging"), tr("Transparent")});
    m_line = std::make_unique<CComLineControls>(
        [this](const char* name, const QString& label, const QStringList& items) {
            return addCombo(name, label, items);
        },
        tr("Baud Rate"));
    const PageButtons buttons = addPageButtons(QStringLiteral("CommonToolButton"));
    connect(buttons.apply, &QToolButton::clicked, this, &cuartconfig::onApply);
    connect(buttons.ok, &QToolButton::clicked, this, &cuartconfig::onOK);
    connect(buttons.cancel, &QToolButton::clicked, this, &cuartconfig::returnToMainPanel);
}

cuartconfig::~cuartconfig() = default;

void cuartconfig::loaded()
{
    // The record does not say which list item the port's function is; the list stays as it was.
    m_line->load(record().iBaudRate, record().iDataBits, record().iStopBits, record().iParity);
}

void cuartconfig::store()
{
    // loaded does not select the record's function, so without this test the list's current item
    // would overwrite the stored name.
    if (isEdited(comboBoxFunction))
        CopyFixedText(record().ProtocolName, comboBoxFunction->currentText());
    m_line->save(record().iBaudRate, record().iDataBits, record().iStopBits, record().iParity,
                 [this](const QWidget* w) { return isEdited(w); });
}

void cuartconfig::onApply()
{
    onSaveConfig();
}

void cuartconfig::onOK()
{
    // The fields here are all lists, so there is no typed number to check before the page closes.
    onSaveConfig();
    emit returnToMainPanel();
}
