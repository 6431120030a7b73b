#pragma once

#include "kit/CFramelessWidget.h"

// A white rectangle standing for one region mask: moved, resized and closed within the picture.
class CRegionalCoverageWidget : public CFramelessWidget
{
    Q_OBJECT
public:
    CRegionalCoverageWidget(const QRect& container, QWidget* parent);

    void setArea(const QRect& area);
};
