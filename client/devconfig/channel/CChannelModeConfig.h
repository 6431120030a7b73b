#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/channel/CChannelPage.h"

class CEmptyHint;
class QLabel;
class QStandardItemModel;
class QTableView;

// The channel mode of a hybrid recorder: one table row per combination of local and network channels
// the device can run, the current one ticked; the ticked row is written back as the current mode.
class CChannelModeConfig : public CConfigPage<DeviceConfig_DigitalChannelMode, CChannelPage>
{
    Q_OBJECT
public:
    explicit CChannelModeConfig(QWidget* parent);

    QStandardItemModel* model() const { return m_ChannelModeModel; }

public slots:
    void onUpdateConfig(int type, long device, int channel, char* config, int ok) override;
    void onSaveConfig() override;
    void onClickedDevicesTable(const QModelIndex& index);

private:
    void setTableViewInfo();
    void showPlaybackInfo(int mode);

    QStandardItemModel* m_ChannelModeModel;
    QStringList m_headers;
    CEmptyHint* m_emptyHint = nullptr;
    QTableView* tableViewChannelMode;
    QLabel* labelVirtualChannel;
    QWidget* widgetSpace;
    QLabel* labelNetChannel;
    QLabel* labelPlayback;
    QLabel* labelPlsybackNum;
    QLabel* labelPlaybackDefault;
    QLabel* labelPlaybackDefaultNum;
};
