#pragma once

#include "devconfig/schedule/CScheduleConfigBase.h"

class QLineEdit;
struct tagOlvar_SnapshotConfig;

// How a channel takes snapshots on the device: mode, weekly schedule and pictures before an event.
class CSnapConfig : public CScheduleConfigBase
{
    Q_OBJECT
public:
    explicit CSnapConfig(QWidget* parent);

public slots:
    void onUpdateConfig(int type, long device, int channel, char* config, int ok) override;
    void onSaveConfig() override;
    void onPrePictureChanged(const QString& text);

private:
    tagOlvar_SnapshotConfig* _config = nullptr;
    QLineEdit* lineEditPreRecord;
};
