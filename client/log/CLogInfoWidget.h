#pragma once

#include "kit/CDropWidget.h"

#include <QMap>

class CLogInfoClient;
class CLogInfoDevice;
class QTabWidget;

// The log page: the client's own operation log and the logs the devices keep. Each time the page is
// shown or its tab switched, the device tab's list is rebuilt from the devices logged in now.
class CLogInfoWidget : public CDropWidget
{
    Q_OBJECT
public:
    explicit CLogInfoWidget(QWidget* parent = nullptr);

    // Rebuilds m_devInfoMap from the engine's logged-in devices.
    void getDeviceInfo();

    CLogInfoClient* clientTab() const { return m_client; }
    CLogInfoDevice* deviceTab() const { return LogInfoDevice; }
    QTabWidget* tabs() const { return m_tabs; }

signals:
    void updateDevicesInfo(int flag);

public slots:
    void ontabShowChanged(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshDevices();

    QTabWidget* m_tabs;
    CLogInfoClient* m_client;
    CLogInfoDevice* LogInfoDevice;
    QMap<long, QString> m_devInfoMap;
};
