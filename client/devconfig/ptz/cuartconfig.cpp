#include "devconfig/ptz/cuartconfig.h"

#include "devconfig/CPageButtons.h"

#include <FixedText.h>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

cuartconfig::cuartconfig(QWidget* parent) : CConfigPage(parent)
{
    setObjectName(QStringLiteral("DeviceConfigWidget_cuartconfig"));
    setWindowTitle(QStringLiteral("cuartconfig"));
    resize(638, 465);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    grid->addWidget(new QLabel(tr("Function"), this), 1, 0);
    comboBoxFunction = new QComboBox(this);
    comboBoxFunction->setObjectName(QStringLiteral("comboBoxFunction"));
    comboBoxFunction->setFixedWidth(100);
    comboBoxFunction->addItems({tr("None"), tr("GPS"), tr("General"), tr("Ranging"), tr("Transparent")});
    grid->addWidget(comboBoxFunction, 1, 1);
    m_line = std::make_unique<CComLineControls>(this, grid, 2, tr("Baud Rate"));
    const PageButtons buttons = AddPageButtons(this, grid, 7, QStringLiteral("CommonToolButton"));
    toolButtonCancel = buttons.cancel;
    connect(buttons.apply, &QToolButton::clicked, this, &cuartconfig::onApply);
    connect(buttons.ok, &QToolButton::clicked, this, &cuartconfig::onOK);
    connect(buttons.cancel, &QToolButton::clicked, this, &cuartconfig::returnToMainPanel);
}

cuartconfig::~cuartconfig() = default;

void cuartconfig::onEnableAllControl(bool enable)
{
    enableAllControlsBut(toolButtonCancel, enable);
}

void cuartconfig::onUpdateConfig(int type, long device, int channel, char* config, int ok)
{
    if (!isMine(type, device, channel))
        return;
    onEnableAllControl(ok != 0);
    // The record does not say which list item the port's function is; the list stays as it was.
    m_line->load(record().iBaudRate, record().iDataBits, record().iStopBits, record().iParity);
    CConfigPageBase::onUpdateConfig(type, device, channel, config, ok);
}

void cuartconfig::onSaveConfig()
{
    if (isEdited(comboBoxFunction))
        CopyFixedText(record().ProtocolName, comboBoxFunction->currentText());
    m_line->save(record().iBaudRate, record().iDataBits, record().iStopBits, record().iParity,
                 [this](const QWidget* w) { return isEdited(w); });
    CConfigPageBase::onSaveConfig();
}

void cuartconfig::onApply()
{
    onSaveConfig();
}

void cuartconfig::onOK()
{
    onSaveConfig();
    emit returnToMainPanel();
}
