#pragma once

#include <QObject>

#include <functional>

class QComboBox;
class QWidget;

// The serial line settings both the PTZ and the serial port page edit: baud rate, data bits, stop bits
// and parity, one combo box each, as rows of the page's form.
class CComLineControls
{
    Q_DECLARE_TR_FUNCTIONS(CComLineControls)
public:
    // The form's way to add a combo box row of that object name, label and items.
    using AddCombo =
        std::function<QComboBox*(const char* name, const QString& label, const QStringList& items)>;

    CComLineControls(const AddCombo& addCombo, const QString& baudCaption);

    void load(int baudRate, int dataBits, int stopBits, int parity);
    // Writes only what the page reports as edited, so untouched settings go back as loaded.
    template <typename Edited>
    void save(int& baudRate, int& dataBits, int& stopBits, int& parity, Edited edited) const
    {
        if (edited(comboBoxBaudRate))
            baudRate = baudRateText();
        if (edited(comboBoxDataBits))
            dataBits = dataBitsIndex() + 5;
        if (edited(comboBoxStopBits))
            stopBits = stopBitsIndex() + 1;
        if (edited(comboBoxPartity))
            parity = parityIndex();
    }

    QComboBox* comboBoxBaudRate;
    QComboBox* comboBoxDataBits;
    QComboBox* comboBoxStopBits;
    QComboBox* comboBoxPartity;

private:
    int baudRateText() const;
    int dataBitsIndex() const;
    int stopBitsIndex() const;
    int parityIndex() const;
};
