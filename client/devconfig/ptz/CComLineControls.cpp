/*
 * Builds four combo boxes through the page's callback and translates between line settings and
 * list positions. The baud rate is matched by its text and the others by their position, so the
 * order of their items must not change on its own.
 */
#include "devconfig/ptz/CComLineControls.h"

#include <QComboBox>

namespace {
const int kBaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
} // namespace

CComLineControls::CComLineControls(const AddCombo& addCombo, const QString& baudCaption)
{
    QStringList rates;
    for (int rate : kBaudRates)
        rates << QString::number(rate);
    comboBoxBaudRate = addCombo("comboBoxBaudRate", baudCaption, rates);
    comboBoxDataBits =
        addCombo("comboBoxDataBits", tr("Data Bits"),
                 {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
    comboBoxStopBits =
        addCombo("comboBoxStopBits", tr("Stop Bits"), {QStringLiteral("1"), QStringLiteral("2")});
    comboBoxPartity = addCombo("comboBoxPartity", tr("Parity"),
                               {tr("None"), tr("Odd"), tr("Even"), tr("Mark"), tr("Space")});
}

void CComLineControls::load(int baudRate, int dataBits, int stopBits, int parity)
{
    // A rate that is not in the list is not found, and the index of -1 clears the selection.
    comboBoxBaudRate->setCurrentIndex(comboBoxBaudRate->findText(QString::number(baudRate)));
    // An index outside a list leaves it without a selection.
    const auto select = [](QComboBox* box, int index) {
        box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
    };
    // The lists start at 5 data bits and 1 stop bit, so 8 data bits select index 3 and save adds
    // the 5 back. Parity is stored as the index itself.
    select(comboBoxDataBits, dataBits - 5);
    select(comboBoxStopBits, stopBits - 1);
    select(comboBoxPartity, parity);
}

int CComLineControls::baudRateText() const
{
    return comboBoxBaudRate->currentText().toInt();
}

int CComLineControls::dataBitsIndex() const
{
    return comboBoxDataBits->currentIndex();
}

int CComLineControls::stopBitsIndex() const
{
    return comboBoxStopBits->currentIndex();
}

int CComLineControls::parityIndex() const
{
    return comboBoxPartity->currentIndex();
}
