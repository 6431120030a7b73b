#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/channel/CChannelPage.h"

class QStandardItemModel;
class QTableView;

// The read-only states of a recorder's digital channels: name, largest and current resolution and
// whether the remote device is connected.
class CDigitalChannelStatusConfig : public CConfigPage<DeviceConfig_DigitalChannelStatus, CChannelPage>
{
    Q_OBJECT
public:
    explicit CDigitalChannelStatusConfig(QWidget* parent);

    QStandardItemModel* model() const { return m_ChannelStatusModel; }

public slots:
    void onUpdateConfig(int type, long device, int channel, char* config, int ok) override;
    void onSaveConfig() override;

private:
    QTableView* tableViewDigitalChannelStatus;
    QStandardItemModel* m_ChannelStatusModel;
};
