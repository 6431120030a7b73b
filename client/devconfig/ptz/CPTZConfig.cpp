/*
 * Shows and stores the protocol, address and line settings of one channel, using the bound channel
 * number as index into the record. loaded fills the protocol list before it looks up the channel's
 * own protocol by name, and store copies back the edited controls. A channel without an entry is
 * stopped in each of these steps: the form is closed, nothing is stored and accept returns false.
 */
#include "devconfig/ptz/CPTZConfig.h"

#include <FixedText.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <iterator>

namespace {
// The sizes are taken from the record's own arrays, so the bounds below follow when the structure
// changes.
constexpr int kPTZConfigPtzChannels = static_cast<int>(std::size(tagOlvar_COMConfig_ALL{}.ptzAll));
constexpr int kProtocols = static_cast<int>(std::size(tagOlvar_COMProtocls{}.vCommProtocol));
constexpr int kMaxAddress = 255;
} // namespace

CPTZConfig::CPTZConfig(QWidget* parent) : CConfigPage(parent, "CPTZConfig")
{
    m_grid->setContentsMargins(40, 40, 40, 40);
    m_grid->setSpacing(6);
    // The rows show the bound channel's entry of the record, which the page loads and stores itself.
    comboBoxProtocol = addCombo("comboBoxProtocol", tr("Protocol"));
    lineEditAddress = addNumber("lineEditAddress", tr("Address"), 0, kMaxAddress);
    lineEditAddress->setMaxLength(4);
    m_line = std::make_unique<CComLineControls>(
        [this](const char* name, const QString& label, const QStringList& items) {
            return addCombo(name, label, items);
        },
        tr("Baud Rate"));
    const PageButtons buttons = addPageButtons(QStringLiteral("NormalControlButton"));
    connect(buttons.ok, &QToolButton::clicked, this, &CPTZConfig::onOK);
    connect(buttons.apply, &QToolButton::clicked, this, &CPTZConfig::onApply);
    connect(buttons.cancel, &QToolButton::clicked, this, &CPTZConfig::returnToMainPanel);
    connect(lineEditAddress, &QLineEdit::textChanged, this, &CPTZConfig::onAddressChanged);
}

CPTZConfig::~CPTZConfig() = default;

// setText emits textChanged again, but the replacement lies within the limits, so the second call
// changes nothing. An entry of 300 becomes 255; an empty field reads as 0 and is left alone.
void CPTZConfig::onAddressChanged(const QString& text)
{
    const int address = text.toInt();
    if (address > kMaxAddress)
        lineEditAddress->setText(QString::number(kMaxAddress));
    else if (address < 0)
        lineEditAddress->setText(QStringLiteral("1"));
}

bool CPTZConfig::inRecord() const
{
    const int channel = bound().nChannelNo;
    return channel >= 0 && channel < kPTZConfigPtzChannels;
}

void CPTZConfig::loaded()
{
    // A channel the record has no entry for keeps the form closed.
    if (!inRecord())
        onEnableAllControl(false);
    comboBoxProtocol->clear();
    const tagOlvar_COMProtocls& protocols = record().stPtzProtocol;
    // The count comes from the record and is held to the array's size before it is used as a loop
    // bound.
    const int count = std::clamp(protocols.nProNum, 0, kProtocols);
    for (int i = 0; i < count; ++i)
        comboBoxProtocol->addItem(ReadFixedText(protocols.vCommProtocol[i]));
    // Tested again only after the list is filled, so the protocols are listed even for a channel
    // without an entry; the index below needs the test.
    if (!inRecord())
        return;
    const tagOlvar_COMConfig& e = record().stPtzConfig.ptzAll[bound().nChannelNo];
    const QString name = ReadFixedText(e.sProtocolName);
    // With no match the index stays -1 and nothing is selected; among equal names the last one
    // wins.
    int selected = -1;
    for (int i = 0; i < comboBoxProtocol->count(); ++i)
        if (comboBoxProtocol->itemText(i) == name)
            selected = i;
    comboBoxProtocol->setCurrentIndex(selected);
    lineEditAddress->setText(QString::number(e.ideviceNo));
    m_line->load(e.dstComm.iBaudRate, e.dstComm.iDataBits, e.dstComm.iStopBits, e.dstComm.iParity);
}

void CPTZConfig::store()
{
    if (!inRecord())
        return;
    tagOlvar_COMConfig& e = record().stPtzConfig.ptzAll[bound().nChannelNo];
    if (isEdited(comboBoxProtocol))
        CopyFixedText(e.sProtocolName, comboBoxProtocol->currentText());
    if (isEdited(lineEditAddress))
        e.ideviceNo = lineEditAddress->text().toInt();
    m_line->save(e.dstComm.iBaudRate, e.dstComm.iDataBits, e.dstComm.iStopBits, e.dstComm.iParity,
                 [this](const QWidget* w) { return isEdited(w); });
}

bool CPTZConfig::accept()
{
    return inRecord();
}

void CPTZConfig::onApply()
{
    onSaveConfig();
}

void CPTZConfig::onOK()
{
    // The save is handed over as a callback, and the page is left only when passes returns true.
    // onApply saves without leaving.
    if (CFieldRanges::passes([this] { onSaveConfig(); }))
        emit returnToMainPanel();
}
