#pragma once

#include "kit/CDropWidget.h"

// The system configuration page: one tab of general client settings.
class CSystemConfigWidget : public CDropWidget
{
    Q_OBJECT

public:
    explicit CSystemConfigWidget(QWidget* parent = nullptr);
};
