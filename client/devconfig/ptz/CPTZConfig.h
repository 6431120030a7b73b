#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"
#include "devconfig/ptz/CComLineControls.h"

#include <memory>

class QLineEdit;

// The PTZ protocol, bus address and line settings of the bound channel's head.
class CPTZConfig : public CConfigPage<DeviceConfig_PTZConfig, CNetPage>
{
    Q_OBJECT
public:
    explicit CPTZConfig(QWidget* parent);
    ~CPTZConfig() override;

signals:
    void returnToMainPanel();

public slots:
    void onApply();
    void onOK();
    void onAddressChanged(const QString& text);

protected:
    void loaded() override;
    void store() override;
    bool accept() override;

private:
    // The bound channel has an entry in the record.
    bool inRecord() const;

    QComboBox* comboBoxProtocol;
    QLineEdit* lineEditAddress;
    std::unique_ptr<CComLineControls> m_line;
};
