#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/ptz/CComLineControls.h"

#include <memory>

class QLineEdit;
class QToolButton;

// The PTZ protocol, bus address and line settings of the bound channel's head.
class CPTZConfig : public CConfigPage<tagOlvar_PTZConfig, DeviceConfig_PTZConfig>
{
    Q_OBJECT
public:
    explicit CPTZConfig(QWidget* parent);
    ~CPTZConfig() override;

signals:
    void returnToMainPanel();

public slots:
    void onUpdateConfig(int type, long device, int channel, char* config, int ok) override;
    void onSaveConfig() override;
    void onApply();
    void onOK();
    void onAddressChanged(const QString& text);
    void onEnableAllControl(bool enable);

private:
    QComboBox* comboBoxProtocol;
    QLineEdit* lineEditAddress;
    std::unique_ptr<CComLineControls> m_line;
    QToolButton* toolButtonCancel;
};
