#pragma once

#include "kit/CDropWidget.h"

class CAlarmGlobalConfigWidget;

// The alarm configuration page: one tab with the global alarm settings.
class CAlarmConfigWidget : public CDropWidget
{
    Q_OBJECT
public:
    explicit CAlarmConfigWidget(QWidget* parent = nullptr);

    CAlarmGlobalConfigWidget* globalConfig() const { return m_global; }

private:
    CAlarmGlobalConfigWidget* m_global;
};
