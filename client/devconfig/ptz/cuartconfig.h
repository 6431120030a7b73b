#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"
#include "devconfig/ptz/CComLineControls.h"

#include <memory>

// The device's serial port: the function given to the port and its line settings.
class cuartconfig : public CConfigPage<DeviceConfig_UartConfig, CNetPage>
{
    Q_OBJECT
public:
    explicit cuartconfig(QWidget* parent);
    ~cuartconfig() override;

signals:
    void returnToMainPanel();

public slots:
    void onApply();
    void onOK();

protected:
    void loaded() override;
    void store() override;

private:
    QComboBox* comboBoxFunction;
    std::unique_ptr<CComLineControls> m_line;
};
