#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/ptz/CComLineControls.h"

#include <memory>

class QToolButton;

// The device's serial port: the function given to the port and its line settings.
class cuartconfig : public CConfigPage<tagOlvar_UARTConfig, DeviceConfig_UartConfig>
{
    Q_OBJECT
public:
    explicit cuartconfig(QWidget* parent);
    ~cuartconfig() override;

signals:
    void returnToMainPanel();

public slots:
    void onUpdateConfig(int type, long device, int channel, char* config, int ok) override;
    void onSaveConfig() override;
    void onApply();
    void onOK();
    void onEnableAllControl(bool enable);

private:
    QComboBox* comboBoxFunction;
    std::unique_ptr<CComLineControls> m_line;
    QToolButton* toolButtonCancel;
};
