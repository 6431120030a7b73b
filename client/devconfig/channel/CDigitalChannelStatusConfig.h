#pragma once

#include "devconfig/CConfigPageBase.h"

class QStandardItemModel;
class QTableView;
class QToolButton;

// The read-only states of a recorder's digital channels: name, largest and current resolution and
// whether the remote device is connected.
class CDigitalChannelStatusConfig : public CConfigPageBase
{
    Q_OBJECT
public:
    explicit CDigitalChannelStatusConfig(QWidget* parent);

    QStandardItemModel* model() const { return m_ChannelStatusModel; }

signals:
    void returnToMainPanel();

public slots:
    void onUpdateConfig(int type, long device, int channel, char* config, int ok) override;
    void onSaveConfig() override;
    void onOK();
    void onApply();
    void onEnableAllControl(bool enable);

private:
    QTableView* tableViewDigitalChannelStatus;
    QStandardItemModel* m_ChannelStatusModel;
    QToolButton* toolButtonCancel;
    tagOlvar_NetDecorderChnStatusAll* _config = nullptr;
};
