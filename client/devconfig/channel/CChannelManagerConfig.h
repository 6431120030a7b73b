#pragma once

#include "devconfig/CConfigPageBase.h"

#include <QWidget>

class CChannelModeConfig;
class CDigitalChannelConfig;
class CDigitalChannelStatusConfig;
class QTabWidget;

// The three channel pages as tabs with one row of Apply, OK and Cancel; the tabs a device gets follow
// its type and digital channels.
class CChannelManagerConfig : public QWidget
{
    Q_OBJECT
public:
    explicit CChannelManagerConfig(QWidget* parent);

    QTabWidget* tabs() const { return _configTabView; }

signals:
    void returnToMainPanel();
    void updateDigRemoteChannelConfig(long device, int channel, int type, char* data, int result);
    void updateDigRemoteChannelSearchDevice(long device, int channel, int type, char* data, int result,
                                            int mode);
    void updateDigitalChannelModifyDeviceIP(long device, int channel, int type, int result);

public slots:
    void onApply();
    void onOk();
    void onCancel();
    void onTabChanged(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTabWidget* _configTabView;
    CDigitalChannelConfig* m_digitalChannelConfig;
    CDigitalChannelStatusConfig* m_digitalChannelStatusConfig;
    CChannelModeConfig* m_channelModeConfig;
};
