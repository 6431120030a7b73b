/*
 * Edits the device's keyboard service, with the protocol choices taken from the record itself. The
 * constructor makes empty lists and binds them; prepare() fills them on each load, before the
 * field table shows the record, so that the stored protocol has an item to select.
 */
#include "devconfig/network/CNetKeyBoardConfig.h"

#include <FixedText.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace {
// The count comes from the device, so it is capped at the array's length N; zero or a negative
// count leaves the list empty. Signals are blocked so that refilling does not look like a choice
// by the operator.
template <std::size_t N> void FillNames(QComboBox* combo, int count, const char (&names)[N][32])
{
    const QSignalBlocker block(combo);
    combo->clear();
    for (int i = 0; i < std::min(count, int(N)); ++i)
        combo->addItem(ReadFixedText(names[i]));
}
} // namespace

CNetKeyBoardConfig::CNetKeyBoardConfig(QWidget* parent) : CConfigPage(parent, "CNetKeyBoardConfig")
{
    tagOlvar_NetKeyBoardCfg& keyboard = record().stKeyBoardCfg;
    QCheckBox* enable = addEnable("checkBox");
    comboBoxTransferPro = addCombo("comboBoxTransferPro", tr("Transfer Protocol"));
    QLineEdit* port = addEdit("lineEditHostPort", tr("Port"));
    comboBoxProtocol = addCombo("comboBoxProtocol", tr("Protocol"));
    QLineEdit* address = addEdit("lineEditAddress", tr("Address"));
    follow({comboBoxTransferPro, port, comboBoxProtocol, address});
    m_fields.add(enable, keyboard.Enable);
    m_fields.addItem(comboBoxTransferPro, keyboard.sTransProtocol);
    m_fields.add(port, keyboard.ListenPort);
    m_fields.addItem(comboBoxProtocol, keyboard.sParserProtocol);
    m_fields.add(address, keyboard.deviceaddr);
}

void CNetKeyBoardConfig::prepare()
{
    const tagOlvar_NetKeyboardAbility& ability = record().stKeyBoardAbility;
    FillNames(comboBoxTransferPro, ability.nTransPNum, ability.vTransProtocol);
    FillNames(comboBoxProtocol, ability.nParserNum, ability.vParserProtocol);
}
