#include "devconfig/ptz/CPTZConfig.h"

#include "devconfig/CPageButtons.h"

#include <FixedText.h>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <iterator>

namespace {
constexpr int kPTZConfigPtzChannels = static_cast<int>(std::size(tagOlvar_COMConfig_ALL{}.ptzAll));
constexpr int kProtocols = static_cast<int>(std::size(tagOlvar_COMProtocls{}.vCommProtocol));
constexpr int kMaxAddress = 255;
} // namespace

CPTZConfig::CPTZConfig(QWidget* parent) : CConfigPage(parent)
{
    setObjectName(QStringLiteral("DeviceConfigWidget_CPTZConfig"));
    auto* grid = new QGridLayout(this);
    grid->setSpacing(6);
    grid->setContentsMargins(40, 40, 40, 40);
    grid->addWidget(new QLabel(tr("Protocol"), this), 0, 0);
    comboBoxProtocol = new QComboBox(this);
    comboBoxProtocol->setObjectName(QStringLiteral("comboBoxProtocol"));
    comboBoxProtocol->setFixedWidth(100);
    grid->addWidget(comboBoxProtocol, 0, 1);
    grid->addWidget(new QLabel(tr("Address"), this), 1, 0);
    lineEditAddress = new QLineEdit(this);
    lineEditAddress->setObjectName(QStringLiteral("lineEditAddress"));
    lineEditAddress->setFixedWidth(100);
    lineEditAddress->setMaxLength(4);
    grid->addWidget(lineEditAddress, 1, 1);
    addRange(lineEditAddress, 0, kMaxAddress, tr("Address"));
    m_line = std::make_unique<CComLineControls>(this, grid, 2, tr("Baud Rate"));
    const PageButtons buttons = AddPageButtons(this, grid, 8, QStringLiteral("NormalControlButton"));
    toolButtonCancel = buttons.cancel;
    connect(buttons.ok, &QToolButton::clicked, this, &CPTZConfig::onOK);
    connect(buttons.apply, &QToolButton::clicked, this, &CPTZConfig::onApply);
    connect(buttons.cancel, &QToolButton::clicked, this, &CPTZConfig::returnToMainPanel);
    connect(lineEditAddress, &QLineEdit::textChanged, this, &CPTZConfig::onAddressChanged);
}

CPTZConfig::~CPTZConfig() = default;

void CPTZConfig::onAddressChanged(const QString& text)
{
    const int address = text.toInt();
    if (address > kMaxAddress)
        lineEditAddress->setText(QString::number(kMaxAddress));
    else if (address < 0)
        lineEditAddress->setText(QStringLiteral("1"));
}

void CPTZConfig::onEnableAllControl(bool enable)
{
    enableAllControlsBut(toolButtonCancel, enable);
}

void CPTZConfig::onUpdateConfig(int type, long device, int channel, char* config, int ok)
{
    if (!isMine(type, device, channel))
        return;
    // A channel the record has no entry for keeps the form closed.
    const bool inRecord = channel >= 0 && channel < kPTZConfigPtzChannels;
    onEnableAllControl(ok != 0 && inRecord);
    comboBoxProtocol->clear();
    const tagOlvar_COMProtocls& protocols = record().stPtzProtocol;
    const int count = std::clamp(protocols.nProNum, 0, kProtocols);
    for (int i = 0; i < count; ++i)
        comboBoxProtocol->addItem(ReadFixedText(protocols.vCommProtocol[i]));
    if (inRecord) {
        const tagOlvar_COMConfig& e = record().stPtzConfig.ptzAll[channel];
        const QString name = ReadFixedText(e.sProtocolName);
        int selected = -1;
        for (int i = 0; i < comboBoxProtocol->count(); ++i)
            if (comboBoxProtocol->itemText(i) == name)
                selected = i;
        comboBoxProtocol->setCurrentIndex(selected);
        lineEditAddress->setText(QString::number(e.ideviceNo));
        m_line->load(e.dstComm.iBaudRate, e.dstComm.iDataBits, e.dstComm.iStopBits, e.dstComm.iParity);
    }
    CConfigPageBase::onUpdateConfig(type, device, channel, config, ok);
}

void CPTZConfig::onSaveConfig()
{
    const int channel = bound().nChannelNo;
    if (channel < 0 || channel >= kPTZConfigPtzChannels || !rangesHold())
        return;
    tagOlvar_COMConfig& e = record().stPtzConfig.ptzAll[channel];
    if (isEdited(comboBoxProtocol))
        CopyFixedText(e.sProtocolName, comboBoxProtocol->currentText());
    if (isEdited(lineEditAddress))
        e.ideviceNo = lineEditAddress->text().toInt();
    m_line->save(e.dstComm.iBaudRate, e.dstComm.iDataBits, e.dstComm.iStopBits, e.dstComm.iParity,
                 [this](const QWidget* w) { return isEdited(w); });
    CConfigPageBase::onSaveConfig();
}

void CPTZConfig::onApply()
{
    onSaveConfig();
}

void CPTZConfig::onOK()
{
    if (CFieldRanges::passes([this] { onSaveConfig(); }))
        emit returnToMainPanel();
}
