#pragma once

#include "devconfig/CConfigTabs.h"

class CAlarmInputConfig;
class CAlarmOutputConfig;

// The alarm input and output pages as two tabs.
class CAlarmIOConfig : public CConfigTabs
{
    Q_OBJECT
public:
    explicit CAlarmIOConfig(QWidget* parent);

    void onEnableAllControl(bool enable);

protected:
    void showEvent(QShowEvent* event) override;

private:
    CAlarmInputConfig* m_input = nullptr;
    CAlarmOutputConfig* m_output = nullptr;
};
