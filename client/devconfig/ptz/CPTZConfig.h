#pragma once

#include "devconfig/CConfigPageBase.h"
#include "devconfig/ptz/CComLineControls.h"

#include <memory>

class QLineEdit;
class QToolButton;
struct tagOlvar_PTZConfig;

// The PTZ protocol, bus address and line settings of the bound channel's head.
class CPTZConfig : public CConfigPageBase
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
    tagOlvar_PTZConfig* _config = nullptr;
    QComboBox* comboBoxProtocol;
    QLineEdit* lineEditAddress;
    std::unique_ptr<CComLineControls> m_line;
    QToolButton* toolButtonCancel;
};
